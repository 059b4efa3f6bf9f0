#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tallowmere::linux_fs {

// A file-name pattern of the kind sync clients write in their ignore lists: `*` matches any
// run of characters but "/", `**` any run including "/", `?` one character but "/",
// `[abc]`, `[a-z]` and `[!a]`/`[^a]` one character of (or not of) a set, `\` takes the next
// character literally. Matching is bytewise; without case sensitivity ASCII letters match
// either case. Compiled once, matched many times; matching never allocates.
//
// Thread safety: an immutable value after construction.
class GlobPattern {
public:
    GlobPattern(std::string_view pattern, bool caseSensitive);

    // True when the whole of `text` matches.
    bool matches(std::string_view text) const;

    // True when no match can hold a "/" (no "/" in the pattern and no "**").
    bool matchesOneNameOnly() const { return m_oneNameOnly; }

private:
    enum class Kind { literal, anyOne, anyRun, anyRunAcrossFolders, set };
    struct Token {
        Kind kind = Kind::literal;
        char literal = 0;
        // For a set: the characters and ranges, as pairs of first and last.
        std::vector<std::pair<unsigned char, unsigned char>> ranges;
        bool negated = false;
    };

    bool matchFrom(std::size_t token, std::string_view text) const;
    bool matchesOne(const Token& token, char c) const;

    // Constant after construction.
    std::vector<Token> m_tokens;
    bool m_caseSensitive = true;
    // The literal characters every match begins and ends with (lowered without case
    // sensitivity): most names fail on these at once, before any backtracking.
    std::string m_prefix;
    std::string m_suffix;
    // Lengths of the shortest and the longest text that can match; no longest with a run.
    std::size_t m_minLength = 0;
    bool m_hasRun = false;
    bool m_oneNameOnly = true;
};

}  // namespace tallowmere::linux_fs

/*
 * Compiles a glob pattern once into a list of tokens and then matches whole texts against it. The
 * constructor turns escapes, stars, question marks and bracket sets into tokens, lowers literal
 * tokens when case does not count, and derives the shortest matching length, whether any run
 * exists, whether a match can hold "/", and the literal prefix and suffix. matches rejects on
 * length and on those literal ends first, then hands over to matchFrom, which consumes one
 * character per token and backtracks only at runs, asking matchesOne about every other token.
 */
#include "platform/linux/GlobPattern.h"

namespace tallowmere::linux_fs {
namespace {

// Folds ASCII letters only; every other byte, including each byte of a UTF-8 sequence, passes
// unchanged.
char lowered(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Used only for set membership, so that a set written as "[A-Z]" also accepts a lowered character
// when case does not count.
char raised(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

GlobPattern::GlobPattern(std::string_view pattern, bool caseSensitive)
    : m_caseSensitive(caseSensitive) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        Token token;
        // A trailing "\" with nothing after it falls to the last branch and becomes a literal
        // backslash.
        if (c == '\\' && i + 1 < pattern.size()) {
            token.literal = pattern[++i];
        } else if (c == '*') {
            token.kind = Kind::anyRun;
            // Two or more stars in a row collapse into one token, so "***" behaves as "**".
            if (i + 1 < pattern.size() && pattern[i + 1] == '*') {
                token.kind = Kind::anyRunAcrossFolders;
                while (i + 1 < pattern.size() && pattern[i + 1] == '*') ++i;
            }
        } else if (c == '?') {
            token.kind = Kind::anyOne;
        } else if (c == '[' && pattern.find(']', i + 2) != std::string_view::npos) {
            token.kind = Kind::set;
            std::size_t j = i + 1;
            if (pattern[j] == '!' || pattern[j] == '^') {
                token.negated = true;
                ++j;
            }
            // A "]" right after the opening bracket is a member, not the end.
            bool first = true;
            while (j < pattern.size() && (first || pattern[j] != ']')) {
                first = false;
                // Members are kept as unsigned bytes so that bytes above 127 order correctly
                // inside ranges.
                auto from = static_cast<unsigned char>(pattern[j]);
                if (from == '\\' && j + 1 < pattern.size())
                    from = static_cast<unsigned char>(pattern[++j]);
                auto to = from;
                // A "-" followed by "]" stays a member: "[a-]" holds "a" and "-". For "[a-c]",
                // from is 'a', to is 'c' and j moves past the "c".
                if (j + 2 < pattern.size() && pattern[j + 1] == '-' && pattern[j + 2] != ']') {
                    to = static_cast<unsigned char>(pattern[j + 2]);
                    j += 2;
                }
                token.ranges.emplace_back(from, to);
                ++j;
            }
            // This happens when the "]" found earlier was consumed, e.g. "[a\]": the only "]" is
            // escaped, so "[" becomes a literal and the following characters are tokenized again
            // as usual.
            if (j >= pattern.size()) {
                // No closing bracket after all: the bracket is an ordinary character.
                token = Token{};
                token.literal = c;
            } else {
                i = j;
            }
        } else {
            token.literal = c;
        }
        // Literals are lowered here so that matching needs to lower only the text side.
        if (!m_caseSensitive && token.kind == Kind::literal)
            token.literal = lowered(token.literal);
        m_tokens.push_back(std::move(token));
    }
    // Each token that is not a run consumes exactly one character, so "a*b?" gives m_minLength 3
    // and m_hasRun true.
    for (const Token& token : m_tokens) {
        if (token.kind == Kind::anyRun || token.kind == Kind::anyRunAcrossFolders) {
            m_hasRun = true;
        } else {
            ++m_minLength;
        }
        if (token.kind == Kind::anyRunAcrossFolders ||
            (token.kind == Kind::literal && token.literal == '/'))
            m_oneNameOnly = false;
    }
    // For "IMG_*.jpg" the prefix is "IMG_" and the suffix ".jpg"; a pattern of literals only puts
    // all of them in the prefix and leaves the suffix empty.
    std::size_t front = 0;
    while (front < m_tokens.size() && m_tokens[front].kind == Kind::literal)
        m_prefix += m_tokens[front++].literal;
    std::size_t back = m_tokens.size();
    while (back > front && m_tokens[back - 1].kind == Kind::literal) --back;
    for (std::size_t i = back; i < m_tokens.size(); ++i) m_suffix += m_tokens[i].literal;
}

bool GlobPattern::matches(std::string_view text) const {
    // Without a run the length must be exact: "a?c" can only match three characters.
    if (text.size() < m_minLength || (!m_hasRun && text.size() != m_minLength))
        return false;
    // The length check above guarantees the text is at least as long as prefix and suffix
    // together, so each part is at least as long as its literal.
    const auto same = [this](std::string_view part, const std::string& literal) {
        for (std::size_t i = 0; i < literal.size(); ++i) {
            const char c = m_caseSensitive ? part[i] : lowered(part[i]);
            if (c != literal[i])
                return false;
        }
        return true;
    };
    if (!same(text.substr(0, m_prefix.size()), m_prefix) ||
        !same(text.substr(text.size() - m_suffix.size()), m_suffix)) {
        return false;
    }
    // matchFrom checks the prefix and suffix tokens again; the early comparison only rejects
    // sooner.
    return matchFrom(0, text);
}

// Runs never reach here from matchFrom, which handles them itself; they answer false.
bool GlobPattern::matchesOne(const Token& token, char c) const {
    switch (token.kind) {
        case Kind::literal:
            return (m_caseSensitive ? c : lowered(c)) == token.literal;
        case Kind::anyOne:
            return c != '/';
        case Kind::set: {
            if (c == '/')
                return false;
            const auto inRanges = [&token](char x) {
                const auto u = static_cast<unsigned char>(x);
                for (const auto& [from, to] : token.ranges) {
                    if (u >= from && u <= to)
                        return true;
                }
                return false;
            };
            // Without case sensitivity a character is tested as given, lowered and raised, so
            // "[a-z]" accepts "Q" and "[A-Z]" accepts "q".
            const bool inSet =
                inRanges(c) || (!m_caseSensitive && (inRanges(lowered(c)) || inRanges(raised(c))));
            // Negation flips membership after the "/" check: "[!0-9]" accepts "x" but neither "5"
            // nor "/".
            return inSet != token.negated;
        }
        case Kind::anyRun:
        case Kind::anyRunAcrossFolders:
            break;
    }
    return false;
}

// Backtracks only at runs; patterns are short and names shorter, so this stays cheap.
bool GlobPattern::matchFrom(std::size_t index, std::string_view text) const {
    for (; index < m_tokens.size(); ++index) {
        const Token& token = m_tokens[index];
        if (token.kind == Kind::anyRun || token.kind == Kind::anyRunAcrossFolders) {
            const bool crossesFolders = token.kind == Kind::anyRunAcrossFolders;
            // Tries the rest of the pattern after skipping 0, 1, 2 and more characters; "*" cannot
            // skip past a "/", "**" can reach the end. For "*.jpg" against "a.jpg", skip 0 fails
            // and skip 1 matches.
            for (std::size_t skip = 0;; ++skip) {
                if (matchFrom(index + 1, text.substr(skip)))
                    return true;
                if (skip == text.size() || (!crossesFolders && text[skip] == '/'))
                    return false;
            }
        }
        if (text.empty() || !matchesOne(token, text.front()))
            return false;
        text.remove_prefix(1);
    }
    // Every token is used up; the match holds only when no text is left over.
    return text.empty();
}

}  // namespace tallowmere::linux_fs

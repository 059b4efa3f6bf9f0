/*
 * Parses a Syncthing .stignore into an ordered list of glob rules and decides for a relative path
 * whether it is ignored. parse() turns each line's prefixes and a leading "/" into flags, expands
 * brace alternatives into separate rules that share those flags, and keeps the file's order.
 * isIgnored() returns the verdict of the first rule that matches, so a "!" line placed before a
 * broader pattern keeps what it matches.
 */
#include "platform/linux/SyncthingIgnore.h"

#include "platform/linux/TextHelpers.h"

namespace tallowmere::linux_fs {
namespace {

// "a{b,c}d" -> "abd", "acd"; nested and repeated groups too. Text without a complete group
// is its own only expansion.
void expandAlternatives(const std::string& pattern, std::vector<std::string>& out) {
    // Finds the first unescaped "{". A backslash skips the character after it, so "\{" never opens
    // a group.
    std::size_t open = std::string::npos;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '\\') {
            ++i;
        } else if (pattern[i] == '{') {
            open = i;
            break;
        }
    }
    if (open == std::string::npos) {
        out.push_back(pattern);
        return;
    }
    // Scans from the opening brace to its matching close and records only commas at depth 1.
    // "{a,{b,c}}" thus splits into "a" and "{b,c}", and the recursive call expands the inner
    // group.
    int depth = 0;
    std::vector<std::size_t> commas;
    std::size_t close = std::string::npos;
    for (std::size_t i = open; i < pattern.size() && close == std::string::npos; ++i) {
        if (pattern[i] == '\\') {
            ++i;
        } else if (pattern[i] == '{') {
            ++depth;
        } else if (pattern[i] == '}') {
            if (--depth == 0)
                close = i;
        } else if (pattern[i] == ',' && depth == 1) {
            commas.push_back(i);
        }
    }
    // An unclosed group such as "a{b,c" is kept as literal text.
    if (close == std::string::npos) {
        out.push_back(pattern);
        return;
    }
    const std::string before = pattern.substr(0, open);
    const std::string after = pattern.substr(close + 1);
    std::size_t start = open + 1;
    // The closing brace acts as the last separator, so each alternative runs from one separator to
    // the next: "x{a,b}y" gives "xay" and then "xby". Each result is expanded again for any later
    // groups.
    commas.push_back(close);
    for (const std::size_t end : commas) {
        expandAlternatives(before + pattern.substr(start, end - start) + after, out);
        start = end + 1;
    }
}

}  // namespace

SyncthingIgnore SyncthingIgnore::parse(std::string_view text) {
    SyncthingIgnore ignore;
    forEachLine(text, [&ignore](std::string_view line) {
        // Empty lines, comment lines and #include lines add no rules.
        if (line.empty() || line.substr(0, 2) == "//" || line.substr(0, 8) == "#include")
            return;
        bool ignores = true;
        bool caseSensitive = true;
        bool seen[3] = {false, false, false};
        // Each prefix is taken at most once, in any order, so "(?i)!x" and "!(?i)x" mean the same.
        // A repeated prefix stays in the pattern text.
        for (;;) {
            if (!seen[0] && line.substr(0, 1) == "!") {
                seen[0] = true;
                ignores = false;
                line.remove_prefix(1);
            } else if (!seen[1] && line.substr(0, 4) == "(?i)") {
                seen[1] = true;
                caseSensitive = false;
                line.remove_prefix(4);
            } else if (!seen[2] && line.substr(0, 4) == "(?d)") {
                seen[2] = true;
                line.remove_prefix(4);
            } else {
                break;
            }
        }
        bool anchored = false;
        // A lone "/" becomes empty once the trailing slashes are trimmed and adds no rule, as does
        // a lone "!".
        if (line.substr(0, 1) == "/") {
            anchored = true;
            line.remove_prefix(1);
        }
        // "dir/" names a folder; the folder's entry itself is what the walk asks about.
        while (!line.empty() && line.back() == '/') line.remove_suffix(1);
        if (line.empty())
            return;
        std::vector<std::string> patterns;
        // One rule per expansion, each with the same case, anchor and negation flags.
        expandAlternatives(std::string(line), patterns);
        for (const std::string& pattern : patterns) {
            ignore.m_rules.push_back(Rule{GlobPattern(pattern, caseSensitive), anchored, ignores});
        }
    });
    return ignore;
}

bool SyncthingIgnore::isIgnored(std::string_view relativePath) const {
    // The name is the last path component: "a/b/c.txt" gives "c.txt".
    const std::size_t lastSlash = relativePath.rfind('/');
    const std::string_view name =
        lastSlash == std::string_view::npos ? relativePath : relativePath.substr(lastSlash + 1);
    for (const Rule& rule : m_rules) {
        // A pattern that cannot match across folders can only match the name itself.
        if (!rule.anchored && rule.pattern.matchesOneNameOnly()) {
            if (rule.pattern.matches(name))
                return rule.ignores;
            continue;
        }
        // The pattern is tried on the whole path and, unless anchored, on every suffix that starts
        // after a "/". For "a/b/c" the suffixes are "b/c" and then "c".
        bool matched = rule.pattern.matches(relativePath);
        if (!matched && !rule.anchored) {
            for (std::size_t slash = relativePath.find('/'); slash != std::string_view::npos;
                 slash = relativePath.find('/', slash + 1)) {
                if (rule.pattern.matches(relativePath.substr(slash + 1))) {
                    matched = true;
                    break;
                }
            }
        }
        if (matched)
            return rule.ignores;
    }
    return false;
}

}  // namespace tallowmere::linux_fs

/*
 * Parses the lines of an exclude list into glob rules, noting for each whether it matches whole
 * relative paths or just names and whether it applies only to folders, and tests entries against
 * them.
 */
#include "platform/linux/ExcludeList.h"

#include "platform/linux/TextHelpers.h"

namespace tallowmere::linux_fs {
namespace {

// The client's escapes, expanded; glob escapes ("\*", "\?", "\[") are kept for the matcher.
std::string expandedEscapes(std::string_view line) {
    // For example, "\#x" becomes "#x", "\*" stays "\*" for the matcher, and a lone backslash at
    // the end is kept as it is.
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\' || i + 1 == line.size()) {
            out += line[i];
            continue;
        }
        const char next = line[++i];
        if (next == '#' || next == '\'' || next == '"') {
            out += next;
        } else if (const auto control = controlEscape(next)) {
            out += *control;
        } else {
            out += '\\';
            out += next;
        }
    }
    return out;
}

}  // namespace

void ExcludeList::addPatterns(std::string_view text) {
    forEachLine(text, [this](std::string_view line) {
        if (line.empty() || line.front() == '#')
            return;
        // The leading "]" is dropped, so the rest of the line is read like any other pattern.
        if (line.front() == ']')
            line.remove_prefix(1);
        std::string pattern = expandedEscapes(line);
        bool foldersOnly = false;
        // "build/" becomes "build" and applies to folders only; several trailing slashes count as
        // one.
        while (!pattern.empty() && pattern.back() == '/') {
            foldersOnly = true;
            pattern.pop_back();
        }
        // A leading "/" ties the pattern to the folder's top.
        const bool anchored = !pattern.empty() && pattern.front() == '/';
        while (!pattern.empty() && pattern.front() == '/') pattern.erase(pattern.begin());
        if (pattern.empty())
            return;
        // "/tmp" is matched against the path, so it only excludes "tmp" at the top; "a/b" also
        // matches the path; "*.o" matches names at any depth.
        const bool matchesPath = anchored || pattern.find('/') != std::string::npos;
        m_rules.push_back(Rule{GlobPattern(pattern, true), matchesPath, foldersOnly});
    });
}

bool ExcludeList::isExcluded(std::string_view relativePath, std::string_view name,
                             bool isFolder) const {
    // There are no negating rules, so the first match decides and the order of the rules does not
    // change the result.
    for (const Rule& rule : m_rules) {
        if (rule.foldersOnly && !isFolder)
            continue;
        if (rule.pattern.matches(rule.matchesPath ? relativePath : name))
            return true;
    }
    return false;
}

}  // namespace tallowmere::linux_fs

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/GlobPattern.h"

namespace tallowmere::linux_fs {

// The exclude lists of the Nextcloud and ownCloud desktop clients ("sync-exclude.lst"): one
// pattern per line; "#" begins a comment ("\#" is a "#"); a leading "]" (may be deleted)
// changes nothing here; "\r", "\n", "\t" and other C escapes stand for their characters. A
// pattern without "/" matches an item's name at any depth; one with "/", or beginning with
// "/", matches the path below the folder; a trailing "/" limits it to folders. `*` and
// `?` do not match "/". Letter case counts.
//
// Thread safety: an immutable value after construction.
class ExcludeList {
public:
    // Adds the patterns of one list's text.
    void addPatterns(std::string_view text);

    // `relativePath` is below the folder, without leading "/"; `name` is its last component.
    bool isExcluded(std::string_view relativePath, std::string_view name, bool isFolder) const;

    bool empty() const { return m_rules.empty(); }

private:
    struct Rule {
        GlobPattern pattern;
        bool matchesPath = false;
        bool foldersOnly = false;
    };

    std::vector<Rule> m_rules;
};

}  // namespace tallowmere::linux_fs

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/GlobPattern.h"

namespace tallowmere::linux_fs {

// The ignore rules of one Syncthing folder, read from its ".stignore". One pattern per
// line; the first pattern that matches a path decides. A pattern matches the path itself
// or any of its trailing parts that start at a folder boundary, unless it begins with "/",
// which ties it to the folder's top. Prefixes, in any order: "!" keeps what matches
// (negation), "(?i)" ignores letter case, "(?d)" (may be deleted) changes nothing here.
// "{a,b}" stands for either text. Lines beginning "//" are comments; "#include" lines are
// not followed.
//
// Thread safety: an immutable value after construction.
class SyncthingIgnore {
public:
    static SyncthingIgnore parse(std::string_view text);

    // `relativePath` is below the folder, without leading "/".
    bool isIgnored(std::string_view relativePath) const;

    bool empty() const { return m_rules.empty(); }

private:
    struct Rule {
        GlobPattern pattern;
        bool anchored = false;
        bool ignores = true;
    };

    // Constant after construction.
    std::vector<Rule> m_rules;
};

}  // namespace tallowmere::linux_fs

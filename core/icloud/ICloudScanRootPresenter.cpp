/*
 * Builds the labels shown for a scan root and drops roots that repeat a folder. displayName picks
 * a label from the root's kind and from where its standardized path lies. detailLabel reuses that
 * label and branches on how it begins. deduplicated keeps the first root for each standardized
 * path. All three are free functions with no shared state.
 */
#include "core/icloud/ICloudScanRootPresenter.h"

#include <set>
#include <string_view>

#include "core/platform/PathStandardizing.h"

namespace tallowmere::ICloudScanRootPresenter {
namespace {

// Searched for anywhere in the standardized path, not only at its start, so any Desktop or
// Documents root beneath an iCloud Drive container counts as synced.
constexpr std::string_view kCloudDocsPart = "/Library/Mobile Documents/com~apple~CloudDocs";

// Position 0 is always in range, so a text shorter than the prefix simply compares unequal.
bool beginsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string displayName(const ICloudScanRoot& root, const std::string& homeDirectoryPath) {
    // Both paths go through the same standardizing, so the equality tests below compare like with
    // like.
    const std::string rootPath = PathStandardizing::standardizedPath(root.path);
    const std::string homePath = PathStandardizing::standardizedPath(homeDirectoryPath);
    const bool synced = rootPath.find(kCloudDocsPart) != std::string::npos;
    switch (root.kind) {
        case ICloudScanRootKind::iCloudDrive:
            return "iCloud Drive";
        case ICloudScanRootKind::desktop:
            if (synced)
                return "iCloud Desktop";
            // Example: with home "/Users/a", a root at "/Users/a/Desktop" gives "Local Desktop",
            // and a desktop-kind root elsewhere gives plain "Desktop".
            return rootPath == homePath + "/Desktop" ? "Local Desktop" : "Desktop";
        case ICloudScanRootKind::documents:
            if (synced)
                return "iCloud Documents";
            return rootPath == homePath + "/Documents" ? "Local Documents" : "Documents";
        case ICloudScanRootKind::userSelected:
        case ICloudScanRootKind::syncFolder:
            return root.displayName;
    }
    // Reached only for a kind value outside the listed enumerators; the stored name is used.
    return root.displayName;
}

std::string detailLabel(const ICloudScanRoot& root, const std::string& homeDirectoryPath) {
    // A sync folder's stored name begins with its client's name ("Syncthing: Photos").
    if (root.kind == ICloudScanRootKind::syncFolder)
        return "Synced by " + root.displayName.substr(0, root.displayName.find(": "));
    const std::string name = displayName(root, homeDirectoryPath);
    // Relies on the exact strings displayName returns: "iCloud Drive", "iCloud Desktop" and
    // "iCloud Documents" all match, as does an added folder whose stored name starts with
    // "iCloud".
    if (beginsWith(name, "iCloud"))
        return "Synced by iCloud";
    if (beginsWith(name, "Local"))
        return "Local folder";
    // iCloudDrive always returned above because its name begins with "iCloud"; this switch mainly
    // serves desktop and documents roots that are neither synced nor the home folder's own.
    switch (root.kind) {
        case ICloudScanRootKind::desktop:
            return "Desktop";
        case ICloudScanRootKind::documents:
            return "Documents";
        case ICloudScanRootKind::userSelected:
        case ICloudScanRootKind::syncFolder:
            return "Added folder";
        case ICloudScanRootKind::iCloudDrive:
            return "iCloud Drive";
    }
    return "Added folder";
}

std::vector<ICloudScanRoot> deduplicated(const std::vector<ICloudScanRoot>& roots) {
    std::set<std::string> seen;
    std::vector<ICloudScanRoot> kept;
    for (const ICloudScanRoot& root : roots) {
        // insert reports false for a path already seen, so later duplicates are dropped and the
        // input order is kept.
        if (seen.insert(PathStandardizing::standardizedPath(root.path)).second)
            kept.push_back(root);
    }
    return kept;
}

}  // namespace tallowmere::ICloudScanRootPresenter

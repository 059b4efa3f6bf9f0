/*
 * Proposes the default scan roots: the iCloud Drive folder with its Desktop and Documents, the
 * absolute sync folders passed in, and the home Desktop and Documents when they are synced.
 * Candidates are built in that order, standardized and checked for existence, and the first
 * candidate to claim a path wins, so later duplicates are dropped. Each root returned is detected,
 * selected, without a bookmark and stamped with one clock reading.
 */
#include "core/icloud/ICloudScanRootDetector.h"

#include <map>
#include <set>
#include <string>

#include "core/platform/PathStandardizing.h"

namespace tallowmere::ICloudScanRootDetector {
namespace {

struct Candidate {
    std::string path;
    std::string displayName;
    ICloudScanRootKind kind;
    // Added only when the folder is synced: a ubiquitous item or inside a sync folder.
    bool mustBeSynced;
};

bool isUbiquitous(const FileSystem& fileSystem, const std::string& path) {
    // A failed read counts as not ubiquitous, as does a value that is unset or false.
    const auto values = fileSystem.resourceValues(path);
    return values.ok() && values->isUbiquitousItem == true;
}

bool liesInside(const std::string& path, const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        if (PathStandardizing::beginsWithFolder(path, folder))
            return true;
    }
    return false;
}

// "Syncthing", or "Syncthing: Photos" when Syncthing syncs several folders.
std::vector<std::string> syncFolderNames(const std::vector<SyncFolder>& syncFolders) {
    // Counting runs over every folder given, so labels appear for a client only when it has two or
    // more. With two folders of one client, labelled "Photos" and unlabelled at /x/Work, the names
    // are "Client: Photos" and "Client: Work".
    std::map<std::string, int> foldersPerClient;
    for (const SyncFolder& folder : syncFolders) ++foldersPerClient[folder.clientName];
    std::vector<std::string> names;
    for (const SyncFolder& folder : syncFolders) {
        if (foldersPerClient[folder.clientName] < 2) {
            names.push_back(folder.clientName);
            continue;
        }
        const std::string label =
            folder.label.empty() ? PathStandardizing::lastPathComponent(folder.path) : folder.label;
        names.push_back(folder.clientName + ": " + label);
    }
    return names;
}

}  // namespace

std::vector<ICloudScanRoot> detectDefaultRoots(const FileSystem& fileSystem, const Clock& clock,
                                               const std::vector<SyncFolder>& syncFolders) {
    const auto home = fileSystem.homeDirectory();
    // Without a home directory no roots are proposed at all, not even the sync folders.
    if (!home.ok())
        return {};
    const std::string cloudDocs = *home + "/Library/Mobile Documents/com~apple~CloudDocs";
    std::vector<Candidate> candidates = {
        {cloudDocs, "iCloud Drive", ICloudScanRootKind::iCloudDrive, false},
        {cloudDocs + "/Desktop", "Desktop", ICloudScanRootKind::desktop, false},
        {cloudDocs + "/Documents", "Documents", ICloudScanRootKind::documents, false},
    };
    // One name per sync folder in the same order, so names[i] matches syncFolders[i] even when
    // folder i is skipped below.
    const std::vector<std::string> names = syncFolderNames(syncFolders);
    std::vector<std::string> syncFolderPaths;
    for (std::size_t i = 0; i < syncFolders.size(); ++i) {
        // A relative path in a client's configuration means nothing here.
        if (syncFolders[i].path.empty() || syncFolders[i].path.front() != '/')
            continue;
        candidates.push_back(
            {syncFolders[i].path, names[i], ICloudScanRootKind::syncFolder, false});
        // Only folders that exist as directories can vouch for the home Desktop and Documents
        // below; the candidate itself is still added and checked for existence later.
        if (fileSystem.isDirectory(syncFolders[i].path))
            syncFolderPaths.push_back(PathStandardizing::standardizedPath(syncFolders[i].path));
    }
    // These come last, so a path already claimed by iCloud Drive or a sync folder keeps that
    // candidate's name and kind.
    candidates.push_back({*home + "/Desktop", "Desktop", ICloudScanRootKind::desktop, true});
    candidates.push_back({*home + "/Documents", "Documents", ICloudScanRootKind::documents, true});

    const Date now = clock.now();
    std::set<std::string> taken;
    std::vector<ICloudScanRoot> roots;
    for (const Candidate& candidate : candidates) {
        const std::string path = PathStandardizing::standardizedPath(candidate.path);
        // Paths are compared after standardizing, so two spellings of one folder give a single
        // root.
        if (!fileSystem.exists(path) || taken.count(path) != 0)
            continue;
        // The home Desktop is kept only when it lies inside an existing sync folder or reports
        // itself as an iCloud item.
        if (candidate.mustBeSynced && !liesInside(path, syncFolderPaths) &&
            !isUbiquitous(fileSystem, path)) {
            continue;
        }
        taken.insert(path);
        roots.push_back(ICloudScanRoot{
            .id = Uuid::random(),
            .path = path,
            .displayName = candidate.displayName,
            .kind = candidate.kind,
            .isDetected = true,
            .isSelected = true,
            .bookmarkData = std::nullopt,
            .createdAt = now,
            .lastScannedAt = std::nullopt,
        });
    }
    return roots;
}

}  // namespace tallowmere::ICloudScanRootDetector

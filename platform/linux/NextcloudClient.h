#pragma once

#include "platform/linux/SyncClient.h"

namespace tallowmere::linux_fs {

// The Nextcloud and the ownCloud desktop clients, which share their formats.
//
// Folders: from "<config>/Nextcloud/nextcloud.cfg" (or "<config>/ownCloud/owncloud.cfg"),
// section [Accounts], groups "<account>\Folders\<alias>" (also "FoldersWithPlaceholders"
// and "Multifolders"): localPath, paused, virtualFilesMode, journalPath, and targetPath or
// displayString for the label. The section's "version" must be present and known (1 to 2
// for Nextcloud, 1 to 13 for ownCloud), and so must each folder's (at most 3, or 13);
// a folder with an unknown virtual-files mode is left out.
//
// Traces in a folder:
//   - "<name>.nextcloud" (".owncloud") in suffix mode: a placeholder of <name>, not here;
//   - ".<name>.~<hex>": <name> being downloaded;
//   - "(conflicted copy" and "_conflict-" in a name: a conflict copy;
//   - the client's own files (".sync_*.db*", "._sync_*.db*", ".csync_journal.db*",
//     ".owncloudsync.log*"), and what the system's and the user's "sync-exclude.lst" match:
//     excluded;
//   - the journal: a regular file without a row, or whose size or whole-second modification
//     time differ from its row, is not uploaded (else uploaded); a row of a placeholder
//     marks the file not downloaded, one of a requested download marks it requested.
class NextcloudClient final : public SyncClient {
public:
    enum class Brand { nextcloud, ownCloud };

    explicit NextcloudClient(Brand brand) : m_brand(brand) {}

    std::string name() const override;
    std::vector<ClientFolder> folders(const UserFolders& user) const override;
    std::unique_ptr<FolderEvidence> evidence(const ClientFolder& folder,
                                             const UserFolders& user) const override;

    // The folders of the text of one configuration file.
    std::vector<ClientFolder> foldersOfConfig(std::string_view text, const std::string& home) const;

private:
    // "Nextcloud" or "ownCloud": the name of its folder in the configuration folders.
    std::string folderName() const;

    // Constant after construction.
    const Brand m_brand;
};

// The real name of a partial download of these clients ("" when `name` is not one).
std::string nextcloudPartialDownloadName(std::string_view name);

}  // namespace tallowmere::linux_fs

#pragma once

#include "platform/linux/SyncClient.h"

namespace tallowmere::linux_fs {

// The OneDrive client for Linux. It is set up when its configuration folder
// "<config>/onedrive" exists; its folder is the "sync_dir" of the "config" file there, else
// "~/OneDrive". A config file with a line that is neither blank, a comment nor
// `key = "value"` gives none; its last line is read only when a newline ends it.
//
// Traces in a folder: "-safeBackup-" in a name marks the copy it keeps of a file changed on
// both sides (a conflict); the names its "skip_file" option matches (by default "~*", ".~*",
// "*.tmp", "*.swp" and "*.partial", any letter case) are never uploaded: excluded.
class OneDriveClient final : public SyncClient {
public:
    std::string name() const override { return "OneDrive"; }
    std::vector<ClientFolder> folders(const UserFolders& user) const override;
    std::unique_ptr<FolderEvidence> evidence(const ClientFolder& folder,
                                             const UserFolders& user) const override;
};

}  // namespace tallowmere::linux_fs

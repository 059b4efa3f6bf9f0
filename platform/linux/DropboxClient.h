#pragma once

#include "platform/linux/SyncClient.h"

namespace tallowmere::linux_fs {

// Dropbox. Its folders come from "~/.dropbox/info.json": the "path" of each account
// ("personal", "business"), labelled "Personal" and "Business". A file that is not a JSON
// object gives none.
//
// Traces in a folder: ".dropbox", ".dropbox.attr" and ".dropbox.cache" at the top are its
// own (excluded); "conflicted copy", "Case Conflict" and "Selective Sync Conflict" in a name
// mark a conflict copy.
class DropboxClient final : public SyncClient {
public:
    std::string name() const override { return "Dropbox"; }
    std::vector<ClientFolder> folders(const UserFolders& user) const override;
    std::unique_ptr<FolderEvidence> evidence(const ClientFolder& folder,
                                             const UserFolders& user) const override;
};

}  // namespace tallowmere::linux_fs

#pragma once

#include "platform/linux/SyncClient.h"

namespace tallowmere::linux_fs {

// MEGA's desktop client. Its settings are not plain text, so only its default folder
// "~/MEGA" is known, when that folder exists. Its trace: the ".debris" folder at the top,
// where it keeps what was removed, is its own (excluded).
class MegaClient final : public SyncClient {
public:
    std::string name() const override { return "MEGA"; }
    std::vector<ClientFolder> folders(const UserFolders& user) const override;
    std::unique_ptr<FolderEvidence> evidence(const ClientFolder& folder,
                                             const UserFolders& user) const override;
};

}  // namespace tallowmere::linux_fs

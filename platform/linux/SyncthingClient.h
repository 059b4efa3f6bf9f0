#pragma once

#include "platform/linux/SyncClient.h"

namespace tallowmere::linux_fs {

// Syncthing. Its folders come from "config.xml" in the "syncthing" folder of the user's
// state folder, else of the user's configuration folder: every <folder> of the
// <configuration> (the template under <defaults> is not one), with its path ("~" expanded),
// label and <paused> flag; receive-encrypted folders hold no files of the user's and are
// left out. Configuration versions 11 to 59 are known; any other version, or a file that is
// not well-formed, gives no folders.
//
// Its traces in a folder: ".stfolder", ".stignore" and ".stversions" at the top are its
// own (excluded); ".syncthing.<name>.tmp" (and "~syncthing~<name>.tmp") is <name> being
// downloaded; ".sync-conflict-" marks a conflict copy; the patterns of ".stignore" exclude
// what they match.
class SyncthingClient final : public SyncClient {
public:
    std::string name() const override { return "Syncthing"; }
    std::vector<ClientFolder> folders(const UserFolders& user) const override;
    std::unique_ptr<FolderEvidence> evidence(const ClientFolder& folder,
                                             const UserFolders& user) const override;

    // The folders of the text of one config.xml.
    static std::vector<ClientFolder> foldersOfConfig(std::string_view text,
                                                     const std::string& home);
};

// The real name of a partial download of Syncthing's ("" when `name` is not one).
std::string syncthingPartialDownloadName(std::string_view name);

}  // namespace tallowmere::linux_fs

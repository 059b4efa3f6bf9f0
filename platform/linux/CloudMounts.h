#pragma once

#include <string>
#include <string_view>

#include "platform/linux/SyncClient.h"

namespace tallowmere::linux_fs {

// What a mounted file system means for the files on it.
enum class RemoteKind {
    // A disk of this machine (also FUSE file systems over a local disk, such as NTFS
    // drives or encrypted folders).
    none,
    // A cloud service's files, fetched when read (rclone, the desktop's online-accounts
    // drives, pCloud, WebDAV...): nothing on it is held here.
    cloudMount,
    // A file server on the network (NFS, SMB, SSHFS): its files are whole where they are.
    networkShare,
    // Any other FUSE or remote file system: whether a file is here is told by its blocks.
    otherRemote,
};

// The kind of a file system, from mountinfo's type field ("fuse.rclone", "nfs4"), for an
// item `pathBelowMount` below its mount point (without leading "/"; the desktop's FUSE
// bridges hold cloud drives and network shares side by side, one per top folder).
RemoteKind remoteKindOf(std::string_view fileSystemType, std::string_view pathBelowMount);

// The name users know a cloud mount's service by ("rclone", "pCloud"); empty for a file
// system that is not a cloud mount by its type alone.
std::string cloudMountClientName(std::string_view fileSystemType);

// Cloud mounts as sync folders: every mount of a cloud service's file system (by its type)
// whose mount point lies below the home folder, from mountinfo, named after the service and
// labelled with the mount point's name. Their entries' values come from the file system
// itself, so there is no further evidence.
class CloudMountClient final : public SyncClient {
public:
    std::string name() const override { return "Cloud mount"; }
    std::vector<ClientFolder> folders(const UserFolders& user) const override;
    std::unique_ptr<FolderEvidence> evidence(const ClientFolder& folder,
                                             const UserFolders& user) const override;
};

}  // namespace tallowmere::linux_fs

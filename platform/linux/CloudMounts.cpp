/*
 * Sorts mounted file systems into the RemoteKind categories by their mountinfo type string, and
 * names the cloud service behind a cloud mount's type. remoteKindOf checks the cloud types first,
 * then the network share types, then FUSE file systems over local disks, then the two desktop
 * bridges. For a bridge, the kind comes from the protocol prefix of the top folder below the mount
 * point. Anything else is otherRemote. CloudMountClient::folders reads mountinfo and reports each
 * cloud mount below the home folder as a sync folder; it gives no evidence for them.
 */
#include "platform/linux/CloudMounts.h"

#include <array>

#include "platform/linux/LinuxVolumes.h"

namespace tallowmere::linux_fs {
namespace {

struct CloudType {
    std::string_view type;
    std::string_view clientName;
};

// Exact, case-sensitive matches on the whole type string. Several types share one client name; for
// example, "fuse.blobfuse" and "fuse.blobfuse2" both give "blobfuse".
constexpr std::array<CloudType, 14> kCloudTypes{{
    {"fuse.rclone", "rclone"},
    {"rclone", "rclone"},
    {"fuse.onedriver", "onedriver"},
    {"fuse.google-drive-ocamlfuse", "Google Drive"},
    {"fuse.seadrive", "SeaDrive"},
    {"fuse.s3fs", "s3fs"},
    {"fuse.gcsfuse", "gcsfuse"},
    {"fuse.goofys", "goofys"},
    {"fuse.mountpoint-s3", "Mountpoint for S3"},
    {"fuse.blobfuse", "blobfuse"},
    {"fuse.blobfuse2", "blobfuse"},
    {"davfs", "WebDAV"},
    {"fuse.davfs", "WebDAV"},
    {"fuse.dbxfs", "Dropbox"},
}};

// Matched exactly, like the cloud table; a type is never split or lowered before comparing.
constexpr std::array<std::string_view, 11> kNetworkShareTypes{
    "nfs",   "nfs4", "cifs", "smb3", "smbfs",        "fuse.sshfs",
    "sshfs", "9p",   "ceph", "afs",  "fuse.smbnetfs"};

// FUSE file systems over a disk of this machine.
constexpr std::array<std::string_view, 8> kLocalFuseTypes{
    "fuseblk",    "fuse.ntfs-3g",  "fuse.exfat",  "fuse.gocryptfs",
    "fuse.encfs", "fuse.mergerfs", "fuse.bindfs", "fuse.cryfs"};

// Lowers ASCII letters only; every other byte, including the bytes of multi-byte UTF-8 characters,
// passes through unchanged.
std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// GNOME's and KDE's FUSE bridges show each mounted location as one top folder, named by its
// protocol ("google-drive:host=...", "smb-share:server=...", or "gdrive/..." for KDE).
RemoteKind kindOfBridgedLocation(std::string_view pathBelowMount) {
    // The top folder is the text up to the first "/", or the whole path when there is none. An
    // empty path gives an empty protocol, which matches nothing and ends as otherRemote.
    const std::string top = lowered(pathBelowMount.substr(0, pathBelowMount.find('/')));
    // The protocol is cut at the first ":" or "-". For example, "google-drive:host=x/Docs" gives
    // "google", "smb-share:server=h" gives "smb", and KDE's "gdrive/Docs" gives "gdrive".
    const std::string_view protocol = std::string_view(top).substr(0, top.find_first_of(":-"));
    for (const std::string_view cloud :
         {"google", "gdrive", "onedrive", "dav", "davs", "webdav", "webdavs", "nextcloud"}) {
        if (protocol == cloud)
            return RemoteKind::cloudMount;
    }
    for (const std::string_view share : {"smb", "sftp", "ftp", "ftps", "nfs", "afp", "fish"}) {
        if (protocol == share)
            return RemoteKind::networkShare;
    }
    return RemoteKind::otherRemote;
}

}  // namespace

// `pathBelowMount` is read only for the two bridge types; every other kind comes from the type
// alone.
RemoteKind remoteKindOf(std::string_view fileSystemType, std::string_view pathBelowMount) {
    // A non-empty client name includes the case-insensitive "pcloud" match, so such types count as
    // cloud mounts even though they are not in the table.
    if (!cloudMountClientName(fileSystemType).empty())
        return RemoteKind::cloudMount;
    for (const std::string_view type : kNetworkShareTypes) {
        if (fileSystemType == type)
            return RemoteKind::networkShare;
    }
    for (const std::string_view type : kLocalFuseTypes) {
        if (fileSystemType == type)
            return RemoteKind::none;
    }
    if (fileSystemType == "fuse.gvfsd-fuse" || fileSystemType == "fuse.kio-fuse")
        return kindOfBridgedLocation(pathBelowMount);
    return RemoteKind::otherRemote;
}

std::string cloudMountClientName(std::string_view fileSystemType) {
    for (const CloudType& cloud : kCloudTypes) {
        if (fileSystemType == cloud.type)
            return std::string(cloud.clientName);
    }
    // Checked after the table, so table entries win. Any type containing "pcloud" in any letter
    // case, such as "fuse.pCloud", is named "pCloud".
    if (lowered(fileSystemType).find("pcloud") != std::string::npos)
        return "pCloud";
    return {};
}

std::vector<ClientFolder> CloudMountClient::folders(const UserFolders& user) const {
    const auto mounts = readMountInfo(user.mountInfo);
    // An unreadable mountinfo or an empty home folder gives no folders, rather than treating every
    // mount as below home.
    if (!mounts || user.home.empty())
        return {};
    std::vector<ClientFolder> folders;
    for (const MountInfoEntry& mount : *mounts) {
        const std::string client = cloudMountClientName(mount.fileSystemType);
        const std::string& point = mount.mountPoint;
        // Keeps only mount points strictly below home. With home "/home/a", "/home/a/Drive"
        // passes, "/home/ab" fails the "/" check, and "/home/a/" fails the length check, so home
        // itself is never reported.
        if (client.empty() || point.size() <= user.home.size() + 1 ||
            point.compare(0, user.home.size(), user.home) != 0 || point[user.home.size()] != '/') {
            continue;
        }
        ClientFolder folder;
        folder.path = point;
        folder.clientName = client;
        // The label is the mount point's last component: "/home/a/Drive" gives "Drive".
        folder.label = point.substr(point.find_last_of('/') + 1);
        folders.push_back(std::move(folder));
    }
    return folders;
}

std::unique_ptr<FolderEvidence> CloudMountClient::evidence(const ClientFolder&,
                                                           const UserFolders&) const {
    // No evidence object is made for any folder; callers get a null pointer.
    return nullptr;
}

}  // namespace tallowmere::linux_fs

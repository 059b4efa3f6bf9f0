/*
 * Turns each walk entry's statx record into ResourceValues. Each device's remote kind is resolved
 * once and cached; mountinfo is read lazily, at most once, and only when isSyncedFileSystemType
 * accepts a device's statfs type. For the desktop bridge mounts, the kind is chosen per entry from
 * the top folder below the mount point in the entry's canonical path. make maps the walk path onto
 * the canonical root so that both the sync evidence scope and the bridge lookup work on resolved
 * paths. canonicalPathOf resolves a path with realpath, optionally leaving the last component
 * unfollowed.
 */
#include "platform/linux/EntryValues.h"

#include <fcntl.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdlib>

#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/UniqueFd.h"

namespace tallowmere::linux_fs {

// When the last component is not followed, the parent is resolved and the name is appended as
// given, so a link at the end names itself. For example, "/a/link/" gives realpath("/a") +
// "/link". A path without any "/" gives empty.
std::string canonicalPathOf(const std::string& path, bool followLastComponent) {
    const auto resolve = [](const std::string& p) -> std::string {
        // realpath with a null buffer allocates the result, which is freed right after copying it.
        char* resolved = ::realpath(p.c_str(), nullptr);
        if (resolved == nullptr)
            return {};
        std::string result(resolved);
        std::free(resolved);
        return result;
    };
    if (followLastComponent)
        return resolve(path);
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    const std::size_t slash = trimmed.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    const std::string name = trimmed.substr(slash + 1);
    // An empty name (the path was "/"), "." or ".." is not a link name, so the whole path is
    // resolved.
    if (name.empty() || name == "." || name == "..")
        return resolve(trimmed);
    const std::string folder = resolve(slash == 0 ? "/" : trimmed.substr(0, slash));
    if (folder.empty())
        return {};
    // Avoids "//name" when the parent resolves to the root.
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// m_scope is declared after m_canonicalRoot, so it sees the moved-in value. An empty canonical
// root gives it a null catalog, which means no sync evidence.
EntryValues::EntryValues(const SyncFolderCatalog* catalog, const SystemPaths& systemPaths,
                         std::string rootPath, std::string canonicalRoot)
    : m_systemPaths(systemPaths),
      m_rootPath(std::move(rootPath)),
      m_canonicalRoot(std::move(canonicalRoot)),
      m_scope(m_canonicalRoot.empty() ? nullptr : catalog, m_canonicalRoot) {}

// Devices are cached by dev_t. The entry itself is opened with O_PATH|O_NOFOLLOW, so statfs
// reports the file system of a link rather than of its target.
const EntryValues::Device& EntryValues::deviceOf(dev_t device, int folderFd,
                                                 const std::string& name) {
    if (const auto known = m_devices.find(device); known != m_devices.end())
        return known->second;
    // A result starts as kind none, so a device whose type isSyncedFileSystemType rejects is
    // cached as a local disk.
    Device result;
    UniqueFd fd(::openat(folderFd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct statfs record {};
    if (!fd || ::fstatfs(fd.get(), &record) != 0) {
        // Not kept: the next entry on this device may tell.
        static const Device kUnknown;
        return kUnknown;
    }
    // m_mountsRead is set even when reading fails, so a broken mountinfo is tried only once per
    // EntryValues.
    if (isSyncedFileSystemType(static_cast<long>(record.f_type))) {
        if (!m_mountsRead) {
            m_mounts = readMountInfo(m_systemPaths.mountInfo);
            m_mountsRead = true;
        }
        // Stays otherRemote when mountinfo is unreadable or no mount has this device number.
        result.kind = RemoteKind::otherRemote;
        if (m_mounts) {
            // The mount of this device; for a device mounted more than once any will do, as
            // the type is the same.
            for (const MountInfoEntry& mount : *m_mounts) {
                if (makedev(mount.major, mount.minor) != device)
                    continue;
                if (mount.fileSystemType == "fuse.gvfsd-fuse" ||
                    mount.fileSystemType == "fuse.kio-fuse") {
                    result.bridgeMountPoint = mount.mountPoint;
                }
                // With an empty path, a bridge type yields otherRemote here; kindAt then refines
                // it per entry using bridgeMountPoint.
                result.kind = remoteKindOf(mount.fileSystemType, {});
                break;
            }
        }
    }
    // The returned reference stays valid across later insertions, because unordered_map rehashing
    // does not move its elements.
    return m_devices.emplace(device, std::move(result)).first->second;
}

// For example, with bridge mount "/m", the path "/m/smb-share:server=h/f" gives networkShare. The
// mount point itself, or a path outside it, gives otherRemote.
RemoteKind EntryValues::kindAt(const Device& device, const std::string& canonicalPath) const {
    if (!device.bridgeMountPoint)
        return device.kind;
    const std::string& point = *device.bridgeMountPoint;
    if (canonicalPath.size() <= point.size() + 1 ||
        canonicalPath.compare(0, point.size(), point) != 0 || canonicalPath[point.size()] != '/') {
        return RemoteKind::otherRemote;
    }
    // Both bridge types are handled alike by remoteKindOf, so one type name serves for either.
    return remoteKindOf("fuse.gvfsd-fuse",
                        std::string_view(canonicalPath).substr(point.size() + 1));
}

ResourceValues EntryValues::make(int folderFd, const std::string& nameInFolder,
                                 const struct statx& record, const std::string& path,
                                 std::string name) {
    const dev_t device = makedev(record.stx_dev_major, record.stx_dev_minor);
    const Device& kind = deviceOf(device, folderFd, nameInFolder);
    std::string canonicalPath;
    // A canonical path is built only when evidence or a bridge needs it, which saves string work
    // on ordinary entries.
    const bool needed = !m_canonicalRoot.empty() && (!m_scope.empty() || kind.bridgeMountPoint);
    // Mostly the root has no link on its way, and the entry's path is already canonical.
    if (needed && m_canonicalRoot != m_rootPath) {
        // The entry's path is the root's joined with the names below it.
        const std::string below =
            m_rootPath == "/" ? path : path.substr(std::min(path.size(), m_rootPath.size()));
        canonicalPath =
            (m_canonicalRoot == "/" && !below.empty() ? std::string() : m_canonicalRoot) + below;
    }
    // When nothing is needed, the empty canonicalPath is used, so a bridge device's entries fall
    // back to otherRemote.
    const std::string& canonical = needed && m_canonicalRoot == m_rootPath ? path : canonicalPath;
    ResourceValues values = resourceValuesFrom(record, std::move(name), kindAt(kind, canonical));
    if (!m_scope.empty())
        m_scope.apply(canonical, values);
    return values;
}

}  // namespace tallowmere::linux_fs

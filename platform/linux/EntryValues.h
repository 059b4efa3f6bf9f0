#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/platform/FileSystem.h"
#include "platform/linux/CloudMounts.h"
#include "platform/linux/LinuxVolumes.h"
#include "platform/linux/SyncFolderCatalog.h"

namespace tallowmere::linux_fs {

// Turns the statx records of one walk (or of one item) into resource values: what kind of
// file system each device is (one statfs per device, mountinfo read once and only when a
// device is remote), and what the sync clients' traces say about each entry. Everything it
// learns is kept for the rest of the walk, so a 50,000-entry walk pays for each device,
// configuration, ignore file and journal once.
//
// Thread safety: one walk's; not for concurrent use.
class EntryValues {
public:
    // `rootPath` is the walk's root as given, `canonicalRoot` the same with links resolved
    // (empty when that failed: then no sync evidence and remote kinds by type only).
    EntryValues(const SyncFolderCatalog* catalog, const SystemPaths& systemPaths,
                std::string rootPath, std::string canonicalRoot);

    // The values, named `name`, of the entry `nameInFolder` of the open folder `folderFd`
    // (or a whole path with AT_FDCWD), at `path` (the root path joined with the names down
    // to it).
    ResourceValues make(int folderFd, const std::string& nameInFolder, const struct statx& record,
                        const std::string& path, std::string name);

private:
    struct Device {
        RemoteKind kind = RemoteKind::none;
        // For the desktop's bridges, whose kind depends on the top folder below this.
        std::optional<std::string> bridgeMountPoint;
    };

    const Device& deviceOf(dev_t device, int folderFd, const std::string& name);
    RemoteKind kindAt(const Device& device, const std::string& canonicalPath) const;

    const SystemPaths& m_systemPaths;
    const std::string m_rootPath;
    const std::string m_canonicalRoot;
    SyncEvidenceScope m_scope;
    std::unordered_map<dev_t, Device> m_devices;
    std::optional<std::vector<MountInfoEntry>> m_mounts;
    bool m_mountsRead = false;
};

// The resolved path of `path` (its last component not followed when it is a link); empty
// when it cannot be resolved.
std::string canonicalPathOf(const std::string& path, bool followLastComponent);

}  // namespace tallowmere::linux_fs

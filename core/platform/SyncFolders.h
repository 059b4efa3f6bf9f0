#pragma once

#include <string>
#include <vector>

namespace tallowmere {

// A folder that a sync client keeps in step with a cloud service, or a cloud service's
// files mounted as a folder.
struct SyncFolder {
    // Absolute path of the folder on this machine, as the client's configuration gives it.
    std::string path;
    // The client's name as a user knows it ("Syncthing", "Nextcloud", "rclone").
    std::string clientName;
    // The client's own name for the folder; empty when it has none.
    std::string label;

    bool operator==(const SyncFolder&) const = default;
};

// The sync folders the platform knows of for the current user, read from the sync clients'
// own configuration.
//
// Thread safety: implementations may be called from any thread, concurrently.
class SyncFolderSource {
public:
    virtual ~SyncFolderSource() = default;

    // Every folder every known client syncs, whether or not it exists now, in a fixed order
    // (client by client, each client's folders in its configuration's order). Never fails
    // and never waits on anything but reading a few small files: a client whose
    // configuration is missing, unreadable, malformed or of an unknown version gives none.
    virtual std::vector<SyncFolder> syncFolders() const = 0;
};

}  // namespace tallowmere

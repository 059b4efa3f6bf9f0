#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/SyncFolders.h"
#include "platform/linux/SyncClient.h"

namespace tallowmere::linux_fs {

// The sync clients this machine's user may run, and the folders they sync, read afresh
// from their configuration at every question (a few small files), so that a folder added in
// a client shows at the next refresh.
//
// Thread safety: holds constant data only; every operation may run concurrently.
class SyncFolderCatalog final : public SyncFolderSource {
public:
    struct Folder {
        const SyncClient* client = nullptr;
        ClientFolder folder;
    };

    SyncFolderCatalog(UserFolders user, std::vector<std::unique_ptr<SyncClient>> clients);

    // The folders of the user whose home is `home`, with the XDG folders `environment`
    // names, and the system's own.
    static UserFolders userFolders(
        const std::string& home,
        const std::function<std::optional<std::string>(const char* name)>& environment);
    // Nextcloud, ownCloud, Syncthing, Dropbox, OneDrive, MEGA and cloud mounts, in this order.
    static std::vector<std::unique_ptr<SyncClient>> knownClients();
    // The known clients for userFolders(home, environment).
    static std::shared_ptr<SyncFolderCatalog> forUser(
        const std::string& home,
        const std::function<std::optional<std::string>(const char* name)>& environment);

    std::vector<SyncFolder> syncFolders() const override;

    // Every client's folders, client by client.
    std::vector<Folder> folders() const;

    const UserFolders& user() const { return m_user; }

private:
    // Constant after construction.
    const UserFolders m_user;
    const std::vector<std::unique_ptr<SyncClient>> m_clients;
};

// The evidence for the entries of one walk (or one item): the catalog's folders that hold
// the walk's root or lie below it, each client's evidence made the first time an entry of
// its folder is met and kept for the rest of the walk, so that ignore rules and journals are
// read once per folder and walk, never per entry.
//
// Thread safety: one walk's; not for concurrent use.
class SyncEvidenceScope {
public:
    // `canonicalRoot`: the walk's root with links resolved. A null catalog gives no folders.
    SyncEvidenceScope(const SyncFolderCatalog* catalog, const std::string& canonicalRoot);

    bool empty() const { return m_folders.empty(); }

    // Adds the evidence of the sync folder holding the item at `canonicalPath`, if any: it
    // is a synced item, current unless the client's traces say otherwise.
    void apply(std::string_view canonicalPath, ResourceValues& values);

private:
    struct Scoped {
        std::string path;
        SyncFolderCatalog::Folder folder;
        std::unique_ptr<FolderEvidence> evidence;
        bool evidenceMade = false;
    };

    const UserFolders* m_user = nullptr;
    // Deepest first, so that a folder inside another answers for its own entries.
    std::vector<Scoped> m_folders;
};

}  // namespace tallowmere::linux_fs

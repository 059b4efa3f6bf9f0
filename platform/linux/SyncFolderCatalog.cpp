/*
 * Gathers every sync client's folders for one user and, during a walk, attaches each client's
 * evidence to the entries its folders hold. SyncFolderCatalog keeps the user's folders and an
 * ordered list of clients that it owns. folders() asks each client in turn, and syncFolders()
 * reduces the result to path, client name and label. SyncEvidenceScope takes the catalog's folders
 * once, keeps those that are the walk's root, above it or below it, and sorts them deepest first.
 * apply() then finds the deepest folder with evidence that holds an entry, builds that evidence on
 * first use, and hands it the entry's path relative to the folder.
 */
#include "platform/linux/SyncFolderCatalog.h"

#include <algorithm>

#include "platform/linux/CloudMounts.h"
#include "platform/linux/DropboxClient.h"
#include "platform/linux/EntryValues.h"
#include "platform/linux/MegaClient.h"
#include "platform/linux/NextcloudClient.h"
#include "platform/linux/OneDriveClient.h"
#include "platform/linux/SyncthingClient.h"

namespace tallowmere::linux_fs {
namespace {

// True when `path` lies strictly below `folder`, and the prefix must end at a separator: "/a/bc"
// is not inside "/a/b", and a folder does not hold itself. The root holds every path, including
// "/" itself.
bool holds(std::string_view folder, std::string_view path) {
    if (folder == "/")
        return true;
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// A regular file with no download status, or one already fully downloaded, becomes current. Any
// other status already set is kept.
void markSynced(ResourceValues& values) {
    values.isUbiquitousItem = true;
    if (values.isRegularFile && (!values.downloadingStatus ||
                                 *values.downloadingStatus == DownloadingStatus::downloaded())) {
        values.downloadingStatus = DownloadingStatus::current();
    }
}

}  // namespace

SyncFolderCatalog::SyncFolderCatalog(UserFolders user,
                                     std::vector<std::unique_ptr<SyncClient>> clients)
    : m_user(std::move(user)), m_clients(std::move(clients)) {}

UserFolders SyncFolderCatalog::userFolders(
    const std::string& home,
    const std::function<std::optional<std::string>(const char* name)>& environment) {
    const auto absolute = [&environment](const char* name) -> std::optional<std::string> {
        auto value = environment(name);
        // A relative value is invalid by the base-directory rules and is ignored.
        if (value && !value->empty() && value->front() == '/')
            return value;
        return std::nullopt;
    };
    UserFolders user;
    user.home = home;
    // With home "/home/u", an unset, empty or relative XDG_CONFIG_HOME gives "/home/u/.config".
    user.configHome = absolute("XDG_CONFIG_HOME").value_or(home + "/.config");
    user.stateHome = absolute("XDG_STATE_HOME").value_or(home + "/.local/state");
    return user;
}

// The order matters: folders() lists folders client by client in this order, and the stable sort
// in SyncEvidenceScope keeps that order among folders with paths of equal length.
std::vector<std::unique_ptr<SyncClient>> SyncFolderCatalog::knownClients() {
    std::vector<std::unique_ptr<SyncClient>> clients;
    clients.push_back(std::make_unique<NextcloudClient>(NextcloudClient::Brand::nextcloud));
    clients.push_back(std::make_unique<NextcloudClient>(NextcloudClient::Brand::ownCloud));
    clients.push_back(std::make_unique<SyncthingClient>());
    clients.push_back(std::make_unique<DropboxClient>());
    clients.push_back(std::make_unique<OneDriveClient>());
    clients.push_back(std::make_unique<MegaClient>());
    clients.push_back(std::make_unique<CloudMountClient>());
    return clients;
}

std::shared_ptr<SyncFolderCatalog> SyncFolderCatalog::forUser(
    const std::string& home,
    const std::function<std::optional<std::string>(const char* name)>& environment) {
    return std::make_shared<SyncFolderCatalog>(userFolders(home, environment), knownClients());
}

// Asks every client afresh on each call, so a folder added in a client's configuration shows up on
// the next call. Each Folder points at its client, which lives as long as the catalog does.
std::vector<SyncFolderCatalog::Folder> SyncFolderCatalog::folders() const {
    std::vector<Folder> result;
    for (const auto& client : m_clients) {
        for (ClientFolder& folder : client->folders(m_user))
            result.push_back(Folder{client.get(), std::move(folder)});
    }
    return result;
}

std::vector<SyncFolder> SyncFolderCatalog::syncFolders() const {
    std::vector<SyncFolder> result;
    for (const Folder& folder : folders()) {
        result.push_back(SyncFolder{
            folder.folder.path,
            folder.folder.clientName.empty() ? folder.client->name() : folder.folder.clientName,
            folder.folder.label});
    }
    return result;
}

SyncEvidenceScope::SyncEvidenceScope(const SyncFolderCatalog* catalog,
                                     const std::string& canonicalRoot) {
    if (catalog == nullptr)
        return;
    // Kept as a pointer, so the catalog must outlive the scope, because each Scoped folder also
    // points at one of the catalog's clients.
    m_user = &catalog->user();
    for (SyncFolderCatalog::Folder& folder : catalog->folders()) {
        const std::string path = canonicalPathOf(folder.folder.path, true);
        // A folder whose path yields no canonical form is left out of the scope.
        if (path.empty())
            continue;
        // Folders beside the walk's root can hold none of its entries.
        if (path != canonicalRoot && !holds(path, canonicalRoot) && !holds(canonicalRoot, path))
            continue;
        m_folders.push_back(Scoped{path, std::move(folder), nullptr, false});
    }
    // Longest path first. With "/s" and "/s/inner" both in scope, the entry "/s/inner/x" is
    // answered by "/s/inner".
    std::stable_sort(m_folders.begin(), m_folders.end(), [](const Scoped& a, const Scoped& b) {
        return a.path.size() > b.path.size();
    });
}

// Stops at the first folder, deepest first, that is or holds the entry and has evidence. A folder
// without evidence passes the entry on to the next, shallower folder.
void SyncEvidenceScope::apply(std::string_view canonicalPath, ResourceValues& values) {
    for (Scoped& scoped : m_folders) {
        const bool itself = canonicalPath == scoped.path;
        if (!itself && !holds(scoped.path, canonicalPath))
            continue;
        // Evidence is built once per folder and scope, when the folder's first entry is met. A
        // null result is remembered too, so that client is not asked again.
        if (!scoped.evidenceMade) {
            scoped.evidence = scoped.folder.client->evidence(scoped.folder.folder, *m_user);
            scoped.evidenceMade = true;
        }
        // A cloud mount's entries are described by its file system; nothing to add.
        if (!scoped.evidence)
            continue;
        markSynced(values);
        if (!itself) {
            // The folder's own entry gets only the synced mark. An entry below it loses the folder
            // prefix and its slash: folder "/s" with "/s/a/b" gives "a/b", and folder "/" with
            // "/x" gives "x".
            const std::size_t skip = scoped.path == "/" ? 1 : scoped.path.size() + 1;
            scoped.evidence->apply(canonicalPath.substr(skip), values);
        }
        return;
    }
}

}  // namespace tallowmere::linux_fs

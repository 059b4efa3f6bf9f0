/*
 * Finds the Dropbox folders of each account listed in the user's info.json, and supplies the
 * evidence that marks Dropbox's own top-level files as excluded and conflict copies by their
 * names.
 */
#include "platform/linux/DropboxClient.h"

#include <nlohmann/json.hpp>

namespace tallowmere::linux_fs {
namespace {

class DropboxEvidence final : public FolderEvidence {
public:
    // `relativePath` is compared whole, so the three Dropbox files are recognised only at the
    // folder's top. A match returns early, so those files are never also checked for conflict
    // names.
    void apply(std::string_view relativePath, ResourceValues& values) const override {
        if (relativePath == ".dropbox" || relativePath == ".dropbox.attr" ||
            relativePath == ".dropbox.cache") {
            values.isExcludedFromSync = true;
            return;
        }
        // Every other entry is passed to markConflictWhenNamed with the three conflict markers.
        markConflictWhenNamed(values,
                              {"conflicted copy", "Case Conflict", "Selective Sync Conflict"});
    }
};

}  // namespace

std::vector<ClientFolder> DropboxClient::folders(const UserFolders& user) const {
    const auto text = readSmallFile(user.home + "/.dropbox/info.json");
    if (!text)
        return {};
    // With exceptions off, malformed JSON yields a discarded value instead of throwing, so a
    // broken file just gives no folders.
    const nlohmann::json info = nlohmann::json::parse(*text, nullptr, false);
    if (info.is_discarded() || !info.is_object())
        return {};
    std::vector<ClientFolder> folders;
    // Accounts are visited personal first, then business, which sets the order of the returned
    // folders.
    for (const auto& [account, label] :
         {std::pair{"personal", "Personal"}, std::pair{"business", "Business"}}) {
        const auto entry = info.find(account);
        // A missing account, or one that is not an object, is skipped without affecting the other
        // account.
        if (entry == info.end() || !entry->is_object())
            continue;
        const auto path = entry->find("path");
        if (path == entry->end() || !path->is_string())
            continue;
        ClientFolder folder;
        folder.path = expandedFolderPath(path->get<std::string>(), user.home);
        folder.label = label;
        // A path whose expansion comes out empty is dropped rather than reported as a folder.
        if (!folder.path.empty())
            folders.push_back(std::move(folder));
    }
    return folders;
}

std::unique_ptr<FolderEvidence> DropboxClient::evidence(const ClientFolder&,
                                                        const UserFolders&) const {
    return std::make_unique<DropboxEvidence>();
}

}  // namespace tallowmere::linux_fs

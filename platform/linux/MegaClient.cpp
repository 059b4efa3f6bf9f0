/*
 * Finds MEGA's synced folder as "~/MEGA" in the user's home, kept only when stat shows a folder
 * there, and builds its evidence. The evidence marks only the top-level ".debris" item excluded
 * and leaves every other value as it was.
 */
#include "platform/linux/MegaClient.h"

#include <sys/stat.h>

namespace tallowmere::linux_fs {
namespace {

class MegaEvidence final : public FolderEvidence {
public:
    void apply(std::string_view relativePath, ResourceValues& values) const override {
        // The relative path is compared whole, so a ".debris" deeper down is not excluded.
        if (relativePath == ".debris")
            values.isExcludedFromSync = true;
    }
};

}  // namespace

std::vector<ClientFolder> MegaClient::folders(const UserFolders& user) const {
    ClientFolder folder;
    folder.path = user.home + "/MEGA";
    struct stat st {};
    if (::stat(folder.path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    return {folder};
}

std::unique_ptr<FolderEvidence> MegaClient::evidence(const ClientFolder&,
                                                     const UserFolders&) const {
    return std::make_unique<MegaEvidence>();
}

}  // namespace tallowmere::linux_fs

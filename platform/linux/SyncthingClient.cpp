/*
 * Reads Syncthing's folder list from its config.xml and describes the client's own traces inside a
 * synced folder. folders() tries the state folder's config.xml, then the configuration folder's,
 * and parses only the first file it can read. foldersOfConfig() accepts a file only when its root
 * is <configuration> with a version in the known range. evidence() reads the folder's .stignore
 * once and wraps the parsed rules in SyncthingEvidence, whose apply() runs for each entry with a
 * path relative to the folder.
 */
#include "platform/linux/SyncthingClient.h"

#include <charconv>

#include "platform/linux/SmallXml.h"
#include "platform/linux/SyncthingIgnore.h"

namespace tallowmere::linux_fs {
namespace {

// Both bounds are inclusive: a config.xml whose version lies outside 11 to 59 yields no folders.
constexpr int kOldestKnownVersion = 11;
constexpr int kNewestKnownVersion = 59;

class SyncthingEvidence final : public FolderEvidence {
public:
    explicit SyncthingEvidence(SyncthingIgnore ignore) : m_ignore(std::move(ignore)) {}

    // Checks run in order and the first that applies returns. The client's own top-level names are
    // excluded first, then a partial download is renamed, and only then are conflict names and
    // ignore patterns applied.
    void apply(std::string_view relativePath, ResourceValues& values) const override {
        if (relativePath == ".stfolder" || relativePath == ".stignore" ||
            relativePath == ".stversions") {
            values.isExcludedFromSync = true;
            return;
        }
        if (values.isRegularFile) {
            // For ".syncthing.report.pdf.tmp" the entry is shown as "report.pdf" being downloaded,
            // and nothing further is checked for it.
            if (std::string real = syncthingPartialDownloadName(values.name); !real.empty()) {
                // The client's transfer state, not a hidden file of the user's.
                values.name = std::move(real);
                values.isHidden = false;
                values.isDownloading = true;
                return;
            }
        }
        markConflictWhenNamed(values, {".sync-conflict-"});
        if (!m_ignore.empty() && m_ignore.isIgnored(relativePath))
            values.isExcludedFromSync = true;
    }

private:
    const SyncthingIgnore m_ignore;
};

}  // namespace

// Both prefixes are tried, and at least one character must sit between the prefix and ".tmp".
// ".syncthing.a.tmp" gives "a", while ".syncthing..tmp" gives "".
std::string syncthingPartialDownloadName(std::string_view name) {
    for (const std::string_view prefix :
         {std::string_view(".syncthing."), std::string_view("~syncthing~")}) {
        if (name.size() > prefix.size() + 4 && name.substr(0, prefix.size()) == prefix &&
            name.substr(name.size() - 4) == ".tmp") {
            return std::string(name.substr(prefix.size(), name.size() - prefix.size() - 4));
        }
    }
    return {};
}

std::vector<ClientFolder> SyncthingClient::foldersOfConfig(std::string_view text,
                                                           const std::string& home) {
    const auto root = parseXml(text);
    // A file that fails to parse, or that has any other root element, gives no folders.
    if (!root || root->name != "configuration")
        return {};
    const auto version = root->attributes.find("version");
    if (version == root->attributes.end())
        return {};
    int number = 0;
    const std::string& digits = version->second;
    // from_chars must consume the whole attribute: "37" passes, while "37a", " 37" and "" do not.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size() ||
        number < kOldestKnownVersion || number > kNewestKnownVersion) {
        return {};
    }
    std::vector<ClientFolder> folders;
    // Only direct children of the root are scanned, so <folder> elements nested deeper are never
    // read.
    for (const XmlElement& element : root->children) {
        if (element.name != "folder")
            continue;
        const auto path = element.attributes.find("path");
        const auto type = element.attributes.find("type");
        if (path == element.attributes.end())
            continue;
        // A folder with no type attribute is kept; only the exact type "receiveencrypted" is
        // dropped.
        if (type != element.attributes.end() && type->second == "receiveencrypted")
            continue;
        ClientFolder folder;
        folder.path = expandedFolderPath(path->second, home);
        // A path that expands to nothing drops the folder.
        if (folder.path.empty())
            continue;
        // The label falls back to the folder id when the label is missing or empty. With neither,
        // the label keeps ClientFolder's default.
        if (const auto label = element.attributes.find("label");
            label != element.attributes.end() && !label->second.empty()) {
            folder.label = label->second;
        } else if (const auto id = element.attributes.find("id"); id != element.attributes.end()) {
            folder.label = id->second;
        }
        // Only the exact text "true" pauses the folder; a missing <paused> leaves the default.
        if (const XmlElement* paused = element.child("paused"))
            folder.paused = paused->text == "true";
        folders.push_back(std::move(folder));
    }
    return folders;
}

std::vector<ClientFolder> SyncthingClient::folders(const UserFolders& user) const {
    // Newer versions keep their configuration in the state folder; the configuration
    // folder holds it for older ones and for installations that were never moved.
    for (const std::string& base : {user.stateHome, user.configHome}) {
        if (base.empty())
            continue;
        if (const auto text = readSmallFile(base + "/syncthing/config.xml"))
            return foldersOfConfig(*text, user.home);
    }
    return {};
}

std::unique_ptr<FolderEvidence> SyncthingClient::evidence(const ClientFolder& folder,
                                                          const UserFolders&) const {
    // A missing or unreadable .stignore leaves the rules empty, and apply() then skips ignore
    // matching.
    SyncthingIgnore ignore;
    if (const auto text = readSmallFile(folder.path + "/.stignore"))
        ignore = SyncthingIgnore::parse(*text);
    return std::make_unique<SyncthingEvidence>(std::move(ignore));
}

}  // namespace tallowmere::linux_fs

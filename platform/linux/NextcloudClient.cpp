/*
 * Reads the Nextcloud or ownCloud configuration file and turns each account folder group into a
 * ClientFolder. It also builds the evidence that rewrites one item's values from the folder's
 * traces. The evidence joins the system and the user exclude lists, the brand's placeholder suffix
 * and the folder's journal. apply checks in a fixed order: partial-download names, the client's
 * own files, suffix placeholders, conflict names, excludes, then journal rows, and most steps end
 * the checks once they match.
 */
#include "platform/linux/NextcloudClient.h"

#include <dirent.h>
#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <map>
#include <optional>

#include "platform/linux/ExcludeList.h"
#include "platform/linux/QtSettingsFile.h"
#include "platform/linux/SyncJournal.h"

namespace tallowmere::linux_fs {
namespace {

// Journal row types read as placeholders; type kVirtualFileDownload is additionally taken as a
// placeholder whose download was asked for.
constexpr int kVirtualFile = 4;
constexpr int kVirtualFileDownload = 5;

// The whole text must be a number: "12a" and "" give none. "-1" parses and is rejected later by
// the version bounds.
std::optional<int> wholeNumber(const std::string& text) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

bool beginsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The client's journal and log files, and their -wal/-shm/-journal companions.
bool isClientFile(std::string_view name) {
    // ".sync_ab12.db-wal" counts, because ".db" follows the prefix, but ".sync_notes.txt" does
    // not. Names starting with the other prefixes count whatever follows, so the -wal and -shm
    // companions match too.
    for (const std::string_view prefix :
         {".sync_", "._sync_", ".csync_journal.db", ".owncloudsync.log", ".sync_journal.db"}) {
        if (!beginsWith(name, prefix))
            continue;
        if (prefix == ".sync_" || prefix == "._sync_")
            return name.find(".db", prefix.size()) != std::string_view::npos;
        return true;
    }
    return false;
}

// The journal the configuration names, else the newest ".sync_*.db" or "._sync_*.db" at the
// folder's top.
std::string journalPathOf(const ClientFolder& folder) {
    // A relative configured journal path is taken from the folder's top.
    if (!folder.journalPath.empty()) {
        if (folder.journalPath.front() == '/')
            return folder.journalPath;
        return folder.path + "/" + folder.journalPath;
    }
    std::string newest;
    std::int64_t newestTime = 0;
    DIR* dir = ::opendir(folder.path.c_str());
    if (dir == nullptr)
        return {};
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        const bool journal = (beginsWith(name, ".sync_") || beginsWith(name, "._sync_")) &&
                             name.size() > 3 && name.substr(name.size() - 3) == ".db";
        if (!journal)
            continue;
        const std::string path = folder.path + "/" + std::string(name);
        struct stat st {};
        // lstat keeps links out of the scan. Of two journals with the same time the first one read
        // stays, because the comparison is strict.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            (newest.empty() || st.st_mtime > newestTime)) {
            newest = path;
            newestTime = st.st_mtime;
        }
    }
    ::closedir(dir);
    return newest;
}

class NextcloudEvidence final : public FolderEvidence {
public:
    NextcloudEvidence(std::string suffix, bool suffixPlaceholders, ExcludeList excludes,
                      std::optional<SyncJournal> journal)
        : m_suffix(std::move(suffix)),
          m_suffixPlaceholders(suffixPlaceholders),
          m_excludes(std::move(excludes)),
          m_journal(std::move(journal)) {}

    // The partial-download check runs first, so a name such as ".photo.jpg.~1a2b" is reported as
    // the downloading file "photo.jpg" instead of as a hidden client file.
    void apply(std::string_view relativePath, ResourceValues& values) const override {
        if (values.isRegularFile) {
            if (std::string real = nextcloudPartialDownloadName(values.name); !real.empty()) {
                // The client's transfer state, not a hidden file of the user's.
                values.name = std::move(real);
                values.isHidden = false;
                values.isDownloading = true;
                return;
            }
        }
        if (isClientFile(values.name)) {
            values.isExcludedFromSync = true;
            return;
        }
        // With the ".nextcloud" suffix, "report.pdf.nextcloud" is reported as the placeholder
        // "report.pdf". A name that is only the suffix is left alone, because the name must be
        // longer than the suffix.
        if (values.isRegularFile && m_suffixPlaceholders && values.name.size() > m_suffix.size() &&
            values.name.compare(values.name.size() - m_suffix.size(), m_suffix.size(), m_suffix) ==
                0) {
            values.name.resize(values.name.size() - m_suffix.size());
            values.downloadingStatus = DownloadingStatus::notDownloaded();
            return;
        }
        // Conflict naming does not end the checks; such a file can still be excluded or matched in
        // the journal.
        markConflictWhenNamed(values, {"(conflicted copy", "_conflict-"});
        if (m_excludes.isExcluded(relativePath, values.name, values.isDirectory)) {
            values.isExcludedFromSync = true;
            return;
        }
        if (values.isRegularFile && m_journal)
            applyJournal(relativePath, values);
    }

private:
    // A file counts as uploaded only when its journal row has the same size and the same whole
    // second of modification: 1000.7 floors to 1000 and must equal the row's time. A file with no
    // row counts as not uploaded.
    void applyJournal(std::string_view relativePath, ResourceValues& values) const {
        const SyncJournal::Row* row = m_journal->find(relativePath);
        if (row != nullptr && row->type == kVirtualFile) {
            values.downloadingStatus = DownloadingStatus::notDownloaded();
            return;
        }
        if (row != nullptr && row->type == kVirtualFileDownload) {
            values.downloadingStatus = DownloadingStatus::notDownloaded();
            values.downloadRequested = true;
            return;
        }
        const bool sameAsSynced =
            row != nullptr && values.fileSize == row->size && values.contentModificationDate &&
            static_cast<std::int64_t>(std::floor(
                values.contentModificationDate->secondsSince1970())) == row->modificationTime;
        values.isUploaded = sameAsSynced;
    }

    // Constant after construction.
    const std::string m_suffix;
    const bool m_suffixPlaceholders;
    const ExcludeList m_excludes;
    const std::optional<SyncJournal> m_journal;
};

}  // namespace

// Needs at least five characters and a leading dot, with the last ".~" at index 2 or later,
// followed by one to eight lowercase hex digits. ".a.~1" gives "a"; "..~12" is refused, so the
// returned name is never empty.
std::string nextcloudPartialDownloadName(std::string_view name) {
    if (name.size() < 5 || name.front() != '.')
        return {};
    const std::size_t mark = name.rfind(".~");
    if (mark == std::string_view::npos || mark < 2)
        return {};
    const std::string_view hex = name.substr(mark + 2);
    if (hex.empty() || hex.size() > 8)
        return {};
    for (const char c : hex) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return {};
    }
    return std::string(name.substr(1, mark - 1));
}

std::string NextcloudClient::name() const {
    return m_brand == Brand::nextcloud ? "Nextcloud" : "ownCloud";
}

std::string NextcloudClient::folderName() const {
    return name();
}

std::vector<ClientFolder> NextcloudClient::foldersOfConfig(std::string_view text,
                                                           const std::string& home) const {
    // Configuration versions above these per-brand bounds are ignored as a whole (accounts) or per
    // folder.
    const int maxAccountsVersion = m_brand == Brand::nextcloud ? 2 : 13;
    const int maxFolderVersion = m_brand == Brand::nextcloud ? 3 : 13;
    const auto settings = parseQtSettings(text);
    if (!settings)
        return {};
    const auto version = settings->find("Accounts/version");
    if (version == settings->end())
        return {};
    const auto accountsVersion = wholeNumber(version->second);
    if (!accountsVersion || *accountsVersion < 1 || *accountsVersion > maxAccountsVersion)
        return {};

    // "0\Folders\1\localPath" -> group "0\Folders\1", field "localPath".
    std::map<std::string, std::map<std::string, std::string>> groups;
    std::vector<std::string> order;
    constexpr std::string_view kSection = "Accounts/";
    // "Accounts/0\Folders\1\localPath" leaves "0\Folders\1\localPath". The three backslashes split
    // it into group "0\Folders\1" and field "localPath". Keys with fewer or more backslashes, or
    // another kind, are skipped.
    for (const auto& [key, value] : *settings) {
        if (!beginsWith(key, kSection))
            continue;
        const std::string_view rest = std::string_view(key).substr(kSection.size());
        const std::size_t first = rest.find('\\');
        if (first == std::string_view::npos)
            continue;
        const std::size_t second = rest.find('\\', first + 1);
        const std::size_t third =
            second == std::string_view::npos ? second : rest.find('\\', second + 1);
        if (third == std::string_view::npos ||
            rest.find('\\', third + 1) != std::string_view::npos) {
            continue;
        }
        const std::string_view kind = rest.substr(first + 1, second - first - 1);
        if (kind != "Folders" && kind != "FoldersWithPlaceholders" && kind != "Multifolders")
            continue;
        const std::string group(rest.substr(0, third));
        // `order` keeps groups in the order the settings first name them, so folders come out in
        // that order rather than sorted.
        if (groups.find(group) == groups.end())
            order.push_back(group);
        groups[group][std::string(rest.substr(third + 1))] = value;
    }

    std::vector<ClientFolder> folders;
    for (const std::string& group : order) {
        const auto& fields = groups[group];
        const auto field = [&fields](const char* name) -> std::optional<std::string> {
            const auto found = fields.find(name);
            if (found == fields.end())
                return std::nullopt;
            return found->second;
        };
        // A folder without a version counts as version 1.
        const auto folderVersion = wholeNumber(field("version").value_or("1"));
        if (!folderVersion || *folderVersion < 1 || *folderVersion > maxFolderVersion)
            continue;
        const std::string mode = field("virtualFilesMode").value_or("off");
        // A folder with an unknown virtual-files mode is skipped entirely, not treated as "off".
        if (mode != "off" && mode != "suffix" && mode != "wincfapi" && mode != "xattr" &&
            mode != "openvfs") {
            continue;
        }
        ClientFolder folder;
        folder.path = expandedFolderPath(field("localPath").value_or(""), home);
        if (folder.path.empty())
            continue;
        // Only the exact text "true" pauses a folder.
        folder.paused = field("paused").value_or("false") == "true";
        folder.suffixPlaceholders = mode == "suffix";
        folder.journalPath = field("journalPath").value_or("");
        if (const auto display = field("displayString"); display && !display->empty()) {
            folder.label = *display;
        } else if (const auto target = field("targetPath")) {
            // Trailing slashes are dropped first, so "/Photos/2023/" gives "2023". A target of "/"
            // gives an empty label.
            std::string remote = *target;
            while (!remote.empty() && remote.back() == '/') remote.pop_back();
            folder.label = remote.substr(remote.find_last_of('/') + 1);
        }
        folders.push_back(std::move(folder));
    }
    return folders;
}

std::vector<ClientFolder> NextcloudClient::folders(const UserFolders& user) const {
    const std::string file = m_brand == Brand::nextcloud ? "nextcloud.cfg" : "owncloud.cfg";
    // The file is looked for at "<configHome>/<brand name>/<brand>.cfg"; without it the client has
    // no folders.
    const auto text = readSmallFile(user.configHome + "/" + folderName() + "/" + file);
    if (!text)
        return {};
    return foldersOfConfig(*text, user.home);
}

std::unique_ptr<FolderEvidence> NextcloudClient::evidence(const ClientFolder& folder,
                                                          const UserFolders& user) const {
    ExcludeList excludes;
    // The system list is read first and the user's list adds to it; a list that cannot be read is
    // skipped.
    for (const std::string& list : {user.systemConfig + "/" + folderName() + "/sync-exclude.lst",
                                    user.configHome + "/" + folderName() + "/sync-exclude.lst"}) {
        if (const auto text = readSmallFile(list))
            excludes.addPatterns(*text);
    }
    std::optional<SyncJournal> journal;
    // Without a journal file the evidence has no journal, and the uploaded and placeholder rows
    // are never applied.
    if (const std::string path = journalPathOf(folder); !path.empty())
        journal = SyncJournal::read(path);
    return std::make_unique<NextcloudEvidence>(
        m_brand == Brand::nextcloud ? ".nextcloud" : ".owncloud", folder.suffixPlaceholders,
        std::move(excludes), std::move(journal));
}

}  // namespace tallowmere::linux_fs

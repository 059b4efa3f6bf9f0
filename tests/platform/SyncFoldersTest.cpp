/*
 * Tests how the Linux side finds the folders that desktop sync clients keep, and how it reads each
 * client's traces to classify files. SyncHome builds a throwaway home from a fixture archive,
 * hand-written client configurations, a fake mount table and exclude lists. It then hands out a
 * SyncFolderCatalog and LinuxFileSystem options that point at them. Detection tests pass the
 * catalog's folders to ICloudScanRootDetector. Evidence tests run ICloudDriveScanner over the
 * detected roots and compare every row and every summary count with the expected ones. Journal
 * keeps a SQLite connection in a forked child, and the last tests check SyncJournal reading and
 * remoteKindOf on their own.
 */
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/icloud/ICloudDriveScanner.h"
#include "core/icloud/ICloudScanRootDetector.h"
#include "core/icloud/ICloudScanRootPresenter.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/SyncFolderCatalog.h"
#include "platform/linux/SyncJournal.h"
#include "tests/support/FileTreeSnapshot.h"
#include "tests/support/TemporaryDirectory.h"

namespace tallowmere {
namespace {

using testing::FileTreeSnapshot;
using testing::TemporaryDirectory;
namespace fs = std::filesystem;

// Reason texts the scanner must report word for word. ExpectedRow entries pick one of these for
// each row, and expectRows compares them with each row's reason.
constexpr const char* kLocal = "This file appears local and current.";
constexpr const char* kExcluded = "This item is marked as excluded from iCloud sync.";
constexpr const char* kUpload = "This item may be waiting to upload.";
constexpr const char* kDownload = "This item may be waiting to download.";
constexpr const char* kCloudOnly = "This file may only exist in iCloud.";
constexpr const char* kConflict = "This item reports an iCloud conflict or sync error.";

// Creates any missing parent folders first, so callers can name deep paths directly. The
// ASSERT_TRUE only returns from this helper, not from the calling test, so a failed write is
// reported while the caller carries on.
void writeFile(const fs::path& path, const std::string& contents) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << contents;
    ASSERT_TRUE(out.good()) << path;
}

// Replaces every occurrence of `from`. Each search resumes after the text just inserted, so a
// replacement that itself contains `from` is not matched again. For example, replaced("HOME/HOME",
// "HOME", "/h") matches at 0 and gives "/h/HOME", resumes at 2, matches at 3 and gives "/h//h",
// then resumes at 5 and finds nothing.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// A Nextcloud configuration as the client writes it: folder 1 keeps placeholders with a
// suffix, folder 2 is paused.
const std::string kNextcloudConfig = R"([General]
clientVersion=3.7.3git (build 20230417)
optionalServerNotifications=true

[Accounts]
0\Folders\1\ignoreHiddenFiles=false
0\Folders\1\journalPath=.sync_0123456789ab.db
0\Folders\1\localPath=HOME/Nextcloud/
0\Folders\1\paused=false
0\Folders\1\targetPath=/
0\Folders\1\version=2
0\Folders\1\virtualFilesMode=suffix
0\Folders\2\ignoreHiddenFiles=false
0\Folders\2\journalPath=.sync_fedcba987654.db
0\Folders\2\localPath="HOME/Work Files/"
0\Folders\2\paused=true
0\Folders\2\targetPath=/Work
0\Folders\2\version=2
0\Folders\2\virtualFilesMode=off
0\dav_user=ann
0\url=http://127.0.0.1:8080
0\version=1
version=2
)";

// Folder keys here are not plain numbers as in the Nextcloud configuration. The first test still
// expects one folder from this configuration, labelled Personal, and the malformed cases expect
// none once its virtualFilesMode takes an unexpected value.
const std::string kOwnCloudConfig = R"([Accounts]
0\Folders\3f1c\davUrl=http://127.0.0.1:9200/dav/spaces/1
0\Folders\3f1c\displayString=Personal
0\Folders\3f1c\localPath=HOME/ownCloud/Personal/
0\Folders\3f1c\paused=false
0\Folders\3f1c\targetPath=/
0\Folders\3f1c\version=13
0\Folders\3f1c\virtualFilesMode=off
0\version=13
version=13
)";

// The first test expects one folder labelled Personal from the path under "personal". The
// malformed cases expect no folder when the top level is an array or when the path is a number.
const std::string kDropboxInfo =
    R"({"personal": {"path": "HOME/Dropbox", "host": 4242, "is_team": false, "subscription_type": "Basic"}})";

// The folder's line last: a line format cut between two lines is a shorter configuration
// that is just as valid, so only a cut into the folder's line itself can be told.
const std::string kOneDriveConfig =
    "# Configuration for OneDrive Linux Client\n"
    "skip_dotfiles = \"false\"\n"
    "sync_dir = \"~/Work/OneDrive\"\n";

// Nextcloud's own journal table and a table the client writes besides it.
constexpr const char* kJournalSchema =
    "CREATE TABLE metadata(phash INTEGER(8), pathlen INTEGER, path VARCHAR(4096), inode INTEGER,"
    " uid INTEGER, gid INTEGER, mode INTEGER, modtime INTEGER(8), type INTEGER, md5 VARCHAR(32),"
    " fileid VARCHAR(128), remotePerm VARCHAR(128), filesize BIGINT, ignoredChildrenRemote INT,"
    " contentChecksum TEXT, contentChecksumTypeId INTEGER, e2eMangledName TEXT,"
    " isE2eEncrypted INTEGER, PRIMARY KEY(phash));"
    "CREATE TABLE version(major INTEGER(8), minor INTEGER(8), patch INTEGER(8),"
    " custom VARCHAR(256));";

// A connection to a journal, as the client holds it: in a process of its own, as SQLite
// shares one connection's shared-memory index with every other connection of the same
// process.
class Journal {
public:
    // Forks a child that owns the SQLite connection and answers requests over two pipes. Each
    // request is a 32-bit length in host byte order followed by that many SQL bytes, and each
    // reply is one int result code. The child never returns from serve, so only the parent runs
    // the lines after the if. The schema is created through the child's connection, so the tables
    // exist in whichever journal mode that connection chose.
    Journal(const fs::path& path, bool writeAheadLog) {
        int toChild[2];
        int fromChild[2];
        EXPECT_EQ(::pipe(toChild), 0);
        EXPECT_EQ(::pipe(fromChild), 0);
        m_pid = ::fork();
        // Each side closes the pipe ends it does not use. Without this, closing m_to in the
        // destructor would not give the child end-of-file, because the child would still hold a
        // write end itself.
        if (m_pid == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            serve(path, writeAheadLog, toChild[0], fromChild[1]);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_to = toChild[1];
        m_from = fromChild[0];
        EXPECT_EQ(exec(kJournalSchema), SQLITE_OK);
    }
    // Closing m_to first makes the child's next read fail, so it leaves its loop, closes the
    // database and exits. Only then can waitpid return. Waiting before closing would block for
    // ever.
    ~Journal() {
        ::close(m_to);
        ::close(m_from);
        ::waitpid(m_pid, nullptr, 0);
    }

    // The result code of running `sql` in the client's connection.
    int exec(const std::string& sql) {
        // Sends the length first so the child knows how many bytes to read. A short write or a
        // short read of the reply gives -1, which is not a SQLite result code, so callers that
        // compare with SQLITE_OK see a failure.
        const auto size = static_cast<std::uint32_t>(sql.size());
        if (::write(m_to, &size, sizeof size) != sizeof size ||
            ::write(m_to, sql.data(), sql.size()) != static_cast<ssize_t>(sql.size())) {
            return -1;
        }
        int rc = -1;
        if (::read(m_from, &rc, sizeof rc) != sizeof rc)
            return -1;
        return rc;
    }
    // The row the client keeps for a file it synced: as the file is now, or with another size.
    void addRow(const fs::path& file, const std::string& relative, std::int64_t sizeDelta = 0) {
        // Takes the size and modification time from the file on disk, so the row matches the file
        // unless sizeDelta shifts the size. For example, "edited since" is 12 bytes, and a delta
        // of -3 stores 9.
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0) << file;
        addRow(relative, st.st_size + sizeDelta, st.st_mtime, 0);
    }
    // phash, the primary key, comes from hashing the relative path. Adding the same path twice
    // therefore repeats the key, the INSERT fails, and the ASSERT_EQ stops the caller. The path is
    // spliced into the SQL unescaped, so the test paths contain no quote marks.
    void addRow(const std::string& relative, std::int64_t size, std::int64_t modtime, int type) {
        std::ostringstream sql;
        sql << "INSERT INTO metadata(phash, pathlen, path, modtime, type, filesize) VALUES("
            << std::hash<std::string>()(relative) % 1000000007 << ", " << relative.size() << ", '"
            << relative << "', " << modtime << ", " << type << ", " << size << ");";
        ASSERT_EQ(exec(sql.str()), SQLITE_OK);
    }

private:
    // Runs in the child only. A busy timeout of zero makes any statement that meets a lock return
    // SQLITE_BUSY at once instead of waiting, so a lock held by the scanner shows up as a failed
    // result straight away.
    [[noreturn]] static void serve(const fs::path& path, bool writeAheadLog, int in, int out) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_busy_timeout(db, 0);
        if (writeAheadLog) {
            // Rows stay in the log until the client checkpoints, which it has not done yet.
            sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;", nullptr,
                         nullptr, nullptr);
        }
        // Serves one request at a time until the parent closes its pipe or a read or write comes
        // up short.
        for (;;) {
            std::uint32_t size = 0;
            if (::read(in, &size, sizeof size) != sizeof size)
                break;
            std::string sql(size, '\0');
            if (::read(in, sql.data(), size) != static_cast<ssize_t>(size))
                break;
            // sqlite3_exec runs every semicolon-separated statement in the text, so the two CREATE
            // TABLE statements of the schema, or a whole BEGIN…COMMIT, count as one request. Its
            // result is SQLITE_OK or the code of the first statement that failed.
            const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
            if (::write(out, &rc, sizeof rc) != sizeof rc)
                break;
        }
        // _exit skips atexit handlers and static destructors. Without it, the child would carry on
        // into the rest of the test binary as a second copy of the test run.
        sqlite3_close(db);
        ::_exit(0);
    }

    // Child process id, reaped in the destructor.
    pid_t m_pid = -1;
    // Write end of the pipe into the child. Closing it is the child's signal to stop.
    int m_to = -1;
    // Read end of the pipe that carries result codes back from the child.
    int m_from = -1;
};

// One row a scan must produce. path is relative to the home folder with no leading slash, which is
// the same key expectRows builds from each result's path.
struct ExpectedRow {
    std::string path;  // below the home folder
    std::string displayName;
    ICloudFileState state;
    const char* reason;
};

// A home folder with every client's configuration and a folder of each, from the archive the
// real Syncthing made and the other clients' formats.
class SyncHome {
public:
    // The archive is unpacked with tar through the shell. Both paths sit in single quotes, so a
    // temporary path with spaces still works. The tests expect the archive to supply the Syncthing
    // configuration and its Sync and Camera folders, because nothing else here creates them. All
    // folders named in the written configurations are created empty, so each configured path
    // exists.
    SyncHome() {
        fs::create_directories(m_home);
        const std::string command = std::string("tar -xzf '") + TALLOWMERE_FIXTURE_DIR +
                                    "/syncthing-home.tar.gz' -C '" + m_home.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        writeConfig(".config/Nextcloud/nextcloud.cfg", kNextcloudConfig);
        writeConfig(".config/ownCloud/owncloud.cfg", kOwnCloudConfig);
        writeConfig(".dropbox/info.json", kDropboxInfo);
        writeConfig(".config/onedrive/config", kOneDriveConfig);
        fs::create_directories(m_home / "Nextcloud");
        fs::create_directories(m_home / "Work Files");
        fs::create_directories(m_home / "ownCloud" / "Personal");
        fs::create_directories(m_home / "Dropbox");
        fs::create_directories(m_home / "Work" / "OneDrive");
        fs::create_directories(m_home / "MEGA");
        fs::create_directories(m_home / "Cloud");
        fs::create_directories(m_home / "Desktop");
        fs::create_directories(m_home / "Documents");
        // The rclone mount the real rclone made, at ~/Cloud, beside the system's own mounts
        // and a network share and a cloud mount elsewhere.
        std::ifstream rclone(std::string(TALLOWMERE_FIXTURE_DIR) + "/rclone-mountinfo.txt");
        std::string rcloneLine;
        std::getline(rclone, rcloneLine);
        // The fixture's first line must be a fuse.rclone mount, which the catalog later reports as
        // the rclone folder at ~/Cloud.
        EXPECT_NE(rcloneLine.find("fuse.rclone"), std::string::npos);
        // Each mount-table line follows the kernel's mountinfo layout: ids, device, root, mount
        // point and options, then "-", the file-system type and the source. The table holds the
        // root file system, the rclone line with HOME replaced, an nfs4 share at ~/Server and an
        // rclone mount at /mnt/drive. Only ~/Cloud appears among the expected folders.
        writeFile(m_temp / "mountinfo",
                  "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n" +
                      replaced(rcloneLine, "HOME", m_home.string()) + "\n" + "47 22 0:50 / " +
                      m_home.string() + "/Server rw - nfs4 server:/export rw\n" +
                      "48 22 0:51 / /mnt/drive rw - fuse.rclone gdrive: rw\n");
        // A system-wide exclude list, kept under the temporary etc folder that catalog() points
        // systemConfig at. Its "*~" pattern is what the Nextcloud test relies on to exclude
        // draft.txt~.
        writeFile(m_temp / "etc" / "Nextcloud" / "sync-exclude.lst",
                  "# fixed global exclude patterns\n*~\n]*.~*\n.*.sw?\n]Icon\\r*\n");
        // The user's own list. "*.key" excludes secret.key at any depth. The leading slash in
        // "/private/" anchors it to the folder root, so Nextcloud/private is excluded but
        // Nextcloud/sub/private/plans.txt is not.
        writeConfig(".config/Nextcloud/sync-exclude.lst", "*.key\n/private/\n");
    }

    // Every configuration goes through here, so "HOME" in its text becomes the real temporary home
    // before the file is written.
    void writeConfig(const std::string& relative, const std::string& text) {
        writeFile(m_home / relative, replaced(text, "HOME", m_home.string()));
    }

    // Builds a new catalog on each call. The environment lookup answers nothing, so every location
    // comes from the home path alone, and systemConfig and mountInfo are replaced with the
    // temporary copies. The second test holds one catalog while it rewrites files, and its counts
    // change, so syncFolders rereads the configuration on each call.
    std::shared_ptr<linux_fs::SyncFolderCatalog> catalog() const {
        linux_fs::UserFolders user = linux_fs::SyncFolderCatalog::userFolders(
            m_home.string(), [](const char*) { return std::nullopt; });
        user.systemConfig = (m_temp / "etc").string();
        user.mountInfo = (m_temp / "mountinfo").string();
        return std::make_shared<linux_fs::SyncFolderCatalog>(
            user, linux_fs::SyncFolderCatalog::knownClients());
    }

    // The environment answers HOME only. syncFolders gives the file system its own catalog, which
    // it uses to read client traces for single items and during scans.
    LinuxFileSystem::Options options() const {
        LinuxFileSystem::Options options;
        const std::string home = m_home.string();
        options.environment = [home](const char* name) -> std::optional<std::string> {
            if (std::string(name) == "HOME")
                return home;
            return std::nullopt;
        };
        options.syncFolders = catalog();
        return options;
    }

    const fs::path& home() const { return m_home; }

private:
    // Declared before m_home, whose initializer uses m_temp.path(). Members are built in
    // declaration order, so this order is required.
    TemporaryDirectory m_temp;
    fs::path m_home = m_temp.path() / "home";
};

// ---------------------------------------------------------------- finding the folders

TEST(SyncFolderDetectionTest, EachClientsFoldersBecomeRootsInOrder) {
    // The expected SyncFolder list fixes both the membership and the order: clients in catalog
    // order, and each client's folders in the order of its configuration.
    SyncHome home;
    const std::string h = home.home().string();
    const LinuxFileSystem fileSystem(home.options());
    const auto catalog = home.catalog();

    EXPECT_EQ(catalog->syncFolders(), (std::vector<SyncFolder>{
                                          {h + "/Nextcloud", "Nextcloud", ""},
                                          {h + "/Work Files", "Nextcloud", "Work"},
                                          {h + "/ownCloud/Personal", "ownCloud", "Personal"},
                                          {h + "/Sync", "Syncthing", "Default Folder"},
                                          {h + "/Camera", "Syncthing", "Photos"},
                                          {h + "/Dropbox", "Dropbox", "Personal"},
                                          {h + "/Work/OneDrive", "OneDrive", ""},
                                          {h + "/MEGA", "MEGA", ""},
                                          {h + "/Cloud", "rclone", "Cloud"},
                                      }));

    const SystemClock clock;
    const auto roots =
        ICloudScanRootDetector::detectDefaultRoots(fileSystem, clock, catalog->syncFolders());
    std::vector<std::string> seen;
    for (const ICloudScanRoot& root : roots) {
        EXPECT_TRUE(root.isDetected);
        EXPECT_TRUE(root.isSelected);
        // Removing h.size() characters keeps the leading slash, so each entry begins "/Nextcloud"
        // and so on.
        seen.push_back(root.path.substr(h.size()) + " | " + root.displayName + " | " +
                       std::string(rawValue(root.kind)) + " | " +
                       ICloudScanRootPresenter::detailLabel(root, h));
    }
    // Local Desktop and Documents are not synced; nothing of the other operating system's
    // cloud folder is here.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "/Nextcloud | Nextcloud: Nextcloud | syncFolder | Synced by Nextcloud",
                        "/Work Files | Nextcloud: Work | syncFolder | Synced by Nextcloud",
                        "/ownCloud/Personal | ownCloud | syncFolder | Synced by ownCloud",
                        "/Sync | Syncthing: Default Folder | syncFolder | Synced by Syncthing",
                        "/Camera | Syncthing: Photos | syncFolder | Synced by Syncthing",
                        "/Dropbox | Dropbox | syncFolder | Synced by Dropbox",
                        "/Work/OneDrive | OneDrive | syncFolder | Synced by OneDrive",
                        "/MEGA | MEGA | syncFolder | Synced by MEGA",
                        "/Cloud | rclone | syncFolder | Synced by rclone",
                    }));

    // A client that syncs the home Documents folder's parent makes it a synced item.
    home.writeConfig(".dropbox/info.json", R"({"personal": {"path": "HOME"}})");
    // The catalog rereads the rewritten Dropbox file, so the home folder itself is now synced. The
    // detector then adds Desktop and Documents as the last two roots.
    const auto again =
        ICloudScanRootDetector::detectDefaultRoots(fileSystem, clock, catalog->syncFolders());
    // Checked first so that again.size() - 2 cannot wrap below zero.
    ASSERT_GE(again.size(), 2u);
    EXPECT_EQ(again[again.size() - 2].path, h + "/Desktop");
    EXPECT_EQ(again[again.size() - 2].kind, ICloudScanRootKind::desktop);
    EXPECT_EQ(again.back().path, h + "/Documents");
    EXPECT_EQ(ICloudScanRootPresenter::displayName(again.back(), h), "Local Documents");
}

// A configuration cut short anywhere in its content gives no folder, and never a crash.
TEST(SyncFolderDetectionTest, TruncatedAndMalformedConfigurationsGiveNoFolders) {
    SyncHome home;
    const std::string h = home.home().string();
    // The Syncthing configuration comes from the archive, so its text is read back to be cut and
    // altered like the others.
    std::ifstream syncthing(home.home() / ".config/syncthing/config.xml");
    std::stringstream syncthingText;
    syncthingText << syncthing.rdbuf();
    struct Config {
        std::string file;
        std::string text;
        std::string client;
    };
    const std::vector<Config> configs = {
        {".config/Nextcloud/nextcloud.cfg", replaced(kNextcloudConfig, "HOME", h), "Nextcloud"},
        {".config/ownCloud/owncloud.cfg", replaced(kOwnCloudConfig, "HOME", h), "ownCloud"},
        {".config/syncthing/config.xml", syncthingText.str(), "Syncthing"},
        {".dropbox/info.json", replaced(kDropboxInfo, "HOME", h), "Dropbox"},
        {".config/onedrive/config", kOneDriveConfig, "OneDrive"},
    };
    const auto catalog = home.catalog();
    // Without the traces: the roots come from the catalog's folders alone.
    LinuxFileSystem::Options options = home.options();
    options.syncFolders = nullptr;
    const LinuxFileSystem fileSystem(options);
    const SystemClock clock;
    // The roots detected for the client's folders.
    const auto countOf = [&](const std::string& client) {
        int count = 0;
        for (const ICloudScanRoot& root : ICloudScanRootDetector::detectDefaultRoots(
                 fileSystem, clock, catalog->syncFolders())) {
            count += root.displayName.rfind(client, 0) == 0;
        }
        return count;
    };
    for (const Config& config : configs) {
        SCOPED_TRACE(config.file);
        ASSERT_GT(countOf(config.client), 0);
        // Trailing whitespace is dropped first, because cutting only the final newline would leave
        // the whole content. Every prefix from empty up to one character short is tried. For the
        // OneDrive file, the last cut removes only the closing quote of sync_dir, and that must
        // still give no folder.
        std::size_t end = config.text.size();
        while (end > 0 && std::isspace(static_cast<unsigned char>(config.text[end - 1]))) --end;
        for (std::size_t cut = 0; cut < end; ++cut) {
            // A new file each time: truncating one in place waits for the disk.
            fs::remove(home.home() / config.file);
            writeFile(home.home() / config.file, config.text.substr(0, cut));
            ASSERT_EQ(countOf(config.client), 0) << "cut at " << cut;
        }
        // Restores the full text, so the next client's checks and the malformed cases start from
        // valid files.
        writeFile(home.home() / config.file, config.text);
        ASSERT_GT(countOf(config.client), 0);
    }

    // Each case overwrites the same file as the one before it, so only one alteration is in force
    // at a time. Every text goes through writeConfig, which replaces HOME in the Nextcloud and
    // ownCloud cases.
    const std::vector<Config> malformed = {
        {".config/Nextcloud/nextcloud.cfg",
         replaced(kNextcloudConfig, "\nversion=2", "\nversion=3"), "Nextcloud"},
        {".config/Nextcloud/nextcloud.cfg",
         replaced(kNextcloudConfig, "version=2\n0\\Folders\\1\\virtualFilesMode=suffix",
                  "version=9\n0\\Folders\\1\\virtualFilesMode=suffix"),
         "first folder"},
        {".config/Nextcloud/nextcloud.cfg",
         replaced(kNextcloudConfig, "\n[Accounts]", "\n[Accounts"), "Nextcloud"},
        {".config/ownCloud/owncloud.cfg", replaced(kOwnCloudConfig, "=off", "=cloudmagic"),
         "ownCloud"},
        {".config/syncthing/config.xml",
         replaced(syncthingText.str(), "version=\"36\"", "version=\"99\""), "Syncthing"},
        {".config/syncthing/config.xml", replaced(syncthingText.str(), "</gui>", "</guy>"),
         "Syncthing"},
        {".config/syncthing/config.xml", std::string(4096, '\xff'), "Syncthing"},
        {".dropbox/info.json", "[\"" + h + "/Dropbox\"]", "Dropbox"},
        {".dropbox/info.json", R"({"personal": {"path": 7}})", "Dropbox"},
        {".config/onedrive/config", "sync_dir = \"~/Work/OneDrive\n", "OneDrive"},
        {".config/onedrive/config", std::string("\0\0\0", 3), "OneDrive"},
    };
    for (const Config& config : malformed) {
        SCOPED_TRACE(config.file + " " + config.client);
        home.writeConfig(config.file, config.text);
        // Here only folder 1's own version line was altered. Folder 2 must survive, so one
        // Nextcloud root remains, and the catalog's first folder becomes Work Files.
        if (config.client == "first folder") {
            const auto folders = catalog->syncFolders();
            EXPECT_EQ(countOf("Nextcloud"), 1);
            EXPECT_EQ(folders.front().path, h + "/Work Files");
        } else {
            EXPECT_EQ(countOf(config.client), 0);
        }
    }
    // Every configuration gone: nothing but the folders found without one.
    fs::remove_all(home.home() / ".config");
    fs::remove_all(home.home() / ".dropbox");
    for (const SyncFolder& folder : catalog->syncFolders())
        EXPECT_TRUE(folder.clientName == "MEGA" || folder.clientName == "rclone")
            << folder.clientName;
}

// ---------------------------------------------------------------- reading their traces

class SyncEvidenceTest : public ::testing::Test {
protected:
    // m_home is declared before m_fileSystem, so it is fully built when its options are read here.
    SyncEvidenceTest() : m_fileSystem(m_home.options()) {}

    fs::path at(const std::string& relative) const { return m_home.home() / relative; }

    void file(const std::string& relative, const std::string& contents = "data") {
        writeFile(at(relative), contents);
    }

    // Detects roots from a fresh catalog on each call, then runs one manual scan over them. The
    // handler receives progress snapshots while the scan runs.
    SafetyScanResult scan(ICloudDriveScanner::ProgressHandler handler = {}) {
        const SystemClock clock;
        const auto roots = ICloudScanRootDetector::detectDefaultRoots(
            m_fileSystem, clock, m_home.catalog()->syncFolders());
        ICloudDriveScanner scanner(m_fileSystem);
        scanner.setProgressHandler(std::move(handler));
        return scanner.runScan(ScanTrigger::manual, roots);
    }

    // Keys each result by its path below home, dropping the slash as well. Each expected row is
    // counted into a separate summary, checked and removed, so any row left at the end was not
    // expected. A missing row stops this helper through ASSERT_NE, and the summary checks are then
    // skipped.
    void expectRows(const SafetyScanResult& result, const std::vector<ExpectedRow>& expected) {
        std::map<std::string, const ICloudFileScanResult*> rows;
        for (const auto& row : result.iCloudFileResults)
            rows[row.path.substr(m_home.home().string().size() + 1)] = &row;
        ICloudDriveScanSummary counts;
        for (const ExpectedRow& e : expected) {
            SCOPED_TRACE(e.path);
            counts.count(e.state);
            const auto found = rows.find(e.path);
            ASSERT_NE(found, rows.end());
            EXPECT_EQ(found->second->displayName, e.displayName);
            EXPECT_EQ(found->second->state, e.state);
            EXPECT_EQ(found->second->reason, e.reason);
            rows.erase(found);
        }
        for (const auto& [path, row] : rows) ADD_FAILURE() << "unexpected row " << path;
        // The scanner's totals must equal the totals counted from the expected rows alone, and no
        // item may end up unknown.
        const ICloudDriveScanSummary& summary = *result.iCloudSummary;
        EXPECT_EQ(summary.scannedItemCount, counts.scannedItemCount);
        EXPECT_EQ(summary.localCurrentCount, counts.localCurrentCount);
        EXPECT_EQ(summary.cloudOnlyCount, counts.cloudOnlyCount);
        EXPECT_EQ(summary.waitingToUploadCount, counts.waitingToUploadCount);
        EXPECT_EQ(summary.waitingToDownloadCount, counts.waitingToDownloadCount);
        EXPECT_EQ(summary.possibleSyncIssueCount, counts.possibleSyncIssueCount);
        EXPECT_EQ(summary.excludedCount, counts.excludedCount);
        EXPECT_EQ(summary.unknownCount, 0);
    }

    SyncHome m_home;
    LinuxFileSystem m_fileSystem;
};

TEST_F(SyncEvidenceTest, SyncthingFolderIgnoreRulesTemporariesAndConflicts) {
    // Pattern checks, in order. "!keep.log" comes before "*.log" and keeps keep.log. "/cache" is
    // anchored, so only Sync/cache is excluded. "(?i)" makes "thumbs.db" match THUMBS.DB.
    // "a?c.txt" matches abc.txt but not abbc.txt. "{x,y}.tmp" matches y.tmp. The include names a
    // file that does not exist, and the scan still gives every row.
    file("Sync/.stignore",
         "// made by hand in the client's format\n"
         "!keep.log\n*.log\n/cache\nbuild/**/out\n(?i)thumbs.db\na?c.txt\n{x,y}.tmp\n"
         "#include more-patterns.txt\n");
    file("Sync/report.pdf");
    file("Sync/.syncthing.draft.docx.tmp");
    file("Sync/plan.sync-conflict-20240101-120000-ABCDEFG.txt");
    file("Sync/debug.log");
    file("Sync/sub/debug.log");
    file("Sync/keep.log");
    file("Sync/cache/x.txt");
    file("Sync/sub/cache/y.txt");
    file("Sync/build/a/b/out");
    file("Sync/THUMBS.DB");
    file("Sync/abc.txt");
    file("Sync/abbc.txt");
    file("Sync/y.tmp");
    file("Sync/.stversions/old.txt");

    // An excluded folder yields one row, and nothing under it gets a row of its own. That is why
    // Sync/cache/x.txt and .stversions/old.txt are absent.
    expectRows(scan(),
               {
                   {"Sync/.stfolder", ".stfolder", ICloudFileState::excluded, kExcluded},
                   {"Sync/.stignore", ".stignore", ICloudFileState::excluded, kExcluded},
                   {"Sync/.stversions", ".stversions", ICloudFileState::excluded, kExcluded},
                   {"Sync/report.pdf", "report.pdf", ICloudFileState::localCurrent, kLocal},
                   // The client's download in progress, shown by the file's real name.
                   {"Sync/.syncthing.draft.docx.tmp", "draft.docx",
                    ICloudFileState::waitingToDownload, kDownload},
                   {"Sync/plan.sync-conflict-20240101-120000-ABCDEFG.txt",
                    "plan.sync-conflict-20240101-120000-ABCDEFG.txt",
                    ICloudFileState::possibleSyncIssue, kConflict},
                   {"Sync/debug.log", "debug.log", ICloudFileState::excluded, kExcluded},
                   {"Sync/sub/debug.log", "debug.log", ICloudFileState::excluded, kExcluded},
                   {"Sync/keep.log", "keep.log", ICloudFileState::localCurrent, kLocal},
                   {"Sync/cache", "cache", ICloudFileState::excluded, kExcluded},
                   {"Sync/sub/cache/y.txt", "y.txt", ICloudFileState::localCurrent, kLocal},
                   {"Sync/build/a/b/out", "out", ICloudFileState::excluded, kExcluded},
                   {"Sync/THUMBS.DB", "THUMBS.DB", ICloudFileState::excluded, kExcluded},
                   {"Sync/abc.txt", "abc.txt", ICloudFileState::excluded, kExcluded},
                   {"Sync/abbc.txt", "abbc.txt", ICloudFileState::localCurrent, kLocal},
                   {"Sync/y.tmp", "y.tmp", ICloudFileState::excluded, kExcluded},
                   {"Camera/.stfolder", ".stfolder", ICloudFileState::excluded, kExcluded},
               });
}

TEST_F(SyncEvidenceTest, NextcloudJournalPlaceholdersTemporariesConflictsAndExcludeLists) {
    file("Nextcloud/synced.txt", "synced");
    file("Nextcloud/edited.txt", "edited since");
    file("Nextcloud/new.txt", "not yet uploaded");
    file("Nextcloud/recent.txt", "synced a moment ago");
    file("Nextcloud/movie.mp4.nextcloud", " ");
    file("Nextcloud/.big.iso.~1f2e3d4c", "part");
    file("Nextcloud/notes (conflicted copy 2024-05-01 101010).txt");
    file("Nextcloud/old_conflict-20240101-101010.txt");
    file("Nextcloud/draft.txt~");
    file("Nextcloud/secret.key");
    file("Nextcloud/private/diary.txt");
    file("Nextcloud/sub/private/plans.txt");
    // Rows that say the client holds a file as a placeholder, or was asked to download it.
    file("Nextcloud/dehydrated.txt", "");
    file("Nextcloud/requested.txt", "");
    file("Work Files/todo.txt", "changed while paused");
    file("Work Files/agenda.txt", "as synced");

    // Folder 2's journal in rollback mode, without a client running.
    {
        // Folder 2's journal is written in rollback mode, and the child closes it at the end of
        // this block. Its scan rows therefore include the database file but no log or index.
        Journal paused(at("Work Files/.sync_fedcba987654.db"), false);
        paused.addRow(at("Work Files/agenda.txt"), "agenda.txt");
        // Stores 5 bytes and an old time, while the file holds 20 bytes, so the paused folder
        // still reports the file as waiting to upload.
        paused.addRow("todo.txt", 5, 1'600'000'000, 0);
    }
    // Folder 1's journal is live: the client holds it open in WAL mode, and the row of
    // recent.txt is only in the log.
    Journal live(at("Nextcloud/.sync_0123456789ab.db"), true);
    live.addRow(at("Nextcloud/synced.txt"), "synced.txt");
    // A stored size 3 bytes short of the file means edited.txt differs from what the client
    // synced.
    live.addRow(at("Nextcloud/edited.txt"), "edited.txt", -3);
    // The expected rows pair this row type with cloudOnly, and the next one with
    // waitingToDownload, even though both files are empty on disk.
    live.addRow("dehydrated.txt", 4096, 1'700'000'000, 4);
    live.addRow("requested.txt", 4096, 1'700'000'000, 5);
    ASSERT_EQ(live.exec("PRAGMA wal_checkpoint(TRUNCATE);"), SQLITE_OK);
    live.addRow(at("Nextcloud/recent.txt"), "recent.txt");
    ASSERT_GT(fs::file_size(at("Nextcloud/.sync_0123456789ab.db-wal")), 0u);

    const std::vector<ExpectedRow> expected = {
        {"Nextcloud/synced.txt", "synced.txt", ICloudFileState::localCurrent, kLocal},
        {"Nextcloud/edited.txt", "edited.txt", ICloudFileState::waitingToUpload, kUpload},
        {"Nextcloud/new.txt", "new.txt", ICloudFileState::waitingToUpload, kUpload},
        {"Nextcloud/recent.txt", "recent.txt", ICloudFileState::localCurrent, kLocal},
        {"Nextcloud/movie.mp4.nextcloud", "movie.mp4", ICloudFileState::cloudOnly, kCloudOnly},
        {"Nextcloud/.big.iso.~1f2e3d4c", "big.iso", ICloudFileState::waitingToDownload, kDownload},
        {"Nextcloud/notes (conflicted copy 2024-05-01 101010).txt",
         "notes (conflicted copy 2024-05-01 101010).txt", ICloudFileState::possibleSyncIssue,
         kConflict},
        {"Nextcloud/old_conflict-20240101-101010.txt", "old_conflict-20240101-101010.txt",
         ICloudFileState::possibleSyncIssue, kConflict},
        // Never uploaded by the client, so excluded rather than waiting.
        {"Nextcloud/draft.txt~", "draft.txt~", ICloudFileState::excluded, kExcluded},
        {"Nextcloud/secret.key", "secret.key", ICloudFileState::excluded, kExcluded},
        {"Nextcloud/private", "private", ICloudFileState::excluded, kExcluded},
        {"Nextcloud/sub/private/plans.txt", "plans.txt", ICloudFileState::waitingToUpload, kUpload},
        {"Nextcloud/dehydrated.txt", "dehydrated.txt", ICloudFileState::cloudOnly, kCloudOnly},
        {"Nextcloud/requested.txt", "requested.txt", ICloudFileState::waitingToDownload, kDownload},
        {"Nextcloud/.sync_0123456789ab.db", ".sync_0123456789ab.db", ICloudFileState::excluded,
         kExcluded},
        {"Nextcloud/.sync_0123456789ab.db-wal", ".sync_0123456789ab.db-wal",
         ICloudFileState::excluded, kExcluded},
        {"Nextcloud/.sync_0123456789ab.db-shm", ".sync_0123456789ab.db-shm",
         ICloudFileState::excluded, kExcluded},
        {"Work Files/todo.txt", "todo.txt", ICloudFileState::waitingToUpload, kUpload},
        {"Work Files/agenda.txt", "agenda.txt", ICloudFileState::localCurrent, kLocal},
        {"Work Files/.sync_fedcba987654.db", ".sync_fedcba987654.db", ICloudFileState::excluded,
         kExcluded},
        {"Sync/.stfolder", ".stfolder", ICloudFileState::excluded, kExcluded},
        {"Camera/.stfolder", ".stfolder", ICloudFileState::excluded, kExcluded},
    };

    // The scan changes nothing: not the tree, not the configuration, not the journal, its
    // log or its shared-memory index, even with no other reader of them.
    const FileTreeSnapshot before = FileTreeSnapshot::of(m_home.home());
    expectRows(scan(), expected);
    EXPECT_EQ(FileTreeSnapshot::of(m_home.home()), before);

    // Nor does it keep the client from writing while it runs.
    int writes = 0;
    int failures = 0;
    // The handler runs inside the scan. On every snapshot taken while a root is being scanned, the
    // live client writes a transaction. BEGIN IMMEDIATE takes the write lock at once, and with a
    // zero busy timeout any lock the scanner held would fail the write straight away.
    const SafetyScanResult during = scan([&](const ScanProgressSnapshot& snapshot) {
        if (!snapshot.isRunning || !snapshot.currentRoot)
            return;
        ++writes;
        if (live.exec("BEGIN IMMEDIATE; INSERT INTO version VALUES(3, 7, 3, 'scan');"
                      " COMMIT;") != SQLITE_OK) {
            ++failures;
        }
    });
    expectRows(during, expected);
    // Nine roots are detected in this home, so at least as many writes are required, which shows
    // that writes happened while roots were being scanned.
    EXPECT_GE(writes, 9);
    EXPECT_EQ(failures, 0);
}

TEST_F(SyncEvidenceTest, DropboxOneDriveAndMegaTraces) {
    // Covers the traces found by name: client state entries, conflict-copy names, backup and
    // temporary names. An excluded folder such as .dropbox.cache or .debris again yields one row
    // and none for its contents.
    file("Dropbox/.dropbox", "{}");
    file("Dropbox/.dropbox.cache/tmp1");
    file("Dropbox/budget (Ann's conflicted copy 2024-02-02).xlsx");
    file("Dropbox/Photo (Case Conflict).jpg");
    file("Dropbox/a (Selective Sync Conflict).txt");
    file("Dropbox/normal.txt");
    file("Work/OneDrive/report-laptop-safeBackup-0001.docx");
    file("Work/OneDrive/movie.partial");
    file("Work/OneDrive/~lock.docx");
    file("Work/OneDrive/Setup.TMP");
    file("Work/OneDrive/normal.txt");
    file("MEGA/.debris/2024-01-01/old.txt");
    file("MEGA/normal.txt");
    file("Cloud/mounted.txt");

    expectRows(
        scan(),
        {
            {"Dropbox/.dropbox", ".dropbox", ICloudFileState::excluded, kExcluded},
            {"Dropbox/.dropbox.cache", ".dropbox.cache", ICloudFileState::excluded, kExcluded},
            {"Dropbox/budget (Ann's conflicted copy 2024-02-02).xlsx",
             "budget (Ann's conflicted copy 2024-02-02).xlsx", ICloudFileState::possibleSyncIssue,
             kConflict},
            {"Dropbox/Photo (Case Conflict).jpg", "Photo (Case Conflict).jpg",
             ICloudFileState::possibleSyncIssue, kConflict},
            {"Dropbox/a (Selective Sync Conflict).txt", "a (Selective Sync Conflict).txt",
             ICloudFileState::possibleSyncIssue, kConflict},
            {"Dropbox/normal.txt", "normal.txt", ICloudFileState::localCurrent, kLocal},
            {"Work/OneDrive/report-laptop-safeBackup-0001.docx",
             "report-laptop-safeBackup-0001.docx", ICloudFileState::possibleSyncIssue, kConflict},
            {"Work/OneDrive/movie.partial", "movie.partial", ICloudFileState::excluded, kExcluded},
            {"Work/OneDrive/~lock.docx", "~lock.docx", ICloudFileState::excluded, kExcluded},
            {"Work/OneDrive/Setup.TMP", "Setup.TMP", ICloudFileState::excluded, kExcluded},
            {"Work/OneDrive/normal.txt", "normal.txt", ICloudFileState::localCurrent, kLocal},
            {"MEGA/.debris", ".debris", ICloudFileState::excluded, kExcluded},
            {"MEGA/normal.txt", "normal.txt", ICloudFileState::localCurrent, kLocal},
            // Not mounted in this test: the folder is a local one.
            {"Cloud/mounted.txt", "mounted.txt", ICloudFileState::localCurrent, kLocal},
            {"Sync/.stfolder", ".stfolder", ICloudFileState::excluded, kExcluded},
            {"Camera/.stfolder", ".stfolder", ICloudFileState::excluded, kExcluded},
        });

    // One item asked about on its own reads the same traces.
    const auto values =
        m_fileSystem.resourceValues(at("Dropbox/Photo (Case Conflict).jpg").string());
    ASSERT_TRUE(values.ok());
    EXPECT_EQ(values->isUbiquitousItem, true);
    EXPECT_EQ(values->hasUnresolvedConflicts, true);
    EXPECT_EQ(values->downloadingStatus, DownloadingStatus::current());
    // Documents lies in no synced folder, so the file system does not say whether it is synced at
    // all, rather than saying false.
    const auto outside = m_fileSystem.resourceValues(at("Documents").string());
    ASSERT_TRUE(outside.ok());
    EXPECT_EQ(outside->isUbiquitousItem, std::nullopt);
}

// A client that stopped without folding its log into the journal leaves the log and its
// index behind; reading them must neither rebuild the index nor fold the log in.
TEST(SyncJournalTest, ALogLeftByAStoppedClientIsReadAndLeftAsItWas) {
    TemporaryDirectory temp;
    const fs::path journal = temp / ".sync_0123456789ab.db";
    // The child opens the journal in WAL mode without automatic checkpoints, writes two rows and
    // exits without closing. This leaves the log and the shared-memory index on disk, and the
    // ASSERTs that follow confirm they exist.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(journal.c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;", nullptr, nullptr,
                     nullptr);
        sqlite3_exec(db, kJournalSchema, nullptr, nullptr, nullptr);
        sqlite3_exec(db,
                     "INSERT INTO metadata(phash, path, modtime, type, filesize)"
                     " VALUES(1, 'a.txt', 1700000000, 0, 12), (2, 'b', 1700000001, 2, 0);",
                     nullptr, nullptr, nullptr);
        ::_exit(0);  // gone without closing, as after a crash
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(fs::exists(fs::path(journal.string() + "-wal")));
    ASSERT_TRUE(fs::exists(fs::path(journal.string() + "-shm")));
    // Taken after the child has gone, so any change that reading makes to the database, its log or
    // its index shows up as a difference.
    const FileTreeSnapshot before = FileTreeSnapshot::of(temp.path());

    const auto read = linux_fs::SyncJournal::read(journal.string());

    ASSERT_TRUE(read);
    // Both rows exist only in the log, because checkpoints were off, so a reader that ignored the
    // log would not find them.
    EXPECT_EQ(read->size(), 2u);
    const auto* row = read->find("a.txt");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->modificationTime, 1'700'000'000);
    EXPECT_EQ(row->size, 12);
    EXPECT_EQ(read->find("missing"), nullptr);
    EXPECT_EQ(FileTreeSnapshot::of(temp.path()), before);

    // Closed cleanly, a journal in WAL mode has no log: reading it must not make one.
    const fs::path closed = temp / "closed.db";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(closed.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr);
        sqlite3_exec(db, kJournalSchema, nullptr, nullptr, nullptr);
        sqlite3_exec(db,
                     "INSERT INTO metadata(phash, path, modtime, type, filesize)"
                     " VALUES(1, 'c.txt', 1700000000, 0, 3);",
                     nullptr, nullptr, nullptr);
        // Closing the last connection to a WAL database checkpoints the log and deletes it, so
        // only closed.db remains.
        sqlite3_close(db);
    }
    const FileTreeSnapshot beforeClosed = FileTreeSnapshot::of(temp.path());
    const auto closedRows = linux_fs::SyncJournal::read(closed.string());
    ASSERT_TRUE(closedRows);
    EXPECT_NE(closedRows->find("c.txt"), nullptr);
    EXPECT_EQ(FileTreeSnapshot::of(temp.path()), beforeClosed);

    // A journal that is not one gives no evidence.
    writeFile(temp / "broken.db", "not a database at all");
    EXPECT_FALSE(linux_fs::SyncJournal::read((temp / "broken.db").string()));
    EXPECT_FALSE(linux_fs::SyncJournal::read((temp / "missing.db").string()));
    EXPECT_FALSE(fs::exists(temp / "missing.db"));
}

// ---------------------------------------------------------------- cloud mounts

TEST(CloudMountTest, KindsOfRemoteFileSystems) {
    using linux_fs::RemoteKind;
    // type is the mount's file-system type. below is the path under the mount, which decides the
    // kind when one type serves several remotes.
    struct Case {
        const char* type;
        const char* below;
        RemoteKind kind;
    };
    // Block devices and encrypted local file systems count as local. An unknown fuse type still
    // counts as some kind of remote.
    const std::vector<Case> cases = {
        {"fuse.rclone", "", RemoteKind::cloudMount},
        {"fuse.pCloudFS", "", RemoteKind::cloudMount},
        {"fuse.onedriver", "", RemoteKind::cloudMount},
        {"davfs", "", RemoteKind::cloudMount},
        {"fuse.gvfsd-fuse", "google-drive:host=gmail.com,user=ann/Doc.pdf", RemoteKind::cloudMount},
        {"fuse.gvfsd-fuse", "smb-share:server=nas,share=media/a.mkv", RemoteKind::networkShare},
        {"fuse.gvfsd-fuse", "mtp:host=Phone/DCIM", RemoteKind::otherRemote},
        {"fuse.kio-fuse", "gdrive/ann/Doc.pdf", RemoteKind::cloudMount},
        {"nfs4", "", RemoteKind::networkShare},
        {"cifs", "", RemoteKind::networkShare},
        {"fuse.sshfs", "", RemoteKind::networkShare},
        {"fuseblk", "", RemoteKind::none},
        {"fuse.gocryptfs", "", RemoteKind::none},
        {"fuse.something", "", RemoteKind::otherRemote},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.below);
        EXPECT_EQ(linux_fs::remoteKindOf(c.type, c.below), c.kind);
    }
}

}  // namespace
}  // namespace tallowmere

/*
 * Times two scans of a generated 49,000-file tree against find, and reports the peak resident
 * memory of one scan. Each bench builds its tree in a scratch folder with makeFolder, makeFile and
 * fillGroups, and throws if the file count is off. It then hands a scanOnce closure and a find
 * command line to bestTimes, which keeps the fastest of three rounds of each. scanOnce throws
 * unless the scan completed and recorded every file, so a time is only printed for a complete
 * scan. The second bench also writes Syncthing and Nextcloud configuration, an ignore file and a
 * Nextcloud journal, so the scanner finds its two roots through a sync-folder catalog.
 */
#include "bench/ScanBench.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "bench/BenchSupport.h"
#include "core/icloud/ICloudDriveScanner.h"
#include "core/icloud/ICloudScanRootDetector.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/SyncFolderCatalog.h"

namespace tallowmere::bench {
namespace {

constexpr int kGroups = 25;
constexpr int kFoldersPerGroup = 39;  // 25 + 25 * 39 = 1,000 folders
constexpr int kFilesPerFolder = 49;   // in every folder: 49,000 files
// 25 × (1 + 39) × 49 = 49,000; makeTree and runSyncFolderScanBench both throw if fillGroups made
// any other count.
constexpr int kFiles = kGroups * (1 + kFoldersPerGroup) * kFilesPerFolder;
// Timed rounds per contender after the untimed one; only the minimum is reported.
constexpr int kRounds = 3;

// Mode 0755 before the umask; an existing folder is an error too, so every tree has to be built in
// a new scratch folder.
void makeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) != 0)
        throw std::runtime_error("cannot create " + path);
}

// Writes `size` bytes of 'x' in a single write call; a short write counts as failure and is not
// retried.
void makeFile(const std::string& path, std::size_t size) {
    static const std::string kData(4096, 'x');
    // O_EXCL turns a name clash into an error instead of overwriting, which would leave fewer
    // distinct files than kFiles.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path);
    const bool written = ::write(fd, kData.data(), size) == static_cast<ssize_t>(size);
    ::close(fd);
    if (!written)
        throw std::runtime_error("cannot write " + path);
}

// Project folders `firstGroup` up to (not including) `endGroup` of the tree in `top`: files
// of a few hundred bytes to a few KiB, named like documents. `made` counts the files.
void fillGroups(const std::string& top, int firstGroup, int endGroup, int& made) {
    const char* extensions[] = {".pdf", ".jpg", ".docx", ".txt", ".png", ".md", ".mov"};
    // `made` is the file number, the extension index and the size seed at once, and it keeps
    // counting across groups and calls, so names stay unique over both sync folders. Example: made
    // = 10 gives "Document 10.txt" (10 % 7 = 3) of 200 + 10 = 210 bytes.
    auto fill = [&](const std::string& folder) {
        makeFolder(folder);
        for (int i = 0; i < kFilesPerFolder; ++i, ++made) {
            makeFile(folder + "/Document " + std::to_string(made) + extensions[made % 7],
                     static_cast<std::size_t>(200 + made % 3900));
        }
    };
    // The project folder is filled before its Drafts subfolders, which sit inside it, so each
    // group is two levels deep below `top`.
    for (int g = firstGroup; g < endGroup; ++g) {
        const std::string group = top + "/Project " + std::to_string(g);
        fill(group);
        for (int f = 0; f < kFoldersPerGroup; ++f) fill(group + "/Drafts " + std::to_string(f));
    }
}

// Returns the tree's top folder under `scratch`; throws if that folder already exists or the count
// differs from kFiles.
std::string makeTree(const std::filesystem::path& scratch) {
    const std::string top = (scratch / "tree").string();
    makeFolder(top);
    int made = 0;
    fillGroups(top, 0, kGroups, made);
    if (made != kFiles)
        throw std::runtime_error("the tree has the wrong number of files");
    return top;
}

// The best of a few rounds of our scan and of find, each after one round that brings the
// tree's metadata into memory, so that both walk a tree whose metadata is in memory.
template <typename Scan>
std::pair<double, double> bestTimes(const Scan& scanOnce, const std::vector<std::string>& find) {
    scanOnce();
    runProgram(find, "/dev/null");
    // A start value of 1e9 seconds is undercut by any real timing.
    double ours = 1e9;
    double peer = 1e9;
    // Our scan and find alternate within each round, so a slow moment of the machine tends to
    // weigh on both.
    for (int round = 0; round < kRounds; ++round) {
        ours = std::min(ours, secondsOf(scanOnce));
        peer = std::min(peer, secondsOf([&] { runProgram(find, "/dev/null"); }));
    }
    return {ours, peer};
}

// Starts the peak resident memory afresh from the current resident size; false when the
// kernel does not offer that.
bool resetPeakMemory() {
    // Writing 5 to clear_refs asks the Linux kernel to reset VmHWM to the current resident size;
    // where that is refused the stream fails, and good() reports it.
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return out.good();
}

// Peak resident memory of this process since the last reset, in KiB.
long peakMemoryKiB() {
    // VmHWM is given in kB, as in "VmHWM:    123456 kB"; std::stol skips the leading blanks and
    // stops at the space before the unit.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    // Fallback when there is no VmHWM line: ru_maxrss, in KiB on Linux, covers the process's whole
    // life, tree building included.
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

void runScanBench() {
    // ScratchFolder holds the scratch directory for the whole bench; every path below lives under
    // it.
    const ScratchFolder scratch("tallowmere-bench-tree");
    const std::string tree = makeTree(scratch.path());

    const LinuxFileSystem fileSystem;
    ICloudDriveScanner scanner(fileSystem);
    ICloudScanRoot root;
    root.id = Uuid::random();
    root.path = tree;
    root.displayName = "Tree";
    const std::vector<ICloudScanRoot> roots{root};
    // With -printf, find has to stat every entry for its size, modification time and type, so both
    // contenders stat each entry.
    const std::vector<std::string> find = {"find", tree, "-printf", "%s %T@ %y\\n"};

    auto scanOnce = [&] {
        const SafetyScanResult result = scanner.runScan(ScanTrigger::manual, roots);
        // The check runs inside the timed closure, so a scan that stopped early or dropped files
        // fails the bench instead of yielding a short time.
        if (result.scanRun.status != ScanRunStatus::completed ||
            result.iCloudSummary->localCurrentCount != kFiles ||
            result.iCloudFileResults.size() != static_cast<std::size_t>(kFiles)) {
            throw std::runtime_error("the scan did not record every file");
        }
    };

    const auto [ours, peer] = bestTimes(scanOnce, find);

    // The reset comes after bestTimes, so the peak reflects this one scan and not the tree
    // building or the earlier rounds.
    const bool reset = resetPeakMemory();
    scanOnce();
    // KiB / 1024 gives MiB: 51,200 KiB prints as 50.0 MiB.
    const double peakMiB = static_cast<double>(peakMemoryKiB()) / 1024.0;

    // A ratio below 1 means our scan beat find: 0.80 means it took 80% of find's time.
    std::printf("bench icloud-scan-49k: ours %.3f s, find %.3f s, ratio %.2f\n", ours, peer,
                ours / peer);
    // Without a reset the figure is the peak of the whole process, which the suffix marks.
    std::printf("bench icloud-scan-49k-peak-rss: %.1f MiB%s\n", peakMiB,
                reset ? "" : " (process peak)");
}

namespace {

void writeText(const std::string& path, const std::string& text) {
    // Binary mode writes the text byte for byte; a failed open also leaves the stream not good, so
    // the single check covers it.
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out.good())
        throw std::runtime_error("cannot write " + path);
}

// A sync journal in the client's layout with one row for every regular file below `folder`,
// as the client leaves it after syncing them all.
void writeJournal(const std::string& folder, const std::string& journal) {
    sqlite3* db = nullptr;
    if (sqlite3_open(journal.c_str(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot create the journal");
    const auto exec = [&](const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    };
    // WAL mode makes sqlite create -wal and -shm files beside the journal, and their names start
    // with .sync_ as well.
    exec("PRAGMA journal_mode=WAL");
    exec(
        "CREATE TABLE metadata(phash INTEGER(8), pathlen INTEGER, path VARCHAR(4096),"
        " inode INTEGER, uid INTEGER, gid INTEGER, mode INTEGER, modtime INTEGER(8),"
        " type INTEGER, md5 VARCHAR(32), fileid VARCHAR(128), remotePerm VARCHAR(128),"
        " filesize BIGINT, PRIMARY KEY(phash))");
    // One transaction around all inserts; without it each of the Nextcloud folder's 25,480 rows
    // would commit on its own.
    exec("BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO metadata(phash, pathlen, path, modtime, type, filesize)"
                       " VALUES(?, ?, ?, ?, 0, ?)",
                       -1, &insert, nullptr);
    // phash here is only a running counter (1, 2, 3 …) that keeps the primary key unique; it is
    // not a hash of the path.
    std::int64_t phash = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        // Skipping names that start with .sync_ keeps the journal and its WAL companions out of
        // its own rows.
        if (!entry.is_regular_file() || entry.path().filename().string().rfind(".sync_", 0) == 0)
            continue;
        struct stat st {};
        ::stat(entry.path().c_str(), &st);
        // folder.size() + 1 also drops the separator: "<folder>/Project 12/Document 23520.pdf" is
        // stored as "Project 12/Document 23520.pdf".
        const std::string relative = entry.path().string().substr(folder.size() + 1);
        sqlite3_bind_int64(insert, 1, ++phash);
        sqlite3_bind_int64(insert, 2, static_cast<std::int64_t>(relative.size()));
        // SQLITE_TRANSIENT makes sqlite copy the text, because `relative` ends with this
        // iteration.
        sqlite3_bind_text(insert, 3, relative.c_str(), -1, SQLITE_TRANSIENT);
        // Modification time in whole seconds and size, both read from the finished file, so every
        // row matches the file on disk.
        sqlite3_bind_int64(insert, 4, st.st_mtime);
        sqlite3_bind_int64(insert, 5, st.st_size);
        if (sqlite3_step(insert) != SQLITE_DONE)
            throw std::runtime_error("cannot fill the journal");
        // reset lets the one prepared statement run again with new bindings.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec("COMMIT");
    sqlite3_close(db);
}

}  // namespace

void runSyncFolderScanBench() {
    const ScratchFolder scratch("tallowmere-bench-sync");
    const std::string home = (scratch.path() / "home").string();
    // Syncthing's folder marker .stfolder and the config below identify ~/Sync; nextcloud.cfg
    // names ~/Nextcloud and its journal.
    const std::string syncthing = home + "/Sync";
    const std::string nextcloud = home + "/Nextcloud";
    makeFolder(home);
    makeFolder(syncthing);
    makeFolder(syncthing + "/.stfolder");
    makeFolder(nextcloud);
    int made = 0;
    // kGroups / 2 is 12: groups 0–11 (23,520 files) go to Syncthing and groups 12–24 (25,480) to
    // Nextcloud, with `made` carried over so names stay unique.
    fillGroups(syncthing, 0, kGroups / 2, made);
    fillGroups(nextcloud, kGroups / 2, kGroups, made);
    if (made != kFiles)
        throw std::runtime_error("the tree has the wrong number of files");

    std::filesystem::create_directories(home + "/.config/syncthing");
    // The folder path "~/Sync" is resolved through the HOME that options.environment supplies
    // below.
    writeText(home + "/.config/syncthing/config.xml",
              "<configuration version=\"36\">\n"
              "    <folder id=\"default\" label=\"Default Folder\" path=\"~/Sync\" "
              "type=\"sendreceive\"><paused>false</paused></folder>\n"
              "</configuration>\n");
    // Patterns of every kind, none of which matches the tree's documents.
    writeText(syncthing + "/.stignore",
              "// editor and system leftovers\n!keep.log\n*.log\n/cache\nbuild/**/out\n"
              "(?i)thumbs.db\n.DS_Store\n*.sw?\n{x,y}.tmp\n");
    std::filesystem::create_directories(home + "/.config/Nextcloud");
    // journalPath is the file name passed to writeJournal below, inside the folder named by
    // localPath.
    writeText(home + "/.config/Nextcloud/nextcloud.cfg",
              "[Accounts]\n0\\Folders\\1\\journalPath=.sync_0123456789ab.db\n"
              "0\\Folders\\1\\localPath=" +
                  nextcloud +
                  "/\n"
                  "0\\Folders\\1\\paused=false\n0\\Folders\\1\\targetPath=/\n"
                  "0\\Folders\\1\\version=2\n0\\Folders\\1\\virtualFilesMode=off\n"
                  "0\\version=1\nversion=2\n");
    writeText(home + "/.config/Nextcloud/sync-exclude.lst",
              "*~\n~$*\n.~lock.*\n~*.tmp\n]*.~*\n].DS_Store\n._*\n]Thumbs.db\n.*.sw?\n"
              "].Trash-*\n.directory\n*.part\n*.filepart\n*.crdownload\n*.kate-swp\n"
              ".fuse_hidden*\n*.unison\n.nfs*\n");
    // Written after the tree, so the journal holds one row per document with its final size and
    // time.
    writeJournal(nextcloud, nextcloud + "/.sync_0123456789ab.db");

    // The lookup passed here answers nothing, so userFolders works from `home` alone and not from
    // this machine's environment.
    linux_fs::UserFolders user = linux_fs::SyncFolderCatalog::userFolders(
        home, [](const char*) -> std::optional<std::string> { return std::nullopt; });
    // Points system configuration at a folder under scratch that is never created.
    user.systemConfig = (scratch.path() / "etc").string();
    const auto catalog = std::make_shared<linux_fs::SyncFolderCatalog>(
        user, linux_fs::SyncFolderCatalog::knownClients());
    LinuxFileSystem::Options options;
    options.environment = [home](const char* name) -> std::optional<std::string> {
        if (std::string(name) == "HOME")
            return home;
        return std::nullopt;
    };
    options.syncFolders = catalog;
    const LinuxFileSystem fileSystem(options);
    const SystemClock clock;
    const std::vector<ICloudScanRoot> roots =
        ICloudScanRootDetector::detectDefaultRoots(fileSystem, clock, catalog->syncFolders());
    // Exactly two roots are expected, one per sync folder.
    if (roots.size() != 2)
        throw std::runtime_error("the sync folders were not found");
    // The tree is exactly the 50,000 entries the application scans at most; the clients' own
    // three files (.stfolder, .stignore, the journal) come on top.
    ICloudDriveScanner scanner(fileSystem, ICloudScanLimits{.maxEntries = 50'003, .maxDepth = 64});
    // find is given both folders, so it walks the same documents plus the clients' own files.
    const std::vector<std::string> find = {"find", syncthing, nextcloud, "-printf", "%s %T@ %y\\n"};

    auto scanOnce = [&] {
        const SafetyScanResult result = scanner.runScan(ScanTrigger::manual, roots);
        // Every document is synced and current; the clients' own files are excluded.
        if (result.scanRun.status != ScanRunStatus::completed ||
            result.iCloudSummary->localCurrentCount != kFiles ||
            result.iCloudSummary->excludedCount != 3 ||
            result.iCloudFileResults.size() != static_cast<std::size_t>(kFiles) + 3) {
            const ICloudDriveScanSummary& s = *result.iCloudSummary;
            throw std::runtime_error("the scan did not read the sync folders' evidence: " +
                                     std::to_string(s.scannedItemCount) + " rows, " +
                                     std::to_string(s.localCurrentCount) + " current, " +
                                     std::to_string(s.excludedCount) + " excluded, " +
                                     std::to_string(s.waitingToUploadCount) + " waiting to upload");
        }
    };

    const auto [ours, peer] = bestTimes(scanOnce, find);
    std::printf("bench icloud-scan-49k-syncfolder: ours %.3f s, find %.3f s, ratio %.2f\n", ours,
                peer, ours / peer);
}

}  // namespace tallowmere::bench

/*
 * Checks which folders ICloudScanRootDetector reports as default scan roots, given an in-memory
 * file system, a fixed clock and a list of third-party sync folders, and how
 * ICloudScanRootPresenter names, labels and deduplicates roots. Each detection case asserts the
 * exact order of roots and that the file system was left unchanged. Presenter cases pass the home
 * directory in explicitly, so differently spelled paths on either side are covered; deduplication
 * compares standardised paths but returns roots as they were stored.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/icloud/ICloudScanRootDetector.h"
#include "core/icloud/ICloudScanRootPresenter.h"
#include "core/platform/SyncFolders.h"
#include "tests/support/FixedClock.h"
#include "tests/support/InMemoryFileSystem.h"

namespace tallowmere {
namespace {

using testing::FixedClock;
using testing::InMemoryFileSystem;
using Kind = ICloudScanRootKind;

const std::string kHome = "/home/tester";
// The iCloud Drive folder sits at this fixed place under the home directory; when the home
// directory is unknown, detection below finds nothing even though the folder exists.
const std::string kCloudDocs = kHome + "/Library/Mobile Documents/com~apple~CloudDocs";

// Sets the item's ubiquitous flag, with nullopt clearing it; like false, an absent flag does not
// make a home folder count as synced.
void markUbiquitous(InMemoryFileSystem& fileSystem, const std::string& path,
                    std::optional<bool> ubiquitous) {
    fileSystem.updateValues(path,
                            [&](ResourceValues& values) { values.isUbiquitousItem = ubiquitous; });
}

// Only path, name and kind differ between detected roots; the remaining fields are checked the
// same way for every root in the loop.
struct Expected {
    std::string path;
    std::string displayName;
    Kind kind;
};

TEST(ICloudScanRootDetectorTest, FindsTheCloudFolderAndSyncedDesktopAndDocuments) {
    struct Case {
        const char* name;
        std::function<void(InMemoryFileSystem&)> setUp;
        std::vector<Expected> expected;
        // Empty by default, so cases without sync clients need no fourth element.
        std::vector<SyncFolder> syncFolders = {};
    };
    // The list mixes a trailing separator, an entry that is never created on disk, empty labels
    // and a relative path; the missing and relative entries are expected to be dropped, the
    // relative one even though the same path exists under home, so relative paths are not resolved
    // against it.
    const std::vector<SyncFolder> clients = {
        {kHome + "/Sync", "Syncthing", "Default Folder"},
        {kHome + "/Camera/", "Syncthing", "Photos"},
        {kHome + "/Nextcloud", "Nextcloud", "Nextcloud"},
        {kHome + "/Gone", "Dropbox", ""},
        {kHome + "/Shared", "Syncthing", ""},
        {"relative/path", "OneDrive", ""},
    };
    const auto makeClientFolders = [](InMemoryFileSystem& fs) {
        fs.addFolder(kHome + "/Sync");
        fs.addFolder(kHome + "/Camera");
        // The third sync folder exists only as the parent of this nested folder and is still
        // expected as a root.
        fs.addFolder(kHome + "/Nextcloud/Desktop");
        fs.addFolder(kHome + "/Shared");
        fs.addFolder(kHome + "/relative/path");
    };
    const std::vector<Case> cases = {
        {"nothing at all", [](InMemoryFileSystem&) {}, {}},
        {"ordinary local Desktop and Documents",
         [](InMemoryFileSystem& fs) {
             // Plain home folders with no iCloud folder and no ubiquitous flag yield no roots.
             fs.addFolder(kHome + "/Desktop");
             fs.addFolder(kHome + "/Documents");
         },
         {}},
        {"iCloud Drive syncing Desktop and Documents",
         [](InMemoryFileSystem& fs) {
             // The cloud root comes first, then its Desktop and Documents; the home copies are
             // omitted because they are not marked ubiquitous.
             fs.addFolder(kCloudDocs + "/Desktop");
             fs.addFolder(kCloudDocs + "/Documents");
             fs.addFolder(kHome + "/Desktop");
             fs.addFolder(kHome + "/Documents");
         },
         {{kCloudDocs, "iCloud Drive", Kind::iCloudDrive},
          {kCloudDocs + "/Desktop", "Desktop", Kind::desktop},
          {kCloudDocs + "/Documents", "Documents", Kind::documents}}},
        {"home Desktop and Documents that are ubiquitous",
         [](InMemoryFileSystem& fs) {
             fs.addFolder(kCloudDocs + "/Desktop");
             fs.addFolder(kCloudDocs + "/Documents");
             fs.addFolder(kHome + "/Desktop");
             fs.addFolder(kHome + "/Documents");
             // Once marked ubiquitous, the home folders are listed as well, after the cloud ones
             // and with the same kinds.
             markUbiquitous(fs, kHome + "/Desktop", true);
             markUbiquitous(fs, kHome + "/Documents", true);
         },
         {{kCloudDocs, "iCloud Drive", Kind::iCloudDrive},
          {kCloudDocs + "/Desktop", "Desktop", Kind::desktop},
          {kCloudDocs + "/Documents", "Documents", Kind::documents},
          {kHome + "/Desktop", "Desktop", Kind::desktop},
          {kHome + "/Documents", "Documents", Kind::documents}}},
        {"ubiquitous false, absent or unreadable is not enough",
         [](InMemoryFileSystem& fs) {
             fs.addFolder(kHome + "/Desktop");
             fs.addFolder(kHome + "/Documents");
             // A false flag and a failed resource-value read both leave the folder out; the read
             // error neither aborts detection nor shows up in the result.
             markUbiquitous(fs, kHome + "/Desktop", false);
             fs.failOperation(InMemoryFileSystem::Operation::resourceValues, kHome + "/Documents",
                              std::make_error_code(std::errc::io_error));
         },
         {}},
        {"only the home Documents is ubiquitous",
         [](InMemoryFileSystem& fs) {
             fs.addFolder(kHome + "/Desktop");
             fs.addFolder(kHome + "/Documents");
             // Each home folder is judged on its own: only the ubiquitous one is reported.
             markUbiquitous(fs, kHome + "/Documents", true);
         },
         {{kHome + "/Documents", "Documents", Kind::documents}}},
        {"existence is enough: a file where the folder should be",
         [](InMemoryFileSystem& fs) { fs.addFile(kCloudDocs + "/Desktop", "x"); },
         {{kCloudDocs, "iCloud Drive", Kind::iCloudDrive},
          {kCloudDocs + "/Desktop", "Desktop", Kind::desktop}}},
        {"sync folders after the cloud folders, before the synced home folders",
         [&](InMemoryFileSystem& fs) {
             // Expected order: cloud root, cloud subfolders, existing sync folders in list order,
             // then ubiquitous home folders; the sync folder given with a trailing separator is
             // stored without it.
             makeClientFolders(fs);
             fs.addFolder(kCloudDocs + "/Desktop");
             fs.addFolder(kHome + "/Documents");
             markUbiquitous(fs, kHome + "/Documents", true);
         },
         {{kCloudDocs, "iCloud Drive", Kind::iCloudDrive},
          {kCloudDocs + "/Desktop", "Desktop", Kind::desktop},
          {kHome + "/Sync", "Syncthing: Default Folder", Kind::syncFolder},
          {kHome + "/Camera", "Syncthing: Photos", Kind::syncFolder},
          {kHome + "/Nextcloud", "Nextcloud", Kind::syncFolder},
          // No label: the folder's own name.
          {kHome + "/Shared", "Syncthing: Shared", Kind::syncFolder},
          {kHome + "/Documents", "Documents", Kind::documents}},
         clients},
        {"home Desktop and Documents inside a sync folder are synced",
         [](InMemoryFileSystem& fs) {
             // A sync folder at the home directory itself contains both home folders, so they
             // count as synced without any ubiquitous flag and are listed after it.
             fs.addFolder(kHome + "/Desktop");
             fs.addFolder(kHome + "/Documents");
         },
         {{kHome, "OneDrive", Kind::syncFolder},
          {kHome + "/Desktop", "Desktop", Kind::desktop},
          {kHome + "/Documents", "Documents", Kind::documents}},
         {{kHome + "/", "OneDrive", "Home"}}},
        {"a sync folder that is the home Desktop takes its place",
         [](InMemoryFileSystem& fs) {
             // Two sync entries share the home Desktop path; the first is kept, that folder is not
             // reported a second time as desktop, and the home Documents outside it is left out.
             fs.addFolder(kHome + "/Desktop");
             fs.addFolder(kHome + "/Documents");
         },
         {{kHome + "/Desktop", "Dropbox", Kind::syncFolder}},
         {{kHome + "/Desktop", "Dropbox", "Personal"}, {kHome + "/Desktop", "MEGA", ""}}},
        {"a sync folder only named like a prefix does not hold the home Documents",
         [](InMemoryFileSystem& fs) {
             // Containment is by whole path components: the sync folder's path is a string prefix
             // of the home Documents path but not its parent, so Documents stays unreported.
             fs.addFolder(kHome + "/Doc");
             fs.addFolder(kHome + "/Documents");
         },
         {{kHome + "/Doc", "MEGA", Kind::syncFolder}},
         {{kHome + "/Doc", "MEGA", ""}}},
        {"the home folder cannot be determined",
         [](InMemoryFileSystem& fs) {
             fs.addFolder(kCloudDocs);
             // Without a home directory no root is reported, not even the existing cloud folder.
             fs.setHomeDirectory(std::nullopt);
         },
         {}},
        {"a home path with a trailing separator and a dot segment",
         [](InMemoryFileSystem& fs) {
             fs.addFolder(kCloudDocs);
             // The home path is standardised before the cloud path is built from it, so the root's
             // path comes out in the clean form.
             fs.setHomeDirectory("/home/./tester/");
         },
         {{kCloudDocs, "iCloud Drive", Kind::iCloudDrive}}},
    };
    // Every detected root must carry this instant as createdAt.
    const FixedClock clock(Date(1'800'000'000));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InMemoryFileSystem fileSystem;
        c.setUp(fileSystem);
        const auto roots =
            ICloudScanRootDetector::detectDefaultRoots(fileSystem, clock, c.syncFolders);
        ASSERT_EQ(roots.size(), c.expected.size());
        for (std::size_t i = 0; i < roots.size(); ++i) {
            const ICloudScanRoot& root = roots[i];
            EXPECT_EQ(root.path, c.expected[i].path);
            EXPECT_EQ(root.displayName, c.expected[i].displayName);
            EXPECT_EQ(root.kind, c.expected[i].kind);
            EXPECT_TRUE(root.isDetected);
            // Detected roots start selected, with no bookmark and no last scan time.
            EXPECT_TRUE(root.isSelected);
            EXPECT_FALSE(root.bookmarkData);
            EXPECT_EQ(root.createdAt, Date(1'800'000'000));
            EXPECT_FALSE(root.lastScannedAt);
            // Ids must be non-nil and differ from the previous root's id; only neighbours are
            // compared.
            EXPECT_NE(root.id, Uuid());
            if (i > 0) {
                EXPECT_NE(root.id, roots[i - 1].id);
            }
        }
        // Detection only reads the file system; any recorded change fails the case.
        EXPECT_TRUE(fileSystem.changes().empty());
    }
}

// The default stored name is ignored for the standard kinds, whose names come from kind and path.
ICloudScanRoot root(const std::string& path, Kind kind, const std::string& storedName = "Stored") {
    ICloudScanRoot result;
    result.id = Uuid::random();
    result.path = path;
    result.kind = kind;
    result.displayName = storedName;
    return result;
}

TEST(ICloudScanRootPresenterTest, DisplayNameAndDetailLabel) {
    struct Case {
        ICloudScanRoot root;
        std::string home;
        std::string displayName;
        std::string detail;
    };
    // Home is passed in rather than read from a file system, so one case can spell it with a dot
    // segment and a trailing separator.
    const std::string home = "/Users/ada";
    const std::string cloud = home + "/Library/Mobile Documents/com~apple~CloudDocs";
    // For the three standard kinds, name and label come from kind and path alone. iCloudDrive is
    // always "iCloud Drive". Desktop and documents read as iCloud when the cloud path text appears
    // anywhere in the path, and as local for the home folder's own Desktop or Documents after both
    // sides are standardised. Otherwise they show just the folder kind.
    const std::vector<Case> cases = {
        {root(cloud, Kind::iCloudDrive), home, "iCloud Drive", "Synced by iCloud"},
        {root("/elsewhere", Kind::iCloudDrive), home, "iCloud Drive", "Synced by iCloud"},
        {root(cloud + "/Desktop", Kind::desktop), home, "iCloud Desktop", "Synced by iCloud"},
        {root(cloud + "/Documents", Kind::documents), home, "iCloud Documents", "Synced by iCloud"},
        {root(home + "/Desktop", Kind::desktop), home, "Local Desktop", "Local folder"},
        {root(home + "/Documents", Kind::documents), home, "Local Documents", "Local folder"},
        // Spelled differently on either side, still the home folder's own.
        {root(home + "/x/../Desktop/", Kind::desktop), home + "/./", "Local Desktop",
         "Local folder"},
        {root("/Volumes/Other/Desktop", Kind::desktop), home, "Desktop", "Desktop"},
        {root("/Volumes/Other/Documents", Kind::documents), home, "Documents", "Documents"},
        // Someone else's cloud folder still counts as synced: the text is looked for anywhere.
        {root("/Users/bob/Library/Mobile Documents/com~apple~CloudDocs/Desktop", Kind::desktop),
         home, "iCloud Desktop", "Synced by iCloud"},
        // Added folders show their stored name, and the label follows its first letters.
        {root("/data/Trips", Kind::userSelected, "Trips"), home, "Trips", "Added folder"},
        {root("/data/iCloud stuff", Kind::userSelected, "iCloud stuff"), home, "iCloud stuff",
         "Synced by iCloud"},
        {root("/data/Local copies", Kind::userSelected, "Local copies"), home, "Local copies",
         "Local folder"},
        {root("/data/icloud", Kind::userSelected, "icloud"), home, "icloud", "Added folder"},
        {root(cloud + "/Trips", Kind::userSelected, "Trips"), home, "Trips", "Added folder"},
        // A sync folder shows its stored name; the label names its client, also when the
        // name would read as iCloud's or as a local folder's.
        {root(home + "/Sync", Kind::syncFolder, "Syncthing"), home, "Syncthing",
         "Synced by Syncthing"},
        {root(home + "/Photos", Kind::syncFolder, "Syncthing: Photos: 2024"), home,
         "Syncthing: Photos: 2024", "Synced by Syncthing"},
        {root(cloud + "/Desktop", Kind::syncFolder, "iCloud for Linux"), home, "iCloud for Linux",
         "Synced by iCloud for Linux"},
        {root(home + "/Desktop", Kind::syncFolder, "Local sync: Desktop"), home,
         "Local sync: Desktop", "Synced by Local sync"},
    };
    // Added folders match the stored name's start case-sensitively, so lowercase icloud stays an
    // added folder, and a path inside the cloud folder changes nothing. A sync folder's label
    // takes its stored name up to the first colon-space separator, or the whole name when there is
    // none.
    for (const Case& c : cases) {
        // The trace shows the path and the kind's raw value, since several cases share a display
        // name.
        SCOPED_TRACE(c.root.path + " " + std::string(rawValue(c.root.kind)));
        EXPECT_EQ(ICloudScanRootPresenter::displayName(c.root, c.home), c.displayName);
        EXPECT_EQ(ICloudScanRootPresenter::detailLabel(c.root, c.home), c.detail);
    }
}

TEST(ICloudScanRootPresenterTest, DeduplicationKeepsTheFirstRootOfEachStandardizedPath) {
    // The stored paths differ only in spelling: trailing separator, dot and dot-dot segments
    // standardise to /data/Trips or /data/Work, while /data/Trips2 only shares a prefix.
    const std::vector<ICloudScanRoot> roots = {
        root("/data/Trips", Kind::userSelected, "first"),
        root("/data/Work", Kind::userSelected, "work"),
        root("/data/Trips/", Kind::userSelected, "trailing separator"),
        root("/data/./Trips", Kind::desktop, "dot segment"),
        root("/data/x/../Work", Kind::userSelected, "dot-dot segment"),
        root("/data/Trips2", Kind::userSelected, "other folder"),
    };
    std::vector<std::string> kept;
    for (const auto& r : ICloudScanRootPresenter::deduplicated(roots))
        kept.push_back(r.displayName);
    // The first occurrence wins whatever its kind: the desktop root at the dot-segment path is
    // dropped in favour of the earlier added folder.
    EXPECT_EQ(kept, (std::vector<std::string>{"first", "work", "other folder"}));
    // Kept roots are unchanged, stored path included.
    EXPECT_EQ(ICloudScanRootPresenter::deduplicated(roots).front(), roots.front());
    // An empty input gives an empty result.
    EXPECT_TRUE(ICloudScanRootPresenter::deduplicated({}).empty());
}

}  // namespace
}  // namespace tallowmere

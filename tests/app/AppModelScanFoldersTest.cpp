/*
 * Tests how AppModel manages the folders and Photos library it scans, checking the in-memory root
 * list, the store and the timeline after each change. Adding a folder standardizes its path,
 * selects it and records an event without the folder's name. Removing a folder only deselects its
 * stored row. Sync-client folders found on disk are stored once and stay out once removed. Store
 * write failures leave roots and events as they were.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/AppModel.h"
#include "core/platform/PathStandardizing.h"
#include "persistence/ICloudScanRepository.h"
#include "persistence/SettingsRepository.h"
#include "platform/linux/SyncFolderCatalog.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/TemporaryDirectory.h"

namespace tallowmere {
namespace {

using testing::TestEnvironment;

TEST(AppModelScanFoldersTest, AddingAFolderSelectsItAndKeepsItsNameOutOfTheTimeline) {
    TestEnvironment test;
    AppModel model(test.make());
    // The trailing "/./" is dropped from the stored path, and the display name is the last path
    // component.
    model.addScanRoot("/home/ann/Secret Plans/./");

    ASSERT_EQ(model.iCloudScanRoots().size(), 1u);
    const auto& root = model.iCloudScanRoots()[0];
    EXPECT_EQ(root.path, "/home/ann/Secret Plans");
    EXPECT_EQ(root.displayName, "Secret Plans");
    EXPECT_EQ(root.kind, ICloudScanRootKind::userSelected);
    EXPECT_TRUE(root.isSelected);
    // The folder is not on this disk, so no bookmark could be made; it is added all the same.
    EXPECT_FALSE(root.bookmarkData);
    EXPECT_EQ(model.statusMessage(), "Added Secret Plans to scan roots.");

    ASSERT_EQ(model.activityEvents().size(), 1u);
    const auto& event = model.activityEvents()[0];
    EXPECT_EQ(event.kind, ActivityEventKind::iCloudScan);
    EXPECT_EQ(event.title, "Scan folder added");
    // The event text is generic, while the status line names the folder, so the folder name never
    // enters the timeline.
    EXPECT_EQ(event.message, "Added a folder to the read-only scan list.");
    EXPECT_EQ(event.severity, SafetyState::needsAttention);
    EXPECT_EQ(event.localActionTarget, "iCloudDriveSafety");
}

TEST(AppModelScanFoldersTest, RemovingAFolderOnlyDeselectsIt) {
    TestEnvironment test;
    AppModel model(test.make());
    model.addScanRoot("/home/ann/Secret Plans");
    model.addScanRoot("/home/ann/Other");
    ASSERT_EQ(model.iCloudScanRoots().size(), 2u);
    // Finds the "Secret Plans" root whichever order the model lists the two roots in.
    const auto removed = model.iCloudScanRoots()[1].displayName == "Secret Plans"
                             ? model.iCloudScanRoots()[1]
                             : model.iCloudScanRoots()[0];

    model.removeScanRoot(removed);
    ASSERT_EQ(model.iCloudScanRoots().size(), 1u);
    EXPECT_EQ(model.iCloudScanRoots()[0].displayName, "Other");
    EXPECT_EQ(model.statusMessage(),
              "Removed Secret Plans from scan roots. Files were not modified.");
    // fetchRoots(true) also returns deselected rows, so both rows remain and removal only cleared
    // the selection.
    const auto all = ICloudScanRepository(test.database->queue()).fetchRoots(true);
    EXPECT_EQ(all.size(), 2u);

    const auto& event = model.activityEvents()[0];
    EXPECT_EQ(event.title, "Scan folder removed");
    EXPECT_EQ(event.message, "Removed a folder from the scan list. Files were not modified.");
    EXPECT_EQ(event.severity, SafetyState::unknown);
}

// Every refresh detects the sync clients' folders again; the store keeps one row per folder
// and the user's choice to leave one out.
TEST(AppModelScanFoldersTest, SyncFoldersAreDetectedOnceAndARemovedOneStaysRemoved) {
    testing::TemporaryDirectory temp;
    const std::filesystem::path home = temp.path() / "home";
    std::filesystem::create_directories(home / ".config" / "syncthing");
    std::filesystem::create_directories(home / ".dropbox");
    std::filesystem::create_directories(home / "Sync");
    std::filesystem::create_directories(home / "Dropbox");
    std::filesystem::create_directories(home / "Documents");
    // A sync client configuration with one real folder at ~/Sync plus a defaults block. Only two
    // roots are expected in all, so neither the defaults block nor the plain Documents folder adds
    // one.
    std::ofstream(home / ".config" / "syncthing" / "config.xml")
        << "<configuration version=\"36\">\n"
           "    <folder id=\"default\" label=\"Default Folder\" path=\"~/Sync\"></folder>\n"
           "    <defaults><folder id=\"\" label=\"\" path=\"~\"></folder></defaults>\n"
           "</configuration>\n";
    // The second client's info file points at the Dropbox folder created above.
    std::ofstream(home / ".dropbox" / "info.json")
        << R"({"personal": {"path": ")" << (home / "Dropbox").string() << R"("}})";

    TestEnvironment test;
    test.fileSystem = testing::linuxFileSystemWith(home.string(), (temp.path() / "data").string());
    AppEnvironment environment = test.make();
    // The environment lookup returns nothing for every variable, so detection depends only on
    // files under the test home.
    environment.syncFolders = linux_fs::SyncFolderCatalog::forUser(
        home.string(), [](const char*) -> std::optional<std::string> { return std::nullopt; });
    AppModel model(std::move(environment));

    // Besides listing names, it checks that every root is a detected sync folder rather than a
    // user-selected or default one.
    const auto names = [&model] {
        std::vector<std::string> result;
        for (const ICloudScanRoot& root : model.iCloudScanRoots()) {
            EXPECT_EQ(root.kind, ICloudScanRootKind::syncFolder);
            result.push_back(root.displayName);
        }
        return result;
    };
    // The store lists them by kind and name.
    EXPECT_EQ(names(), (std::vector<std::string>{"Dropbox", "Syncthing"}));
    model.refreshFromStore();
    EXPECT_EQ(names(), (std::vector<std::string>{"Dropbox", "Syncthing"}));
    const ICloudScanRepository repository(test.database->queue());
    EXPECT_EQ(repository.fetchRoots(true).size(), 2u);

    // Removes the first listed root, Dropbox, given the name order checked above.
    model.removeScanRoot(model.iCloudScanRoots()[0]);
    model.refreshFromStore();
    EXPECT_EQ(names(), (std::vector<std::string>{"Syncthing"}));
    // Both rows are still stored: re-detection on refresh does not select the removed folder
    // again.
    EXPECT_EQ(repository.fetchRoots(true).size(), 2u);
}

TEST(AppModelScanFoldersTest, FolderChangesThatCannotBeStoredRecordNothing) {
    TestEnvironment test;
    AppModel model(test.make());
    model.addScanRoot("/home/ann/Kept");
    const auto kept = model.iCloudScanRoots().at(0);
    const auto eventsBefore = model.activityEvents();
    // Set after the first add, so the kept root exists and every later root change fails to store.
    testing::failWritesTo(*test.database, "icloud_scan_roots");

    model.addScanRoot("/home/ann/New");
    EXPECT_EQ(model.statusMessage(), "Tallowmere could not add that folder.");
    model.removeScanRoot(kept);
    EXPECT_EQ(model.statusMessage(), "Tallowmere could not remove that scan root.");
    // A failed add or remove leaves the in-memory roots and the timeline exactly as they were.
    EXPECT_EQ(model.iCloudScanRoots(), std::vector{kept});
    EXPECT_EQ(model.activityEvents(), eventsBefore);
}

TEST(AppModelScanFoldersTest, SelectingAPhotosLibraryRemembersItsPath) {
    TestEnvironment test;
    AppModel model(test.make());
    // The trailing slash is stripped before the path is remembered and saved as a setting.
    model.selectPhotosLibrary("/home/ann/Pictures/Family.photoslibrary/");
    EXPECT_EQ(model.selectedPhotosLibraryPath(), "/home/ann/Pictures/Family.photoslibrary");
    EXPECT_EQ(
        SettingsRepository(test.database->queue(), test.clock).string("selectedPhotosLibraryPath"),
        "/home/ann/Pictures/Family.photoslibrary");
    EXPECT_EQ(model.statusMessage(), "Selected Family.photoslibrary for Photos safety scans.");
    ASSERT_EQ(model.activityEvents().size(), 1u);
    const auto& event = model.activityEvents()[0];
    EXPECT_EQ(event.kind, ActivityEventKind::photosScan);
    EXPECT_EQ(event.title, "Photos library selected");
    EXPECT_EQ(event.message, "Selected a Photos library for Photos safety scans.");
    EXPECT_EQ(event.severity, SafetyState::needsAttention);
    EXPECT_EQ(event.localActionTarget, "photosSafety");
}

}  // namespace
}  // namespace tallowmere

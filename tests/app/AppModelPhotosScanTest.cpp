/*
 * Tests of the Photos scan workflow on AppModel. Each test builds a model from a TestEnvironment
 * whose fake photo library supplies assets and an authorization status, and starts runPhotosScan.
 * It waits for the returned future to finish, then checks what the model published: the scanning
 * flag, progress, the status line, stored summary rows, activity events and the dashboard. The
 * cases are a refused second scan while one runs, a selected library path, denied access, and a
 * summary write that fails.
 */
#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "persistence/PhotosScanRepository.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/JsonPrinting.h"

namespace tallowmere {
namespace {

using testing::TestEnvironment;

// Final status, event message and dashboard text after a scan that read metadata only; the first
// test checks it in all three places.
constexpr const char* kMetadataMessage =
    "Tallowmere read Photos metadata only. Some iCloud Photos/local-original details cannot be "
    "fully verified from your computer yet.";

// Three identical single-resource images, so the stored and published total asset count must come
// out as exactly 3.
std::vector<PhotoAssetMetadata> threePhotos() {
    PhotoAssetMetadata photo;
    photo.mediaType = PhotoMediaType::image;
    photo.resourceCount = 1;
    photo.creationDate = Date(1'600'000'000);
    return {photo, photo, photo};
}

TEST(AppModelPhotosScanTest, ScanIsStoredPublishedAndRecorded) {
    TestEnvironment test;
    test.photoLibrary->setAssets(threePhotos());
    AppModel model(test.make());
    std::vector<std::string> statuses;
    // Collects every status line the model publishes, so the order of the scanner's messages can
    // be checked once the scan ends.
    QObject::connect(&model, &AppModel::statusMessageChanged,
                     [&] { statuses.push_back(model.statusMessage()); });

    auto scan = model.runPhotosScan();
    EXPECT_TRUE(model.isScanningPhotos());
    EXPECT_TRUE(model.photosProgress().isRunning);
    // Progress switches to running as soon as the scan starts, but the status line still reads
    // "Ready" until the scanner publishes its first message.
    EXPECT_EQ(model.photosProgress().message, "Starting Photos safety scan...");
    EXPECT_EQ(model.statusMessage(), "Ready");
    // A second scan does not start while one runs, and says so.
    EXPECT_TRUE(model.runPhotosScan().isFinished());
    EXPECT_EQ(model.statusMessage(), "A Photos safety scan is already running.");
    // ASSERT rather than EXPECT, because every later check reads state that exists only after the
    // scan's future has finished.
    ASSERT_TRUE(testing::waitUntil([&] { return scan.isFinished(); }));

    EXPECT_FALSE(model.isScanningPhotos());
    ASSERT_TRUE(model.photosSummary());
    EXPECT_EQ(model.photosSummary()->totalAssetCount, 3);
    EXPECT_EQ(testing::rowCount(*test.database, "photos_scan_summaries"), 1);
    EXPECT_EQ(model.statusMessage(), kMetadataMessage);
    // The scanner's messages reached the status line in order, each once per snapshot.
    ASSERT_GE(statuses.size(), 4u);
    // The refusal is recorded first because it is published synchronously, before the background
    // scan's own messages arrive.
    EXPECT_EQ(statuses[0], "A Photos safety scan is already running.");
    EXPECT_EQ(statuses[1], "Checking Photos access...");
    EXPECT_EQ(statuses[2], "Reading Photos metadata only...");
    EXPECT_EQ(statuses.back(), kMetadataMessage);
    EXPECT_FALSE(model.photosProgress().isRunning);
    EXPECT_EQ(model.photosProgress().totalAssetCount, 3);

    // Exactly one event: the refused second scan records nothing in the timeline.
    ASSERT_EQ(model.activityEvents().size(), 1u);
    const auto& event = model.activityEvents()[0];
    EXPECT_EQ(event.kind, ActivityEventKind::photosScan);
    EXPECT_EQ(event.title, "Photos safety scan finished");
    EXPECT_EQ(event.message, kMetadataMessage);
    EXPECT_EQ(event.severity, SafetyState::needsAttention);
    EXPECT_EQ(event.localActionTarget, "photosSafety");
    // The dashboard's Photos finding speaks about this scan.
    EXPECT_EQ(model.dashboardSnapshot().findings.at(0).domain, SafetyDomain::photos);
    EXPECT_EQ(model.dashboardSnapshot().findings.at(0).state, SafetyState::needsAttention);
}

// The first scan runs with no library selected, and the fake's pathsSeen then records an empty
// optional.
TEST(AppModelPhotosScanTest, SelectedLibraryIsScannedAndNoSelectionStillScans) {
    TestEnvironment test;
    AppModel model(test.make());
    auto scan = model.runPhotosScan();
    ASSERT_TRUE(testing::waitUntil([&] { return scan.isFinished(); }));
    EXPECT_TRUE(model.photosSummary());

    model.selectPhotosLibrary("/srv/photos/Family.photoslibrary");
    // The second scan runs at a later clock time than the first, and it should still store its own
    // summary row.
    test.clock->advance(60);
    scan = model.runPhotosScan();
    ASSERT_TRUE(testing::waitUntil([&] { return scan.isFinished(); }));
    const auto paths = test.photoLibrary->pathsSeen();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), std::nullopt);
    EXPECT_EQ(paths.back(), "/srv/photos/Family.photoslibrary");
    EXPECT_EQ(model.photosSummary()->libraryPath, "/srv/photos/Family.photoslibrary");
    // Two rows, one per finished scan, so each run adds a summary rather than replacing the last.
    EXPECT_EQ(testing::rowCount(*test.database, "photos_scan_summaries"), 2);
}

// Denied access ends the scan like any other outcome. It gets the usual "finished" event, not a
// failure, and a requestCount of 0 shows the model never asked for access.
TEST(AppModelPhotosScanTest, DeniedAccessIsAnOrdinaryOutcome) {
    TestEnvironment test;
    test.photoLibrary->setStatus(PhotosAuthorizationState::denied);
    AppModel model(test.make());
    auto scan = model.runPhotosScan();
    ASSERT_TRUE(testing::waitUntil([&] { return scan.isFinished(); }));
    EXPECT_EQ(model.statusMessage(),
              "Photos access is needed before Tallowmere can read Photos metadata.");
    EXPECT_EQ(model.activityEvents().at(0).title, "Photos safety scan finished");
    EXPECT_EQ(test.photoLibrary->requestCount(), 0);
}

// Writes to the summary table fail, so the scan's result cannot be stored. No summary is
// published, progress stops with the same error text, and a failure event is recorded instead.
TEST(AppModelPhotosScanTest, ASummaryThatCannotBeStoredIsReported) {
    TestEnvironment test;
    AppModel model(test.make());
    testing::failWritesTo(*test.database, "photos_scan_summaries");
    auto scan = model.runPhotosScan();
    ASSERT_TRUE(testing::waitUntil([&] { return scan.isFinished(); }));

    EXPECT_FALSE(model.isScanningPhotos());
    EXPECT_FALSE(model.photosSummary());
    EXPECT_EQ(model.statusMessage(), "Tallowmere could not save the Photos safety scan.");
    EXPECT_FALSE(model.photosProgress().isRunning);
    EXPECT_EQ(model.photosProgress().message, "Tallowmere could not save the Photos safety scan.");
    // The scanned count is 0 on failure, rather than the count the fake library would have
    // reported.
    EXPECT_EQ(model.photosProgress().scannedAssetCount, 0);
    ASSERT_EQ(model.activityEvents().size(), 1u);
    const auto& event = model.activityEvents()[0];
    EXPECT_EQ(event.title, "Photos scan failed");
    EXPECT_EQ(event.message, "Tallowmere could not save the Photos safety scan.");
    EXPECT_EQ(event.severity, SafetyState::needsAttention);
}

}  // namespace
}  // namespace tallowmere

/*
 * Checks the Photos scanner against an in-memory file system, a fake photo library and a fixed
 * clock, and then against real folders on this machine. Each test drives runScan,
 * detectLibraryCandidate or packageSize and compares the returned summary, candidate or size.
 * Progress is checked through the snapshots that the fixture's handler records in order. The
 * expected flow: authorization is checked, and asked for only when still undecided; metadata is
 * fetched only with authorized or limited access; assets are tallied with throttled progress; the
 * library folder on disk is measured whatever the access. The last two tests use the Linux file
 * system with a folder-backed library and confirm the scanned files are left unchanged.
 */
#include "app/PhotosLibraryScanner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/photos/PhotosSafetySummaryMapper.h"
#include "platform/linux/FolderPhotoLibrary.h"
#include "platform/linux/LinuxFileSystem.h"
#include "tests/app/AppTestDoubles.h"
#include "tests/support/FakePhotoLibrary.h"
#include "tests/support/FixedClock.h"
#include "tests/support/InMemoryFileSystem.h"
#include "tests/support/JsonPrinting.h"
#include "tests/support/PhotoFixtures.h"
#include "tests/support/TemporaryDirectory.h"

namespace tallowmere {
namespace {

using testing::FakePhotoLibrary;
using testing::FixedClock;
using testing::InMemoryFileSystem;
using Auth = PhotosAuthorizationState;

// With no library chosen the pictures folder is the library.
constexpr const char* kDefaultLibrary = "/home/tester/Pictures";
// Final message when metadata cannot be read; tests expect it both in the summary and in the
// closing, not-running snapshot.
constexpr const char* kAccessNeeded =
    "Photos access is needed before Tallowmere can read Photos metadata.";
// Final message after metadata was read, expected in the summary and in the closing snapshot
// alike.
constexpr const char* kMetadataRead =
    "Tallowmere read Photos metadata only. Some iCloud Photos/local-original details cannot be "
    "fully verified from your computer yet.";

// Builds a snapshot of a scan still in progress. The fields are, in order, the running flag,
// assets scanned, total assets, stage name and message, so ElementsAre compares all five.
PhotosScanProgressSnapshot running(std::int64_t scanned, std::int64_t total, const char* stage,
                                   const char* message) {
    return {true, scanned, total, std::string(stage), message};
}
// First snapshot of every scan, emitted before any authorization request, with both counts still
// zero.
const PhotosScanProgressSnapshot kAuthorizationSnapshot =
    running(0, 0, "Authorization", "Checking Photos access...");
// Emitted only once access allows reading, before the asset count is known, so its total is still
// 0.
const PhotosScanProgressSnapshot kMetadataSnapshot =
    running(0, 0, "Metadata", "Reading Photos metadata only...");
// One snapshot per throttled point of the asset loop; the progress test below shows which scanned
// counts appear.
PhotosScanProgressSnapshot assetsSnapshot(std::int64_t scanned, std::int64_t total) {
    return running(scanned, total, "Assets", "Counting Photos assets...");
}
// The closing snapshot: not running, no stage, the scanned count back at 0 and the total set to
// the number of assets actually read.
PhotosScanProgressSnapshot finished(std::int64_t total, const char* message) {
    return {false, 0, total, std::nullopt, message};
}

// Adds a regular file whose allocated size is chosen apart from its length, so size tests can tell
// space on disk from length. A last component starting with a dot marks the file hidden; the path
// must end in a non-empty component, or front() is called on an empty string.
void addFileTaking(InMemoryFileSystem& fileSystem, const std::string& path,
                   std::optional<std::int64_t> allocated, std::int64_t size = 100) {
    ResourceValues values = InMemoryFileSystem::localFileValues("", size);
    values.isHidden = path.substr(path.find_last_of('/') + 1).front() == '.';
    values.allocatedSize = allocated;
    fileSystem.addItem(path, values);
}

// A one-resource still image, optionally dated; undated assets must leave the oldest/newest range
// untouched.
PhotoAssetMetadata photo(std::optional<Date> created = std::nullopt) {
    return {.mediaType = PhotoMediaType::image, .creationDate = created, .resourceCount = 1};
}

// A scanner over an in-memory disk and a fake library, recording every snapshot.
class PhotosLibraryScannerTest : public ::testing::Test {
protected:
    // Every snapshot the scanner emits is appended in order, so a test can compare the whole
    // sequence or pick out one stage.
    PhotosLibraryScannerTest() {
        m_scanner.setProgressHandler([this](const PhotosScanProgressSnapshot& snapshot) {
            m_snapshots.push_back(snapshot);
        });
    }

    // Files in the pictures folder taking 4096 + 8192 bytes.
    void addDefaultLibrary() {
        addFileTaking(m_fileSystem, std::string(kDefaultLibrary) + "/database/Photos.sqlite", 4096);
        addFileTaking(m_fileSystem, std::string(kDefaultLibrary) + "/originals/0/IMG_1.heic", 8192);
    }

    // Keeps only the scanned counts of running Assets snapshots, dropping the authorization,
    // metadata and closing snapshots, so the throttling can be checked on its own.
    std::vector<std::int64_t> assetProgress() const {
        std::vector<std::int64_t> scanned;
        for (const auto& snapshot : m_snapshots) {
            if (snapshot.isRunning && snapshot.currentStage == "Assets")
                scanned.push_back(snapshot.scannedAssetCount);
        }
        return scanned;
    }

    InMemoryFileSystem m_fileSystem;
    FakePhotoLibrary m_library;
    // Fixed at one start time and shared with the scanner, so tests can advance it and check
    // startedAt, completedAt and detectedAt.
    std::shared_ptr<FixedClock> m_clock = std::make_shared<FixedClock>(Date(1'765'000'000));
    // Declared after the file system, library and clock because it is built from them, and members
    // are initialized in declaration order.
    PhotosLibraryScanner m_scanner{m_fileSystem, m_library, m_clock};
    // Filled by the handler set in the constructor; tests that run several scans on this fixture
    // clear it between runs.
    std::vector<PhotosScanProgressSnapshot> m_snapshots;
};

// ---------------------------------------------------------------- access

TEST_F(PhotosLibraryScannerTest, DeniedAccessIsNotAskedAgainAndTheLibraryIsStillMeasured) {
    addDefaultLibrary();
    m_library.setStatus(Auth::denied);
    m_library.setAssets({photo(Date(1))});

    const PhotosScanSummary summary = m_scanner.runScan(std::nullopt);

    // Denied is an answer already given, so no request is made, and without access nothing is
    // fetched even though the library holds an asset.
    EXPECT_EQ(m_library.requestCount(), 0);
    EXPECT_EQ(m_library.fetchCount(), 0);
    PhotosScanSummary expected;
    // The id is new for each scan, so it is copied from the result rather than predicted.
    expected.id = summary.id;
    // The clock never advances in this test, so the start and completion times are equal.
    expected.startedAt = Date(1'765'000'000);
    expected.completedAt = Date(1'765'000'000);
    expected.authorizationStatus = Auth::denied;
    expected.scanStatus = ScanRunStatus::completed;
    expected.libraryPath = kDefaultLibrary;
    expected.libraryDisplayName = "Pictures";
    expected.libraryExists = true;
    // The disk is measured despite denied access: 4096 + 8192 = 12288 bytes from the two default
    // files.
    expected.localLibrarySizeBytes = 4096 + 8192;
    expected.canReadMetadata = false;
    // These three flags stay set in every case of the access table; only the folder library on
    // this machine's disk sees localOriginalsUnknown cleared.
    expected.localOriginalsUnknown = true;
    expected.iCloudPhotosStatusUnknown = true;
    expected.needsUserReview = true;
    expected.didModifyPhotos = false;
    expected.message = kAccessNeeded;
    EXPECT_EQ(summary, expected);
    // Only the authorization snapshot and the closing one: no Metadata or Assets stage when
    // reading is not allowed, and the closing total is 0.
    EXPECT_THAT(m_snapshots,
                ::testing::ElementsAre(kAuthorizationSnapshot, finished(0, kAccessNeeded)));
    // The scan must leave the file system without a single recorded change.
    EXPECT_TRUE(m_fileSystem.changes().empty());
}

TEST_F(PhotosLibraryScannerTest, AsksOnlyWhenUndecidedAndReadsOnlyWithAccess) {
    // status is what the library reports first, answer what it returns if asked, state the status
    // the summary must show, and reads whether metadata is fetched.
    struct Case {
        Auth status;
        std::optional<Auth> answer;  // none: never asked
        Auth state;
        bool reads;
    };
    const std::vector<Case> cases = {
        {Auth::notDetermined, Auth::limited, Auth::limited, true},
        {Auth::notDetermined, Auth::authorized, Auth::authorized, true},
        {Auth::notDetermined, Auth::denied, Auth::denied, false},
        {Auth::notDetermined, Auth::restricted, Auth::restricted, false},
        // No answer: still undecided, which does not allow reading.
        {Auth::notDetermined, Auth::notDetermined, Auth::notDetermined, false},
        {Auth::denied, std::nullopt, Auth::denied, false},
        {Auth::restricted, std::nullopt, Auth::restricted, false},
        {Auth::unknown, std::nullopt, Auth::unknown, false},
        {Auth::limited, std::nullopt, Auth::limited, true},
        {Auth::authorized, std::nullopt, Auth::authorized, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.status)) + " -> " + std::string(rawValue(c.state)));
        // A fresh library per case so request and fetch counts start at zero; the shared file
        // system holds no library files in this test.
        FakePhotoLibrary library(c.status, {photo(Date(5)), photo(Date(6))});
        // Cases that must never ask still get an answer set, so a stray request would show up as a
        // request count of 1 and a changed status.
        library.setRequestAnswer(c.answer.value_or(Auth::authorized));
        PhotosLibraryScanner scanner(m_fileSystem, library, m_clock);

        const PhotosScanSummary summary = scanner.runScan(std::nullopt);
        // Exactly one request when the starting status is notDetermined, none otherwise.
        EXPECT_EQ(library.requestCount(), c.answer ? 1 : 0);
        EXPECT_EQ(library.fetchCount(), c.reads ? 1 : 0);
        EXPECT_EQ(summary.authorizationStatus, c.state);
        EXPECT_EQ(summary.canReadMetadata, c.reads);
        EXPECT_EQ(summary.totalAssetCount, c.reads ? 2 : 0);
        EXPECT_EQ(summary.photoCount, c.reads ? 2 : 0);
        // Assets dated 5 and 6: the oldest is 5 when metadata is read, and there is no date at all
        // otherwise.
        EXPECT_EQ(summary.oldestCreationDate, c.reads ? std::optional(Date(5)) : std::nullopt);
        EXPECT_EQ(summary.message, c.reads ? kMetadataRead : kAccessNeeded);
        EXPECT_TRUE(summary.localOriginalsUnknown && summary.iCloudPhotosStatusUnknown &&
                    summary.needsUserReview);
        EXPECT_FALSE(summary.didModifyPhotos);
    }
}

TEST_F(PhotosLibraryScannerTest, UndecidedThenLimitedCountsWhatTheLibraryOffers) {
    addDefaultLibrary();
    m_library.setStatus(Auth::notDetermined);
    // Assets are listed newest first, so the range must come from comparing dates, not from list
    // order.
    m_library.setAssets({photo(Date(20)), photo(Date(10))});
    m_library.setRequestAnswer(Auth::limited);

    const PhotosScanSummary summary = m_scanner.runScan(std::nullopt);

    EXPECT_EQ(m_library.requestCount(), 1);
    EXPECT_EQ(summary.authorizationStatus, Auth::limited);
    EXPECT_TRUE(summary.canReadMetadata);
    EXPECT_EQ(summary.totalAssetCount, 2);
    EXPECT_EQ(summary.oldestCreationDate, Date(10));
    EXPECT_EQ(summary.newestCreationDate, Date(20));
    EXPECT_EQ(summary.libraryExists, true);
    EXPECT_EQ(summary.localLibrarySizeBytes, 4096 + 8192);
    EXPECT_EQ(summary.message, kMetadataRead);
    // With two assets the Assets stage announces 0 of 2, then reports 1 and 2, because both the
    // first and the last asset report.
    EXPECT_THAT(m_snapshots,
                ::testing::ElementsAre(kAuthorizationSnapshot, kMetadataSnapshot,
                                       assetsSnapshot(0, 2), assetsSnapshot(1, 2),
                                       assetsSnapshot(2, 2), finished(2, kMetadataRead)));
}

// ---------------------------------------------------------------- counting

TEST_F(PhotosLibraryScannerTest, ProgressForTheFirstAssetEvery500thAndTheLast) {
    struct Case {
        std::int64_t assets;
        std::vector<std::int64_t> scanned;  // after the stage's own announcement at 0
    };
    // Worked example: 1002 assets report at 1 (the first), at 501 and 1001 (every 500 after the
    // first) and at 1002 (the last). With 1001 assets, 1001 is both a step and the last yet
    // appears once; with 500, the last is the only report after the first.
    const std::vector<Case> cases = {
        {0, {}},
        {1, {1}},
        {2, {1, 2}},
        {500, {1, 500}},
        {501, {1, 501}},
        {1000, {1, 501, 1000}},
        {1001, {1, 501, 1001}},
        {1002, {1, 501, 1001, 1002}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assets);
        // One fixture serves every case, so snapshots from the previous case are cleared first.
        m_snapshots.clear();
        // Generated assets let the large counts run without listing each one.
        m_library.setGeneratedAssets(c.assets, [](std::int64_t) { return photo(); });
        const PhotosScanSummary summary = m_scanner.runScan(std::nullopt);

        // Every case, zero assets included, starts with the stage's announcement at 0.
        std::vector<std::int64_t> expected{0};
        expected.insert(expected.end(), c.scanned.begin(), c.scanned.end());
        EXPECT_EQ(assetProgress(), expected);
        for (const auto& snapshot : m_snapshots) {
            if (snapshot.currentStage == "Assets") {
                // Every Assets snapshot carries the full total, not the count seen so far.
                EXPECT_EQ(snapshot.totalAssetCount, c.assets);
            }
        }
        EXPECT_EQ(m_snapshots.back(), finished(c.assets, kMetadataRead));
        EXPECT_EQ(summary.totalAssetCount, c.assets);
        EXPECT_EQ(summary.photoCount, c.assets);
    }
}

TEST_F(PhotosLibraryScannerTest, TalliesEachKindOnceAndTheDateRange) {
    const std::vector<PhotoAssetMetadata> assets = {
        // A live photo that is also a screenshot: one photo, one live photo, one screenshot.
        {.mediaType = PhotoMediaType::image,
         .isLivePhoto = true,
         .isScreenshot = true,
         .creationDate = Date(1'600'000'000),
         .resourceCount = 2},
        {.mediaType = PhotoMediaType::video,
         .isFavorite = true,
         .duration = 12.5,
         .creationDate = Date(1'500'000'000),
         .resourceCount = 1},
        {.mediaType = PhotoMediaType::video,
         .isHidden = true,
         .duration = 3.25,
         .resourceCount = 1},
        // Neither photos nor videos, but assets all the same.
        {.mediaType = PhotoMediaType::audio,
         .creationDate = Date(1'700'000'000),
         .resourceCount = 1},
        {.mediaType = PhotoMediaType::unknown, .isFavorite = true, .resourceCount = 0},
        // A live flag on a video still counts as a live photo; the flags do not depend on
        // the kind.
        {.mediaType = PhotoMediaType::video, .isLivePhoto = true, .resourceCount = 3},
        {.mediaType = PhotoMediaType::image,
         .isHidden = true,
         .duration = 99,  // a still's duration is not video time
         .creationDate = Date(1'550'000'000),
         .resourceCount = 1},
    };
    m_library.setAssets(assets);

    const PhotosScanSummary summary = m_scanner.runScan(std::nullopt);

    EXPECT_EQ(summary.totalAssetCount, 7);
    // Photos are the two images. The video count of 3 includes the live-flagged video, while the
    // audio and unknown assets count only toward the total of 7.
    EXPECT_EQ(summary.photoCount, 2);
    EXPECT_EQ(summary.videoCount, 3);
    // Flags are tallied apart from the media type: the live image and the live video make 2.
    EXPECT_EQ(summary.livePhotoCount, 2);
    EXPECT_EQ(summary.screenshotCount, 1);
    // Favorites are the first video and the unknown asset; hidden ones are the second video and
    // the last image.
    EXPECT_EQ(summary.favoriteCount, 2);
    EXPECT_EQ(summary.hiddenCount, 2);
    // Resource counts summed: 2 + 1 + 1 + 1 + 0 + 3 + 1 = 9.
    EXPECT_EQ(summary.approximateResourceCount, 9);
    // Only video durations add up: 12.5 + 3.25 = 15.75, and the still image's 99 is left out.
    EXPECT_DOUBLE_EQ(summary.videoDurationSeconds, 15.75);
    // The range spans every dated asset whatever its kind, so the audio asset sets the newest end.
    EXPECT_EQ(summary.oldestCreationDate, Date(1'500'000'000));
    EXPECT_EQ(summary.newestCreationDate, Date(1'700'000'000));
}

TEST_F(PhotosLibraryScannerTest, AssetsWithoutDatesLeaveTheRangeOpen) {
    m_library.setAssets({photo(), photo(), {.mediaType = PhotoMediaType::video, .duration = 2}});
    const PhotosScanSummary none = m_scanner.runScan(std::nullopt);
    // Undated assets still count toward the total while both ends of the range stay empty.
    EXPECT_EQ(none.totalAssetCount, 3);
    EXPECT_EQ(none.oldestCreationDate, std::nullopt);
    EXPECT_EQ(none.newestCreationDate, std::nullopt);

    // One dated asset among undated ones is both ends of the range.
    m_library.setAssets({photo(), photo(Date(1234)), photo()});
    // The same scanner runs again over new assets, so nothing from the previous scan may carry
    // into the range.
    const PhotosScanSummary one = m_scanner.runScan(std::nullopt);
    EXPECT_EQ(one.oldestCreationDate, Date(1234));
    EXPECT_EQ(one.newestCreationDate, Date(1234));
}

TEST_F(PhotosLibraryScannerTest, ALibraryThatChangesUnderTheScanKeepsItsCountsConsistent) {
    // The skew sets the library's up-front count one below and one above the assets it then
    // yields.
    for (const std::int64_t skew : {-1, 1}) {
        SCOPED_TRACE(skew);
        m_snapshots.clear();
        m_library.setAssets({photo(), photo()});
        m_library.setCountSkew(skew);
        const PhotosScanSummary summary = m_scanner.runScan(std::nullopt);
        // The assets actually read, not the count that went before them.
        EXPECT_EQ(summary.totalAssetCount, 2);
        EXPECT_EQ(summary.photoCount, 2);
        // The closing snapshot also uses the 2 assets read, not the skewed count.
        EXPECT_EQ(m_snapshots.back(), finished(2, kMetadataRead));
    }
}

TEST_F(PhotosLibraryScannerTest, EachScanIsANewSummaryTimedByTheClock) {
    // Each generated asset advances the clock 10 seconds, so three assets put completion 30
    // seconds after the start.
    m_library.setGeneratedAssets(3, [this](std::int64_t) {
        m_clock->advance(10);
        return photo();
    });
    const PhotosScanSummary first = m_scanner.runScan(std::nullopt);
    EXPECT_EQ(first.startedAt, Date(1'765'000'000));
    EXPECT_EQ(first.completedAt, Date(1'765'000'030));
    const PhotosScanSummary second = m_scanner.runScan(std::nullopt);
    // Every scan gets a new id, even on the same scanner.
    EXPECT_NE(first.id, second.id);
    // The second scan starts where the first left the clock, so times are read from the clock at
    // each call.
    EXPECT_EQ(second.startedAt, Date(1'765'000'030));
}

// ---------------------------------------------------------------- the library on disk

TEST_F(PhotosLibraryScannerTest, FindsTheLibraryWhereverTheUserPointsAndStandardizesThePath) {
    addDefaultLibrary();
    // Besides the default library: a package on another volume holding one 512-byte file, a
    // regular file, and a link to the package.
    m_fileSystem.addFolder("/Volumes/Photos/Family.photoslibrary");
    addFileTaking(m_fileSystem, "/Volumes/Photos/Family.photoslibrary/originals/a.jpg", 512);
    m_fileSystem.addFile("/home/tester/Desktop/photos.zip", "zip");
    m_fileSystem.addLink("/home/tester/Linked.photoslibrary",
                         "/Volumes/Photos/Family.photoslibrary");

    struct Case {
        const char* label;
        std::optional<std::string> selected;
        std::string path;
        std::string displayName;
        bool exists;
        std::optional<std::int64_t> size;
    };
    // Chosen paths are standardized, with doubled slashes, '.', '..' and a trailing slash removed.
    // A link keeps its own path and name, yet its size is the 512 bytes of the package it points
    // to.
    const std::vector<Case> cases = {
        {"no choice: the default place", std::nullopt, kDefaultLibrary, "Pictures", true,
         4096 + 8192},
        {"an empty choice is no choice", "", kDefaultLibrary, "Pictures", true, 4096 + 8192},
        {"a chosen package", "/Volumes/Photos/Family.photoslibrary",
         "/Volumes/Photos/Family.photoslibrary", "Family.photoslibrary", true, 512},
        {"a chosen path in another form", "/Volumes//Photos/./Other/../Family.photoslibrary/",
         "/Volumes/Photos/Family.photoslibrary", "Family.photoslibrary", true, 512},
        {"a link to a package", "/home/tester/Linked.photoslibrary",
         "/home/tester/Linked.photoslibrary", "Linked.photoslibrary", true, 512},
        {"a regular file is no library", "/home/tester/Desktop/photos.zip",
         "/home/tester/Desktop/photos.zip", "photos.zip", false, std::nullopt},
        {"nothing there", "/Volumes/Gone/Old.photoslibrary", "/Volumes/Gone/Old.photoslibrary",
         "Old.photoslibrary", false, std::nullopt},
        {"the root has no last component", "/", "/", "Photos Library", true, 4096 + 8192 + 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Advancing the clock in each case shows detectedAt is read at detection time, not cached.
        m_clock->advance(1);
        const PhotosLibraryCandidate candidate = m_scanner.detectLibraryCandidate(c.selected);
        EXPECT_EQ(candidate.path, c.path);
        EXPECT_EQ(candidate.displayName, c.displayName);
        EXPECT_EQ(candidate.exists, c.exists);
        EXPECT_EQ(candidate.estimatedSizeBytes, c.size);
        EXPECT_EQ(candidate.detectedAt, m_clock->now());

        // runScan must reach the same path, name, existence and size as detectLibraryCandidate for
        // the same choice.
        const PhotosScanSummary summary = m_scanner.runScan(c.selected);
        EXPECT_EQ(summary.libraryPath, c.path);
        EXPECT_EQ(summary.libraryDisplayName, c.displayName);
        EXPECT_EQ(summary.libraryExists, c.exists);
        EXPECT_EQ(summary.localLibrarySizeBytes, c.size);
    }
    // The library is asked about the chosen path in its standardized form.
    EXPECT_EQ(m_library.pathsSeen().back(), "/");
}

TEST_F(PhotosLibraryScannerTest, NoDefaultLibraryMeansNotFoundAndNoSize) {
    // The fixture's file system is empty here, so the default path is reported but not found, and
    // it has no size.
    const PhotosScanSummary summary = m_scanner.runScan(std::nullopt);
    EXPECT_EQ(summary.libraryPath, kDefaultLibrary);
    EXPECT_EQ(summary.libraryDisplayName, "Pictures");
    EXPECT_FALSE(summary.libraryExists);
    EXPECT_EQ(summary.localLibrarySizeBytes, std::nullopt);

    // Without a home folder the pictures folder is looked for at the top.
    m_fileSystem.setHomeDirectory(std::nullopt);
    EXPECT_EQ(m_scanner.detectLibraryCandidate(std::nullopt).path, "/Pictures");
}

TEST_F(PhotosLibraryScannerTest, PackageSizeCountsTheSpaceOfVisibleRegularFiles) {
    const std::string root = "/lib.photoslibrary";
    addFileTaking(m_fileSystem, root + "/database/Photos.sqlite", 4096);
    // Nested packages and folders are walked.
    addFileTaking(m_fileSystem, root + "/resources/renders/inner.bundle/a.jpg", 1024);
    // Space on disk, not length: a sparse file counts what it takes.
    addFileTaking(m_fileSystem, root + "/originals/sparse.mov", 0, 1 << 30);
    // No allocated size reported: nothing added.
    addFileTaking(m_fileSystem, root + "/originals/unknown.jpg", std::nullopt);
    // Hidden files and everything in hidden folders are left out.
    addFileTaking(m_fileSystem, root + "/.DS_Store", 4096);
    addFileTaking(m_fileSystem, root + "/.cache/big.bin", 1 << 20);
    // Folders and links take no part.
    ResourceValues folder = InMemoryFileSystem::localFolderValues("");
    folder.allocatedSize = 4096;
    m_fileSystem.addItem(root + "/private", folder);
    m_fileSystem.addLink(root + "/shortcut.jpg", "/elsewhere/huge.jpg");
    addFileTaking(m_fileSystem, "/elsewhere/huge.jpg", 1 << 30);
    // An item whose values cannot be read, and a folder that cannot be listed.
    addFileTaking(m_fileSystem, root + "/broken.jpg", 2048);
    // Failing the values read for one file drops only that file, and the walk goes on.
    m_fileSystem.failOperation(InMemoryFileSystem::Operation::resourceValues, root + "/broken.jpg",
                               std::make_error_code(std::errc::io_error));
    addFileTaking(m_fileSystem, root + "/locked/secret.jpg", 2048);
    // A folder that cannot be listed is skipped with its contents, without making the whole size
    // unknown.
    m_fileSystem.failOperation(InMemoryFileSystem::Operation::enumerate, root + "/locked",
                               std::make_error_code(std::errc::permission_denied));
    // The sum is the database's 4096, the nested bundle file's 1024 and the sparse file's 0; every
    // other item is left out by a rule above.
    EXPECT_EQ(m_scanner.packageSize(root), 4096 + 1024);

    // An empty package takes 0 bytes; one that cannot be listed has no size.
    m_fileSystem.addFolder("/empty.photoslibrary");
    EXPECT_EQ(m_scanner.packageSize("/empty.photoslibrary"), 0);
    // Failing to list the package root itself, unlike a subfolder, leaves the whole size unknown.
    m_fileSystem.failOperation(InMemoryFileSystem::Operation::enumerate, root,
                               std::make_error_code(std::errc::permission_denied));
    EXPECT_EQ(m_scanner.packageSize(root), std::nullopt);
    const PhotosScanSummary summary = m_scanner.runScan(root);
    // Existence is judged apart from size: the package is found even though its size cannot be
    // measured.
    EXPECT_TRUE(summary.libraryExists);
    EXPECT_EQ(summary.localLibrarySizeBytes, std::nullopt);
}

// ---------------------------------------------------------------- progress handler

TEST_F(PhotosLibraryScannerTest, TheHandlerIsCalledOutsideTheLockAndMayBeReplacedFromInside) {
    m_library.setAssets({photo(), photo()});
    std::vector<PhotosScanProgressSnapshot> first, second;
    // Replacing the handler from inside would deadlock if it were called under the lock.
    m_scanner.setProgressHandler([&](const PhotosScanProgressSnapshot& snapshot) {
        first.push_back(snapshot);
        // The first call swaps in a second handler, so only the first snapshot reaches first.
        m_scanner.setProgressHandler(
            [&](const PhotosScanProgressSnapshot& later) { second.push_back(later); });
    });
    m_scanner.runScan(std::nullopt);
    EXPECT_THAT(first, ::testing::ElementsAre(kAuthorizationSnapshot));
    // The other five of the six snapshots for two assets reach the replacement: Metadata, Assets
    // at 0, 1 and 2, and the closing one.
    ASSERT_EQ(second.size(), 5u);
    EXPECT_EQ(second.back(), finished(2, kMetadataRead));

    // Without a handler the scan runs all the same.
    m_scanner.setProgressHandler({});
    EXPECT_EQ(m_scanner.runScan(std::nullopt).totalAssetCount, 2);
}

// ---------------------------------------------------------------- on this machine's disk

TEST(PhotosLibraryScannerLinuxTest, ScansAPictureFolderWithoutChangingIt) {
    testing::TemporaryDirectory temp;
    // Real files are written under a temporary folder whose name holds a space; the fixture also
    // returns the assets it wrote.
    const testing::PhotoFolderFixture fixture =
        testing::writePhotoFolderFixture(temp / "Chosen Library");
    // Taken before the scan so the files can be compared afterwards.
    const auto before = testing::snapshotFiles(fixture.root);

    // The real file system and a folder-backed library; no clock is passed, so no time is checked
    // here.
    const LinuxFileSystem fileSystem;
    FolderPhotoLibrary library(fileSystem);
    PhotosLibraryScanner scanner(fileSystem, library);
    const PhotosScanSummary summary = scanner.runScan(fixture.root.string());

    // A folder library reports authorized access, so metadata is read without any request.
    EXPECT_EQ(summary.authorizationStatus, Auth::authorized);
    EXPECT_TRUE(summary.canReadMetadata);
    EXPECT_EQ(summary.totalAssetCount, 10);
    EXPECT_EQ(summary.photoCount, 7);
    EXPECT_EQ(summary.videoCount, 2);
    EXPECT_EQ(summary.livePhotoCount, 1);
    EXPECT_EQ(summary.screenshotCount, 2);
    EXPECT_EQ(summary.favoriteCount, 1);
    EXPECT_EQ(summary.hiddenCount, 1);
    EXPECT_EQ(summary.approximateResourceCount, 11);
    EXPECT_DOUBLE_EQ(summary.videoDurationSeconds, 4.25 + 3.0);
    std::vector<Date> dates;
    // Every fixture asset is dated, so dereferencing creationDate holds, and the expected range is
    // their minimum and maximum.
    for (const auto& asset : fixture.assets) dates.push_back(*asset.creationDate);
    EXPECT_EQ(summary.oldestCreationDate, *std::min_element(dates.begin(), dates.end()));
    EXPECT_EQ(summary.newestCreationDate, *std::max_element(dates.begin(), dates.end()));
    EXPECT_EQ(summary.libraryPath, fixture.root.string());
    EXPECT_EQ(summary.libraryDisplayName, "Chosen Library");
    EXPECT_TRUE(summary.libraryExists);
    // Allocated blocks of every visible file, whatever the files' lengths.
    EXPECT_EQ(summary.localLibrarySizeBytes, testing::allocatedBytesOfVisibleFiles(fixture.root));
    // Rules out both sides measuring zero and agreeing by accident.
    EXPECT_GT(*summary.localLibrarySizeBytes, 0);
    EXPECT_FALSE(summary.didModifyPhotos);

    // Compared whole after the scan to show that nothing under the root changed.
    EXPECT_TRUE(testing::snapshotFiles(fixture.root) == before);
}

TEST(PhotosLibraryScannerLinuxTest, WithNoLibraryChosenThePicturesFolderIsTheLibrary) {
    testing::TemporaryDirectory temp;
    const std::filesystem::path home = temp / "home";
    const testing::PhotoFolderFixture fixture = testing::writePhotoFolderFixture(home / "Pictures");
    // A Linux file system whose home folder lies inside the temporary folder, so the default
    // pictures folder is the fixture just written.
    const auto fileSystem = testing::linuxFileSystemWith(home.string(), (temp / "data").string());
    FolderPhotoLibrary library(*fileSystem);
    PhotosLibraryScanner scanner(*fileSystem, library);

    const PhotosScanSummary summary = scanner.runScan(std::nullopt);

    EXPECT_EQ(summary.libraryPath, (home / "Pictures").string());
    EXPECT_EQ(summary.libraryDisplayName, "Pictures");
    EXPECT_TRUE(summary.libraryExists);
    EXPECT_EQ(summary.localLibrarySizeBytes, testing::allocatedBytesOfVisibleFiles(fixture.root));
    EXPECT_EQ(summary.totalAssetCount, 10);
    // The files of a folder library are on this machine.
    EXPECT_FALSE(summary.localOriginalsUnknown);
    // The summary is passed on to the mapper to check that a measured folder library maps to the
    // state where the package size is available.
    const SafetyFinding finding =
        PhotosSafetySummaryMapper::finding(summary, Uuid::random(), Date(0), EnglishFormatting());
    EXPECT_EQ(finding.title, "Photos metadata scanned");
    EXPECT_EQ(PhotosSafetySummaryMapper::safetyState(summary),
              PhotosSafetyState::localPackageSizeAvailable);
}

}  // namespace
}  // namespace tallowmere

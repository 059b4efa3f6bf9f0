/*
 * Tests DashboardSnapshot::assemble, which combines the latest scan run, stored findings, iCloud
 * and Photos summaries and the second-copy state into a score, overall state, menu-bar health,
 * dates, destination name and an ordered list of findings. Each table case starts from a fresh
 * install and changes some state. It then assembles at the fixed time kNow and checks every
 * snapshot field, plus the DashboardHeadline text chosen for the resulting state. Further tests
 * pin how the generated Photos finding is dated and identified, that JSON keeps every field and
 * omits absent optionals, and the badge and destination-sentence texts.
 */
#include "core/dashboard/DashboardSnapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/dashboard/DashboardHeadline.h"
#include "tests/support/JsonPrinting.h"
#include "tests/support/StoredStateFixtures.h"

namespace tallowmere {
namespace {

using testing::kNow;
using testing::StoredState;

// Destination, backup job and verification reach assemble only through s.secondCopy(). kNow is
// fixed so that dates and the "dated now" fallback can be compared exactly.
DashboardSnapshot assemble(const StoredState& s) {
    const EnglishFormatting english;
    return DashboardSnapshot::assemble(s.latestScanRun, s.storedFindings, s.iCloudSummary,
                                       s.photosSummary, s.secondCopy(), kNow, english);
}

// Reduces findings to their titles so a case can assert both which findings appear and their
// order.
std::vector<std::string> titles(const std::vector<SafetyFinding>& findings) {
    std::vector<std::string> result;
    for (const auto& f : findings) result.push_back(f.title);
    return result;
}

// Every optional field must be absent before any refresh, and health starts as paused rather than
// unknown.
TEST(DashboardSnapshotTest, EmptyIsTheValueBeforeAnyRefresh) {
    const auto empty = DashboardSnapshot::empty();
    EXPECT_EQ(empty.safetyScore, 0);
    EXPECT_EQ(empty.overallState, SafetyState::unknown);
    EXPECT_EQ(empty.menuBarHealth, MenuBarHealth::paused);
    EXPECT_FALSE(empty.lastScanAt || empty.lastBackupAt || empty.lastVerificationAt);
    EXPECT_FALSE(empty.connectedDestinationName);
    EXPECT_TRUE(empty.findings.empty());
    EXPECT_FALSE(empty.iCloudSummary);
}

TEST(DashboardSnapshotTest, AssemblesScoreTimesAndFindingsFromStoredState) {
    struct Case {
        const char* name;
        std::function<void(StoredState&)> setUp;
        std::int64_t score;
        SafetyState state;
        MenuBarHealth health;
        // Defaults let a designated-initializer case omit the dates and name it expects to be
        // absent.
        std::optional<Date> lastScanAt = std::nullopt;
        std::optional<Date> lastBackupAt = std::nullopt;
        std::optional<Date> lastVerificationAt = std::nullopt;
        std::optional<std::string> destinationName = std::nullopt;
        std::vector<std::string> findingTitles;
        std::string headline;
    };
    // Expected lastScanAt values; the fixture runs are checked against these, so they match the
    // run's completion time or, without one, its start.
    const Date scanEnd = kNow.addingSeconds(-3600);
    const Date scanStart = kNow.addingSeconds(-3700);
    const std::vector<Case> cases{
        {.name = "fresh install",
         .setUp = [](StoredState&) {},
         .score = 0,
         .state = SafetyState::unknown,
         .health = MenuBarHealth::paused,
         .findingTitles = {"Scan Photos safety"},
         .headline = "Create your first local safety baseline."},
        {.name = "Photos scanned and a drive chosen before the first iCloud scan",
         .setUp =
             [](StoredState& s) {
                 // Without an iCloud scan run, score stays 0 and state unknown. A chosen drive
                 // still sets the destination name, and the Photos scan changes the Photos
                 // finding's title.
                 s.photosSummary = testing::photosScan();
                 s.backupDestination = testing::externalDrive();
             },
         .score = 0,
         .state = SafetyState::unknown,
         .health = MenuBarHealth::paused,
         .destinationName = "Backup Drive",
         .findingTitles = {"Photos metadata scanned"},
         .headline = "Create your first local safety baseline."},
        {.name = "cloud-only scan: the stored Photos placeholder is replaced",
         .setUp =
             [](StoredState& s) {
                 // The stored "Scan Photos safety" finding must give way to the generated "Photos
                 // metadata scanned" one, not appear alongside it.
                 s.withCloudOnlyScan();
                 s.photosSummary = testing::photosScan();
             },
         .score = 34,
         .state = SafetyState::cloudOnly,
         .health = MenuBarHealth::unsafe,
         .lastScanAt = scanEnd,
         .findingTitles = {"Review cloud-only files", "Create first second copy",
                           "Photos metadata scanned"},
         .headline = "Some files may only be in iCloud."},
        {.name = "denied Photos access after a scan of local files",
         .setUp =
             [](StoredState& s) {
                 // With denied access the Photos finding is titled "Photos access needed" and
                 // sorts between the backup and iCloud findings.
                 s.withLocalScan();
                 s.photosSummary = testing::photosScan(PhotosAuthorizationState::denied);
             },
         .score = 58,
         .state = SafetyState::backupStale,
         .health = MenuBarHealth::unsafe,
         .lastScanAt = scanEnd,
         .findingTitles = {"Create first second copy", "Photos access needed",
                           "iCloud Drive files appear local"},
         .headline = "Your second copy needs attention."},
        {.name = "the state follows the findings shown, not the score stored with the run",
         .setUp =
             [](StoredState& s) {
                 s.withLocalScan();
                 // Clearing the run's stored state and score must not change the result: 58 and
                 // backupStale come from the findings shown.
                 s.latestScanRun->overallState = SafetyState::unknown;
                 s.latestScanRun->safetyScore = 0;
             },
         .score = 58,
         .state = SafetyState::backupStale,
         .health = MenuBarHealth::unsafe,
         .lastScanAt = scanEnd,
         .findingTitles = {"Create first second copy", "Scan Photos safety",
                           "iCloud Drive files appear local"},
         .headline = "Your second copy needs attention."},
        {.name = "a run without completion time is dated by its start",
         .setUp =
             [](StoredState& s) {
                 s.withLocalScan();
                 // With no completion time, lastScanAt falls back to the run's start, scanStart.
                 s.latestScanRun->completedAt.reset();
             },
         .score = 58,
         .state = SafetyState::backupStale,
         .health = MenuBarHealth::unsafe,
         .lastScanAt = scanStart,
         .findingTitles = {"Create first second copy", "Scan Photos safety",
                           "iCloud Drive files appear local"},
         .headline = "Your second copy needs attention."},
        {.name = "prepared job never copied, failed verification: no backup yet",
         .setUp =
             [](StoredState& s) {
                 s.withLocalScan();
                 s.backupDestination = testing::externalDrive();
                 // Neither a prepared job nor a failed verification sets lastBackupAt or
                 // lastVerificationAt; both stay nullopt in this case.
                 s.backupSnapshot = testing::jobIn(BackupJobStatus::prepared);
                 s.verificationSnapshot =
                     testing::finishedRun(VerificationMode::quick, VerificationStatus::failed);
             },
         .score = 83,
         .state = SafetyState::needsAttention,
         .health = MenuBarHealth::attention,
         .lastScanAt = scanEnd,
         .destinationName = "Backup Drive",
         .findingTitles = {"Start the second copy", "Scan Photos safety",
                           "iCloud Drive files appear local"},
         .headline = "A few safety steps need attention."},
        {.name = "a failed job is no backup",
         .setUp =
             [](StoredState& s) {
                 s.withLocalScan();
                 s.backupDestination = testing::externalDrive();
                 // A failed job yields the "Second copy failed" finding and still leaves
                 // lastBackupAt empty.
                 s.backupSnapshot = testing::jobIn(BackupJobStatus::failed);
             },
         .score = 83,
         .state = SafetyState::needsAttention,
         .health = MenuBarHealth::attention,
         .lastScanAt = scanEnd,
         .destinationName = "Backup Drive",
         .findingTitles = {"Second copy failed", "Scan Photos safety",
                           "iCloud Drive files appear local"},
         .headline = "A few safety steps need attention."},
        {.name = "job left running, running verification, missing drive",
         .setUp =
             [](StoredState& s) {
                 s.withLocalScan();
                 // A missing drive still supplies connectedDestinationName. A job left running
                 // yields "Second copy interrupted", and a running verification sets no
                 // verification date.
                 s.backupDestination =
                     testing::destination(BackupDestinationStatus::missing, true, "Travel Disk");
                 s.backupSnapshot = testing::jobIn(BackupJobStatus::running);
                 s.verificationSnapshot =
                     testing::finishedRun(VerificationMode::full, VerificationStatus::running);
             },
         .score = 83,
         .state = SafetyState::needsAttention,
         .health = MenuBarHealth::attention,
         .lastScanAt = scanEnd,
         .destinationName = "Travel Disk",
         .findingTitles = {"Second copy interrupted", "Scan Photos safety",
                           "iCloud Drive files appear local"},
         .headline = "A few safety steps need attention."},
        {.name = "local files and a verified copy on an external drive",
         .setUp =
             [](StoredState& s) {
                 s.withLocalScan();
                 s.backupDestination = testing::externalDrive();
                 s.backupSnapshot = testing::jobIn(BackupJobStatus::completedWithSkipped, 2);
                 s.verificationSnapshot =
                     testing::finishedRun(VerificationMode::full, VerificationStatus::verified);
                 // Links the verification to this job; the cases that expect backup and
                 // verification dates both set this link.
                 s.verificationSnapshot.backupJobID = s.backupSnapshot.id;
             },
         .score = 100,
         .state = SafetyState::protected_,
         .health = MenuBarHealth::protected_,
         .lastScanAt = scanEnd,
         .lastBackupAt = kNow.addingSeconds(-600),
         .lastVerificationAt = kNow.addingSeconds(-400),
         .destinationName = "Backup Drive",
         .findingTitles = {"Scan Photos safety", "Second copy verified",
                           "iCloud Drive files appear local"},
         .headline = "Your checked areas look protected."},
        {.name = "a verified copy does not hide cloud-only files",
         .setUp =
             [](StoredState& s) {
                 // A verified copy cannot lift the cloud-only state: score stays 34, health
                 // unsafe, and "Second copy verified" sorts after the Photos finding.
                 s.withCloudOnlyScan();
                 s.backupDestination = testing::externalDrive();
                 s.backupSnapshot = testing::jobIn(BackupJobStatus::completed);
                 s.verificationSnapshot =
                     testing::finishedRun(VerificationMode::quick, VerificationStatus::verified);
                 s.verificationSnapshot.backupJobID = s.backupSnapshot.id;
             },
         .score = 34,
         .state = SafetyState::cloudOnly,
         .health = MenuBarHealth::unsafe,
         .lastScanAt = scanEnd,
         .lastBackupAt = kNow.addingSeconds(-600),
         .lastVerificationAt = kNow.addingSeconds(-400),
         .destinationName = "Backup Drive",
         .findingTitles = {"Review cloud-only files", "Scan Photos safety", "Second copy verified"},
         .headline = "Some files may only be in iCloud."},
    };
    // Each case assembles from fresh state, so expectations never depend on an earlier case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoredState state = StoredState::freshInstall();
        c.setUp(state);
        const DashboardSnapshot snapshot = assemble(state);
        EXPECT_EQ(snapshot.safetyScore, c.score);
        EXPECT_EQ(snapshot.overallState, c.state);
        EXPECT_EQ(snapshot.menuBarHealth, c.health);
        EXPECT_EQ(snapshot.lastScanAt, c.lastScanAt);
        EXPECT_EQ(snapshot.lastBackupAt, c.lastBackupAt);
        EXPECT_EQ(snapshot.lastVerificationAt, c.lastVerificationAt);
        EXPECT_EQ(snapshot.connectedDestinationName, c.destinationName);
        EXPECT_EQ(titles(snapshot.findings), c.findingTitles);
        // The iCloud summary is expected to be carried over unchanged from stored state.
        EXPECT_EQ(snapshot.iCloudSummary, state.iCloudSummary);
        // The headline is chosen from overallState alone.
        EXPECT_EQ(DashboardHeadline::make(snapshot.overallState).headline, c.headline);

        // Every case must show exactly one Photos-domain finding, so the generated finding
        // replaces any stored one rather than adding a second.
        int photosFindings = 0;
        for (const auto& f : snapshot.findings) {
            if (f.domain == SafetyDomain::photos)
                ++photosFindings;
        }
        EXPECT_EQ(photosFindings, 1);
    }
}

TEST(DashboardSnapshotTest, FreshPhotosFindingBelongsToTheRunAndIsDatedByThePhotosScan) {
    StoredState state = StoredState::freshInstall();
    state.withCloudOnlyScan();
    // ADD_FAILURE records the miss but lets the test go on with a default finding instead of
    // aborting.
    const auto findPhotos = [](const DashboardSnapshot& snapshot) {
        for (const auto& f : snapshot.findings) {
            if (f.domain == SafetyDomain::photos)
                return f;
        }
        ADD_FAILURE() << "no Photos finding";
        return SafetyFinding{};
    };

    // Without a Photos scan the finding is dated by the run.
    auto photos = findPhotos(assemble(state));
    // The generated finding takes the run's id and completion time.
    EXPECT_EQ(photos.scanRunID, state.latestScanRun->id);
    EXPECT_EQ(photos.createdAt, *state.latestScanRun->completedAt);
    // Its id matches no stored finding, so it is newly made rather than reused.
    for (const auto& stored : state.storedFindings) EXPECT_NE(photos.id, stored.id);

    // Without a run completion time, the finding's date falls back to the run's start.
    state.latestScanRun->completedAt.reset();
    EXPECT_EQ(findPhotos(assemble(state)).createdAt, state.latestScanRun->startedAt);

    state.photosSummary = testing::photosScan();
    // A finished Photos scan takes precedence over the run's times.
    EXPECT_EQ(findPhotos(assemble(state)).createdAt, *state.photosSummary->completedAt);

    // An unfinished Photos scan falls back to the run's times.
    state.photosSummary->completedAt.reset();
    // The run's completion time is still cleared at this point, so the expected fallback is its
    // start.
    EXPECT_EQ(findPhotos(assemble(state)).createdAt, state.latestScanRun->startedAt);

    // Before any scan run the finding gets a random run id and is dated now.
    const auto fresh = assemble(StoredState::freshInstall());
    // A fresh install yields only the Photos finding, dated kNow, with a non-nil scan-run id.
    ASSERT_EQ(fresh.findings.size(), 1u);
    EXPECT_EQ(fresh.findings[0].createdAt, kNow);
    EXPECT_NE(fresh.findings[0].scanRunID, Uuid());
}

TEST(DashboardSnapshotTest, JsonRoundTripKeepsEveryField) {
    StoredState state = StoredState::freshInstall();
    state.withCloudOnlyScan();
    state.photosSummary = testing::photosScan();
    state.backupDestination = testing::externalDrive();
    state.backupSnapshot = testing::jobIn(BackupJobStatus::completed);
    state.verificationSnapshot =
        testing::finishedRun(VerificationMode::quick, VerificationStatus::verified);
    const DashboardSnapshot full = assemble(state);
    // Dates with whole seconds survive the ISO 8601 text unchanged.
    const Json json = full;
    // Every snapshot key must be present when all the optional fields are set.
    for (const char* key :
         {"safetyScore", "overallState", "menuBarHealth", "lastScanAt", "lastBackupAt",
          "lastVerificationAt", "connectedDestinationName", "findings", "iCloudSummary"}) {
        EXPECT_TRUE(json.contains(key)) << key;
    }
    // The state is expected to serialize as its raw case name.
    EXPECT_EQ(json.at("overallState"), "cloudOnly");
    EXPECT_EQ(json.get<DashboardSnapshot>(), full);

    const Json empty = DashboardSnapshot::empty();
    // Absent optionals are omitted from the JSON rather than written as null, and the result still
    // decodes back to empty().
    EXPECT_FALSE(empty.contains("lastScanAt"));
    EXPECT_FALSE(empty.contains("iCloudSummary"));
    EXPECT_EQ(empty.get<DashboardSnapshot>(), DashboardSnapshot::empty());
}

TEST(DashboardHeadlineTest, BadgeAndHeadlinePerOverallState) {
    struct Case {
        SafetyState state;
        std::string badgeText;
        std::string symbol;
        ColorRole color;
        std::string headline;
    };
    const std::vector<Case> cases{
        {SafetyState::protected_, "Protected", "checkmark.shield.fill", ColorRole::success,
         "Your checked areas look protected."},
        {SafetyState::needsAttention, "Needs attention", "exclamationmark.triangle.fill",
         ColorRole::amber, "A few safety steps need attention."},
        {SafetyState::cloudOnly, "Cloud-only", "icloud.fill", ColorRole::danger,
         "Some files may only be in iCloud."},
        {SafetyState::stuckSyncing, "Stuck syncing", "arrow.triangle.2.circlepath.circle.fill",
         ColorRole::danger, "Some items may be stuck syncing."},
        {SafetyState::backupStale, "Backup stale", "clock.badge.exclamationmark.fill",
         ColorRole::danger, "Your second copy needs attention."},
        {SafetyState::unknown, "Unknown / cannot verify", "questionmark.circle.fill",
         ColorRole::secondaryLabel, "Create your first local safety baseline."},
    };
    // Fails if a SafetyState case has no row here, so every state has a badge and a headline.
    ASSERT_EQ(cases.size(), allCases<SafetyState>().size());
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.state));
        const auto headline = DashboardHeadline::make(c.state);
        EXPECT_EQ(headline.badgeText, c.badgeText);
        EXPECT_EQ(headline.badgeSymbol, c.symbol);
        EXPECT_EQ(headline.badgeColor, c.color);
        EXPECT_EQ(headline.headline, c.headline);
    }
}

// Only the removable flag selects the sentence. An internal destination that is missing still
// warns, while a removable drive that is low on space does not.
TEST(DashboardHeadlineTest, DestinationSentenceWarnsOnlyAboutANonRemovableDestination) {
    const std::string internal =
        "Your selected destination appears to be on the internal disk. Use an external drive "
        "for a real second copy.";
    const std::string local =
        "Tallowmere keeps scans, reports, and backup manifests local to this computer.";
    struct Case {
        const char* name;
        std::optional<BackupDestination> destination;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"none", std::nullopt, local},
        {"external", testing::externalDrive(), local},
        {"internal", testing::internalFolder(), internal},
        {"internal and missing",
         testing::destination(BackupDestinationStatus::missing, false, "Old"), internal},
        {"removable and low on space",
         testing::destination(BackupDestinationStatus::lowStorage, true, "Small"), local},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DashboardHeadline::destinationSentence(c.destination), c.expected);
    }
}

}  // namespace
}  // namespace tallowmere

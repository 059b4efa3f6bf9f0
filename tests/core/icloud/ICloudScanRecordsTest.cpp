/*
 * Pins down the scan record types: the raw values and display names of the root-kind and
 * file-state enums, how ICloudDriveScanSummary::make tallies file rows by state, what the summary
 * derives from its counters, and the JSON shape of summaries, file results, scan roots and
 * progress snapshots. Derived values are checked on hand-set counters, so the rules also hold when
 * counts disagree, go negative or near the 64-bit limit. Each JSON check converts to Json, reads
 * named keys, then converts back and compares with the original, so a renamed key or a lossy field
 * fails one of the two steps.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/icloud/ICloudDriveScanSummary.h"
#include "core/icloud/ICloudFileScanResult.h"
#include "core/icloud/ICloudScanRoot.h"
#include "core/icloud/ScanProgressSnapshot.h"
#include "tests/support/EnumTableCheck.h"

namespace tallowmere {
namespace {

using testing::expectEnumCases;

// Per the test name, each triple pairs a case with its raw value and its display name; the raw
// values are the same strings the ICloudScanRoot round trip expects under "kind", so renaming one
// breaks that test too.
TEST(ICloudEnumerationTest, ScanRootKindCasesRawValuesAndNames) {
    expectEnumCases<ICloudScanRootKind>({
        {ICloudScanRootKind::iCloudDrive, "iCloudDrive", "iCloud Drive"},
        {ICloudScanRootKind::desktop, "desktop", "Desktop"},
        {ICloudScanRootKind::documents, "documents", "Documents"},
        {ICloudScanRootKind::userSelected, "userSelected", "Added folder"},
        {ICloudScanRootKind::syncFolder, "syncFolder", "Sync folder"},
    });
}

// Eight cases, one for each per-state counter of ICloudDriveScanSummary; the raw value is also
// what ICloudFileScanResult writes under "state", as the waitingToDownload round trip below
// checks.
TEST(ICloudEnumerationTest, FileStateCasesRawValuesAndNames) {
    expectEnumCases<ICloudFileState>({
        {ICloudFileState::localCurrent, "localCurrent", "Local / current"},
        {ICloudFileState::downloaded, "downloaded", "Downloaded"},
        {ICloudFileState::cloudOnly, "cloudOnly", "Cloud-only"},
        {ICloudFileState::waitingToUpload, "waitingToUpload", "Waiting to upload"},
        {ICloudFileState::waitingToDownload, "waitingToDownload", "Waiting to download"},
        {ICloudFileState::possibleSyncIssue, "possibleSyncIssue", "Possible sync issue"},
        {ICloudFileState::excluded, "excluded", "Excluded"},
        {ICloudFileState::unknown, "unknown", "Unknown"},
    });
}

// Builds a row with a fresh id and the given state only; the other fields stay default because
// make tallies by state and needs nothing else.
ICloudFileScanResult row(ICloudFileState state) {
    ICloudFileScanResult result;
    result.id = Uuid::random();
    result.state = state;
    return result;
}

TEST(ICloudDriveScanSummaryTest, MakeTalliesEveryRowByState) {
    using S = ICloudFileState;
    std::vector<ICloudFileScanResult> rows;
    // 1 local, 2 downloaded, 3 cloud-only, 4 uploads, 5 downloads, 6 sync issues, 7 excluded, 8
    // unknown.
    int n = 1;
    // The k-th state in the list gets k rows, so the expected counters run from 1 to 8 and the
    // total is 1 + 2 + ... + 8 = 36.
    for (S state : {S::localCurrent, S::downloaded, S::cloudOnly, S::waitingToUpload,
                    S::waitingToDownload, S::possibleSyncIssue, S::excluded, S::unknown}) {
        for (int i = 0; i < n; ++i) rows.push_back(row(state));
        ++n;
    }
    const Uuid runID = Uuid::random();
    // The fourth argument lands in the limitReached field, separately from the limitReached
    // status, and the date is copied into completedAt unchanged.
    const auto summary = ICloudDriveScanSummary::make(runID, Date(1'765'000'000),
                                                      ScanRunStatus::limitReached, true, rows);

    EXPECT_EQ(summary.scanRunID, runID);
    EXPECT_EQ(summary.completedAt, Date(1'765'000'000));
    EXPECT_EQ(summary.status, ScanRunStatus::limitReached);
    EXPECT_TRUE(summary.limitReached);
    // make takes no argument for didModifyFiles, and here it comes out false.
    EXPECT_FALSE(summary.didModifyFiles);
    EXPECT_EQ(summary.scannedItemCount, 36);
    EXPECT_EQ(summary.localCurrentCount, 1);
    EXPECT_EQ(summary.downloadedCount, 2);
    EXPECT_EQ(summary.cloudOnlyCount, 3);
    EXPECT_EQ(summary.waitingToUploadCount, 4);
    EXPECT_EQ(summary.waitingToDownloadCount, 5);
    EXPECT_EQ(summary.possibleSyncIssueCount, 6);
    EXPECT_EQ(summary.excludedCount, 7);
    EXPECT_EQ(summary.unknownCount, 8);
    // localAvailableCount adds local-current and downloaded rows: 1 + 2 = 3.
    EXPECT_EQ(summary.localAvailableCount(), 3);
    // attentionCount adds cloud-only, both waiting states, sync issues and unknown rows, giving
    // 26; local, downloaded and excluded rows are left out.
    EXPECT_EQ(summary.attentionCount(), 3 + 4 + 5 + 6 + 8);
}

TEST(ICloudDriveScanSummaryTest, MakeWithoutRowsIsTheEmptySummaryForAnInterimTally) {
    // A null run id, a null date and no rows yield exactly empty(), so an interim tally with
    // nothing counted compares equal to the empty summary.
    const auto summary = ICloudDriveScanSummary::make(std::nullopt, std::nullopt,
                                                      ScanRunStatus::completed, false, {});
    EXPECT_EQ(summary, ICloudDriveScanSummary::empty());
    EXPECT_FALSE(summary.scanRunID);
    EXPECT_FALSE(summary.completedAt);
    // With zero scanned items the state is unknown and the score is 0, not protected.
    EXPECT_EQ(summary.safetyState(), SafetyState::unknown);
    EXPECT_EQ(summary.safetyScore(), 0);
}

TEST(ICloudDriveScanSummaryTest, DerivedValuesFromCounts) {
    struct Case {
        const char* name;
        // scanned, local, downloaded, cloudOnly, upload, download, syncIssue, excluded, unknown
        std::array<std::int64_t, 9> counts;
        std::int64_t localAvailable;
        std::int64_t attention;
        SafetyState state;
        std::int64_t score;
    };
    // The cases pin the ranking of safetyState: waiting or sync-issue rows give stuckSyncing ahead
    // of cloudOnly, cloud-only rows rank ahead of unknown rows (needsAttention), and anything else
    // is protected_; only a scanned count of exactly zero gives unknown. Scores are fixed per case
    // and stay within 0 to 100 when counters are negative, exceed the scanned total or sit near
    // INT64_MAX.
    const std::vector<Case> cases = {
        {"no rows", {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, SafetyState::unknown, 0},
        {"two local two cloud-only", {4, 2, 0, 2, 0, 0, 0, 0, 0}, 2, 2, SafetyState::cloudOnly, 70},
        {"all local", {3, 1, 2, 0, 0, 0, 0, 0, 0}, 3, 0, SafetyState::protected_, 100},
        {"only excluded", {2, 0, 0, 0, 0, 0, 0, 2, 0}, 0, 0, SafetyState::protected_, 75},
        {"unknown drops fraction",
         {2, 1, 0, 0, 0, 0, 0, 0, 1},
         1,
         1,
         SafetyState::needsAttention,
         77},
        {"waiting upload outranks cloud-only",
         {2, 0, 0, 1, 1, 0, 0, 0, 0},
         0,
         2,
         SafetyState::stuckSyncing,
         42},
        {"waiting download alone",
         {1, 0, 0, 0, 0, 1, 0, 0, 0},
         0,
         1,
         SafetyState::stuckSyncing,
         45},
        {"sync issue", {4, 3, 0, 0, 0, 0, 1, 0, 0}, 3, 1, SafetyState::stuckSyncing, 81},
        {"cloud-only outranks unknown",
         {2, 0, 0, 1, 0, 0, 0, 0, 1},
         0,
         2,
         SafetyState::cloudOnly,
         47},
        {"excluded never needs attention",
         {3, 1, 0, 0, 0, 0, 0, 2, 0},
         1,
         0,
         SafetyState::protected_,
         83},
        {"negative item count", {-1, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, SafetyState::protected_, 0},
        {"inconsistent counts clamp high",
         {1, 5, 0, 0, 0, 0, 0, 0, 0},
         5,
         0,
         SafetyState::protected_,
         100},
        {"negative counts clamp low",
         {1, 0, 0, 0, 0, 0, 0, -10, 0},
         0,
         0,
         SafetyState::protected_,
         0},
        {"huge counts do not overflow",
         {1, INT64_MAX / 2, INT64_MAX / 2, 0, 0, 0, 0, INT64_MAX, 0},
         INT64_MAX / 2 * 2,
         0,
         SafetyState::protected_,
         100},
    };
    // In the huge case INT64_MAX / 2 * 2 equals INT64_MAX - 1, so localAvailableCount still fits,
    // while an excludedCount of INT64_MAX must not overflow anything the score adds; a scanned
    // count of -1 already falls through to protected_ with score 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counters are set directly rather than through make, so they need not add up to
        // scannedItemCount; the four derived methods read only these fields.
        ICloudDriveScanSummary summary;
        summary.scannedItemCount = c.counts[0];
        summary.localCurrentCount = c.counts[1];
        summary.downloadedCount = c.counts[2];
        summary.cloudOnlyCount = c.counts[3];
        summary.waitingToUploadCount = c.counts[4];
        summary.waitingToDownloadCount = c.counts[5];
        summary.possibleSyncIssueCount = c.counts[6];
        summary.excludedCount = c.counts[7];
        summary.unknownCount = c.counts[8];
        EXPECT_EQ(summary.localAvailableCount(), c.localAvailable);
        EXPECT_EQ(summary.attentionCount(), c.attention);
        EXPECT_EQ(summary.safetyState(), c.state);
        EXPECT_EQ(summary.safetyScore(), c.score);
    }
}

TEST(ICloudDriveScanSummaryTest, JsonRoundTripsWithFieldNamesAndOmitsAbsentValues) {
    // Every optional is filled and every counter is non-zero, so a field dropped in either
    // direction breaks the final equality.
    ICloudDriveScanSummary full;
    full.scanRunID = Uuid::random();
    full.completedAt = Date(1'765'444'205);
    full.status = ScanRunStatus::cancelled;
    full.scannedItemCount = 9;
    full.localCurrentCount = 1;
    full.downloadedCount = 1;
    full.cloudOnlyCount = 1;
    full.waitingToUploadCount = 1;
    full.waitingToDownloadCount = 1;
    full.possibleSyncIssueCount = 1;
    full.excludedCount = 2;
    full.unknownCount = 1;
    full.limitReached = true;

    const Json json = full;
    EXPECT_EQ(json.at("scanRunID"), full.scanRunID->toString());
    // completedAt is written as UTC ISO 8601 text with seconds and a trailing Z, not as a number.
    EXPECT_EQ(json.at("completedAt"), "2025-12-11T09:10:05Z");
    EXPECT_EQ(json.at("status"), "cancelled");
    EXPECT_EQ(json.at("waitingToDownloadCount"), 1);
    // Non-optional fields appear even when false; only absent optionals are left out, as the key
    // count below confirms.
    EXPECT_EQ(json.at("didModifyFiles"), false);
    EXPECT_EQ(json.get<ICloudDriveScanSummary>(), full);

    const Json emptyJson = ICloudDriveScanSummary::empty();
    EXPECT_FALSE(emptyJson.contains("scanRunID"));
    EXPECT_FALSE(emptyJson.contains("completedAt"));
    // Fourteen keys minus the two absent optionals: status, scannedItemCount, the eight state
    // counters, limitReached and didModifyFiles make 12.
    EXPECT_EQ(emptyJson.size(), 12u);
    EXPECT_EQ(emptyJson.get<ICloudDriveScanSummary>(), ICloudDriveScanSummary::empty());
}

TEST(ICloudFileScanResultTest, JsonRoundTripsWithAndWithoutOptionalValues) {
    ICloudFileScanResult full;
    full.id = Uuid::random();
    full.scanRunID = Uuid::random();
    full.rootID = Uuid::random();
    full.path = "/home/ada/Documents/Report, final.pdf";
    full.displayName = "Report, final.pdf";
    full.isDirectory = false;
    // Five billion is beyond the 32-bit range, so the size must travel as a 64-bit JSON number.
    full.fileSize = 5'000'000'000;
    full.modifiedAt = Date(1'700'000'000);
    full.state = ICloudFileState::waitingToDownload;
    full.confidence = ConfidenceLevel::likely;
    full.reason = "This item may be waiting to download.";
    full.scannedAt = Date(1'765'000'000);

    const Json json = full;
    EXPECT_EQ(json.at("rootID"), full.rootID.toString());
    EXPECT_EQ(json.at("fileSize"), 5'000'000'000);
    EXPECT_EQ(json.at("state"), "waitingToDownload");
    EXPECT_EQ(json.get<ICloudFileScanResult>(), full);

    // Copying full keeps every identifier; only the directory flag, size and modification date
    // change, so the round trip checks that absent optionals come back as nullopt.
    ICloudFileScanResult bare = full;
    bare.isDirectory = true;
    bare.fileSize.reset();
    bare.modifiedAt.reset();
    const Json bareJson = bare;
    EXPECT_FALSE(bareJson.contains("fileSize"));
    EXPECT_FALSE(bareJson.contains("modifiedAt"));
    EXPECT_EQ(bareJson.get<ICloudFileScanResult>(), bare);
}

TEST(ICloudScanRootTest, JsonRoundTripsBookmarkBytesOfEveryPaddingLength) {
    ICloudScanRoot root;
    root.id = Uuid::random();
    root.path = "/home/ada/Pictures/Trips";
    root.displayName = "Trips";
    root.kind = ICloudScanRootKind::userSelected;
    root.isDetected = false;
    root.isSelected = true;
    root.createdAt = Date(1'765'000'000);
    root.lastScannedAt = Date(1'765'000'600);

    struct Case {
        Bytes bytes;
        const char* text;
    };
    // Standard Base64 with padding: 0, 1, 2 and 3 bytes give no text, two '=', one '=' and none;
    // the last case puts '/' and '+' in the output, so the standard alphabet is expected, not the
    // URL-safe one.
    const std::vector<Case> cases = {
        {{}, ""},
        {{'f'}, "Zg=="},
        {{'f', 'o'}, "Zm8="},
        {{'f', 'o', 'o'}, "Zm9v"},
        {{0x00, 0xFF, 0xFE, 0x80}, "AP/+gA=="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // root is reused, so only bookmarkData varies between iterations.
        root.bookmarkData = c.bytes;
        const Json json = root;
        EXPECT_EQ(json.at("bookmarkData"), c.text);
        EXPECT_EQ(json.get<ICloudScanRoot>(), root);
    }

    Bytes everyByte;
    // All 256 byte values; 256 = 3 × 85 + 1, so this text also ends with two padding characters.
    for (int b = 0; b < 256; ++b) everyByte.push_back(static_cast<std::uint8_t>(b));
    root.bookmarkData = everyByte;
    EXPECT_EQ(Json(root).get<ICloudScanRoot>(), root);

    // Absent bookmark data drops the key, while the empty-bytes case above still writes an empty
    // string, so the two stay distinguishable.
    root.bookmarkData.reset();
    root.lastScannedAt.reset();
    const Json bare = root;
    EXPECT_FALSE(bare.contains("bookmarkData"));
    EXPECT_FALSE(bare.contains("lastScannedAt"));
    EXPECT_EQ(bare.at("kind"), "userSelected");
    EXPECT_EQ(bare.get<ICloudScanRoot>(), root);
}

TEST(ICloudScanRootTest, MalformedBookmarkTextIsRejected) {
    ICloudScanRoot root;
    root.id = Uuid::random();
    Json json = root;
    // Each text breaks one Base64 rule: a length that is not a multiple of four, three padding
    // characters, padding followed by more data, a character outside the alphabet, and padding at
    // the start; decoding must throw Json::exception rather than return partial bytes.
    for (const char* bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9v!A==", "=Zm9"}) {
        SCOPED_TRACE(bad);
        json["bookmarkData"] = bad;
        EXPECT_THROW(json.get<ICloudScanRoot>(), Json::exception);
    }
}

TEST(ScanProgressSnapshotTest, IdleSaysReadyAndRoundTrips) {
    const auto idle = ScanProgressSnapshot::idle();
    EXPECT_FALSE(idle.isRunning);
    EXPECT_FALSE(idle.currentRoot);
    // The seven counters add up to 0, so none of them is set.
    EXPECT_EQ(idle.scannedItemCount + idle.localAvailableCount + idle.cloudOnlyCount +
                  idle.waitingCount + idle.possibleIssueCount + idle.unknownCount +
                  idle.excludedCount,
              0);
    EXPECT_FALSE(idle.isCancelling);
    EXPECT_FALSE(idle.limitReached);
    EXPECT_EQ(idle.message, "Ready");
    EXPECT_EQ(Json(idle).get<ScanProgressSnapshot>(), idle);

    // Brace initialisation follows member declaration order, so the twelve values map to fields by
    // position; reordering the struct's members would move each value to another field without a
    // compile error.
    ScanProgressSnapshot running{true, "iCloud Drive",
                                 7,    1,
                                 2,    3,
                                 1,    0,
                                 0,    false,
                                 true, "Scanning iCloud Drive metadata..."};
    const Json json = running;
    EXPECT_EQ(json.at("currentRoot"), "iCloud Drive");
    EXPECT_EQ(json.at("possibleIssueCount"), 1);
    EXPECT_EQ(json.get<ScanProgressSnapshot>(), running);
}

}  // namespace
}  // namespace tallowmere

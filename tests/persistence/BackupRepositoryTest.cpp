/*
 * Tests the database-backed backup repository on a fresh in-memory database with a fixed clock, so
 * every time the repository stamps is known. It covers choosing and round-tripping destinations,
 * and saving jobs as in-place updates stamped with the clock. It covers which job counts as latest
 * and which as the last completed copy, and replacing a manifest as one all-or-nothing step. It
 * also covers the attention-first order of items with status filters and limits, single and
 * grouped item updates, per-job stats, and fallbacks for stored text that cannot be parsed. The
 * fixture's exec and scalar helpers go straight to the database through the same queue, to plant
 * bad rows or triggers and to read raw columns.
 */
#include "persistence/BackupRepository.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/Statement.h>

#include "persistence/TallowmereDatabase.h"
#include "tests/support/FixedClock.h"
#include "tests/support/JsonPrinting.h"
#include "tests/support/SampleRecords.h"

namespace tallowmere {
namespace {

// Members are initialized in declaration order, so database and clock must stay above repository,
// which is built from both.
class BackupRepositoryTest : public ::testing::Test {
protected:
    std::shared_ptr<TallowmereDatabase> database = TallowmereDatabase::inMemory();
    // saveJob takes updated_at from this clock; tests advance it to order saves or to check the
    // stamp.
    std::shared_ptr<testing::FixedClock> clock =
        std::make_shared<testing::FixedClock>(Date(1'765'000'000));
    BackupRepository repository{database->queue(), clock};

    // Runs raw SQL through the queue's write path. The tests use it to corrupt rows or add
    // triggers that the repository itself would never create.
    void exec(const std::string& statements) {
        database->queue()->write([&](SQLite::Database& db) { db.exec(statements); });
    }

    // Reads the first column of the first row as an integer, for counts and raw column checks.
    std::int64_t scalar(const std::string& query) {
        return database->queue()->read(
            [&](SQLite::Database& db) { return db.execAndGet(query).getInt64(); });
    }

    // A job row for items to belong to.
    BackupJobSnapshot storedJob(BackupJobStatus status = BackupJobStatus::prepared) {
        // Manifest items must refer to an existing job row; inserting an item for an unknown job
        // fails, as a later test shows.
        BackupJobSnapshot job{.id = Uuid::random(), .status = status, .message = "Prepared."};
        repository.saveJob(job);
        return job;
    }
};

// The path is built from the name. selectedAt doubles as updatedAt, so the selection order is set
// by the date passed in.
BackupDestination destination(const std::string& name, Date selectedAt) {
    return BackupDestination{.id = Uuid::random(),
                             .displayName = name,
                             .path = "/media/alex/" + name,
                             .status = BackupDestinationStatus::connected,
                             .isSelected = true,
                             .selectedAt = selectedAt,
                             .updatedAt = selectedAt};
}

// sourcePath and destinationPath are derived from relativePath. The times have fractions, so a
// round trip would expose any rounding to whole seconds.
BackupManifestItem item(const Uuid& jobID, const std::string& relativePath, BackupItemStatus status,
                        std::optional<std::int64_t> size = 10, bool eligible = true) {
    return BackupManifestItem{
        .id = Uuid::random(),
        .jobID = jobID,
        .sourceResultID = Uuid::random(),
        .rootID = Uuid::random(),
        .sourcePath = "/home/alex/Documents/" + relativePath,
        .relativePath = relativePath,
        .destinationPath = "/media/alex/Drive/Tallowmere Backup/" + relativePath,
        .fileSize = size,
        .modifiedAt = Date(1'700'000'000.25),
        .sourceState = ICloudFileState::localCurrent,
        .isEligible = eligible,
        .status = status,
        .message = "Ready to copy.",
        .createdAt = Date(1'765'000'000.5),
        .updatedAt = Date(1'765'000'001.5)};
}

// Keeps the order returned, so comparisons check sorting as well as content.
std::vector<std::string> paths(const std::vector<BackupManifestItem>& items) {
    std::vector<std::string> result;
    for (const auto& i : items) result.push_back(i.relativePath);
    return result;
}

TEST_F(BackupRepositoryTest, DestinationRoundTripsWithEveryFieldAndWithAbsentValues) {
    EXPECT_FALSE(repository.fetchSelectedDestination());

    // The bookmark holds zero and high bytes, to check that binary data is kept whole.
    // 9'000'000'000'000 available bytes needs a 64-bit column.
    const BackupDestination full{.id = Uuid::random(),
                                 .displayName = "Backup Drive",
                                 .path = "/media/alex/Backup Drive",
                                 .bookmarkData = Bytes{0x00, 0x01, 0xFE, 0x00, 0xFF},
                                 .availableBytes = 9'000'000'000'000,
                                 .status = BackupDestinationStatus::lowStorage,
                                 .isSelected = true,
                                 .isRemovable = true,
                                 .volumeName = "BACKUP",
                                 .warningMessage = "Low space",
                                 .selectedAt = Date(1'765'000'000.125),
                                 .lastSeenAt = Date(1'765'000'100.5),
                                 .updatedAt = Date(1'765'000'200.75)};
    repository.saveSelectedDestination(full);
    EXPECT_EQ(repository.fetchSelectedDestination(), full);

    // Every optional is left absent; the query below proves each is stored as NULL rather than as
    // an empty value.
    BackupDestination bare{.id = Uuid::random(),
                           .displayName = "/",
                           .status = BackupDestinationStatus::notSelected,
                           .isSelected = true,
                           .selectedAt = Date(1'765'001'000),
                           .updatedAt = Date(1'765'001'000)};
    repository.saveSelectedDestination(bare);
    EXPECT_EQ(repository.fetchSelectedDestination(), bare);
    EXPECT_EQ(
        scalar(
            "SELECT count(*) FROM backup_destinations WHERE path IS NULL AND bookmark_data IS NULL "
            "AND available_bytes IS NULL AND volume_name IS NULL AND warning_message IS NULL "
            "AND last_seen_at IS NULL"),
        1);

    // Empty bookmark data is data, not an absent bookmark.
    bare.bookmarkData = Bytes{};
    // Updating to empty bookmark bytes must read back as an empty value, not as absent.
    repository.updateDestination(bare);
    EXPECT_EQ(repository.fetchSelectedDestination(), bare);
}

TEST_F(BackupRepositoryTest,
       SelectingLeavesOnlyTheNewDestinationSelectedAndKeepsFirstSelectionTime) {
    auto a = destination("A", Date(100));
    auto b = destination("B", Date(200));
    // Each save of a selected destination clears the selection on the others, leaving one selected
    // row.
    repository.saveSelectedDestination(a);
    repository.saveSelectedDestination(b);
    EXPECT_EQ(scalar("SELECT count(*) FROM backup_destinations WHERE is_selected = 1"), 1);
    EXPECT_EQ(repository.fetchSelectedDestination()->id, b.id);

    // Choosing A again: a later selection time and a fresh evaluation.
    auto again = a;
    again.selectedAt = Date(300);
    again.updatedAt = Date(300);
    again.status = BackupDestinationStatus::permissionIssue;
    again.warningMessage = "Not writable";
    // Same id as a: this updates a's row rather than adding a third row. The status and warning
    // take the new values.
    repository.saveSelectedDestination(again);

    EXPECT_EQ(scalar("SELECT count(*) FROM backup_destinations"), 2);
    EXPECT_EQ(scalar("SELECT count(*) FROM backup_destinations WHERE is_selected = 1"), 1);
    auto expected = again;
    // The original selection time of 100 survives the re-selection at 300.
    expected.selectedAt = Date(100);
    EXPECT_EQ(repository.fetchSelectedDestination(), expected);
}

// Unlike saveSelectedDestination, updateDestination leaves other rows' selection alone. With
// several selected rows, fetch returns the one with the latest selectedAt: b at 200 over a at 100.
// With none selected it returns nothing.
TEST_F(BackupRepositoryTest, UpdatingADestinationLeavesOtherSelectionsAndNewestSelectionWins) {
    auto a = destination("A", Date(100));
    auto b = destination("B", Date(200));
    repository.saveSelectedDestination(b);
    repository.updateDestination(a);  // also selected, but chosen earlier
    EXPECT_EQ(scalar("SELECT count(*) FROM backup_destinations WHERE is_selected = 1"), 2);
    EXPECT_EQ(repository.fetchSelectedDestination()->id, b.id);

    b.isSelected = false;
    repository.updateDestination(b);
    EXPECT_EQ(repository.fetchSelectedDestination()->id, a.id);

    a.isSelected = false;
    repository.updateDestination(a);
    EXPECT_FALSE(repository.fetchSelectedDestination());
}

TEST_F(BackupRepositoryTest, JobRoundTripsWithEveryFieldAndWithAbsentValuesAndIsStampedWithNow) {
    // Times with a fraction of a second, which the store keeps.
    const auto full = testing::everyFieldBackupJob(Date(1'765'000'000.5));
    repository.saveJob(full);
    EXPECT_EQ(repository.fetchLatestJobSnapshot(), full);
    // The job's own times are 1'765'000'000.5, but updated_at holds the clock's 1'765'000'000, so
    // the stamp comes from the clock.
    EXPECT_EQ(scalar("SELECT count(*) FROM backup_jobs WHERE updated_at = 1765000000"), 1);

    clock->advance(10);
    const BackupJobSnapshot bare{
        .id = Uuid::random(), .status = BackupJobStatus::failed, .message = "No scan."};
    repository.saveJob(bare);
    EXPECT_EQ(repository.fetchLatestJobSnapshot(), bare);
    // Every absent optional of the bare job is stored as NULL.
    EXPECT_EQ(scalar("SELECT count(*) FROM backup_jobs WHERE destination_id IS NULL AND "
                     "source_scan_run_id IS NULL "
                     "AND started_at IS NULL AND completed_at IS NULL AND cancelled_at IS NULL "
                     "AND manifest_json_path IS NULL"),
              1);
}

// Saving under an existing id changes the one row in place. updated_at is the clock after
// advancing 60, 1'765'000'060, and the job's three items remain.
TEST_F(BackupRepositoryTest, SavingAJobAgainUpdatesItsRowInPlaceAndKeepsItsItems) {
    auto job = storedJob();
    repository.replaceManifest(job.id, {item(job.id, "a", BackupItemStatus::pending),
                                        item(job.id, "b", BackupItemStatus::pending),
                                        item(job.id, "c", BackupItemStatus::skipped)});
    clock->advance(60);
    job.status = BackupJobStatus::running;
    job.completedFiles = 2;
    job.copiedBytes = 20;
    repository.saveJob(job);

    EXPECT_EQ(scalar("SELECT count(*) FROM backup_jobs"), 1);
    EXPECT_EQ(scalar("SELECT updated_at FROM backup_jobs"), 1'765'000'060);
    EXPECT_EQ(repository.fetchLatestJobSnapshot(), job);
    EXPECT_EQ(repository.fetchManifestItems(job.id).size(), 3u);
}

// Latest means most recently saved, not latest by completion: resaving older makes it latest
// again.
TEST_F(BackupRepositoryTest, LatestJobIsTheOneSavedMostRecently) {
    EXPECT_FALSE(repository.fetchLatestJobSnapshot());

    BackupJobSnapshot older{.id = Uuid::random(),
                            .status = BackupJobStatus::completed,
                            .startedAt = Date(5'000),
                            .completedAt = Date(9'000),
                            .message = "Done."};
    repository.saveJob(older);
    clock->advance(1);
    BackupJobSnapshot newer{
        .id = Uuid::random(), .status = BackupJobStatus::prepared, .message = "Prepared."};
    repository.saveJob(newer);
    EXPECT_EQ(repository.fetchLatestJobSnapshot()->id, newer.id);

    clock->advance(1);
    repository.saveJob(older);
    EXPECT_EQ(repository.fetchLatestJobSnapshot()->id, older.id);

    // Saved in the same instant: the later completion, else start, decides.
    newer.startedAt = Date(9'500);
    // newer is resaved without advancing the clock, tying with older on save time. The tie goes to
    // the later completion, or the start time when there is none: newer's start at 9'500 beats
    // older's completion at 9'000.
    repository.saveJob(newer);
    EXPECT_EQ(repository.fetchLatestJobSnapshot()->id, newer.id);
}

// Only completed and completedWithSkipped count as copies. Among them the greatest completion time
// wins: 5'000 is returned although the 4'000 job was saved later. The later failed job with 9'900
// is ignored.
TEST_F(BackupRepositoryTest, LastCompletedCopyIsTheNewestJobThatCompletedItsCopy) {
    EXPECT_FALSE(repository.fetchLastCompletedCopyTime());
    // Advances the clock after each save, so every job gets its own updated_at.
    const auto save = [&](BackupJobStatus status, std::optional<double> completedAt) {
        repository.saveJob(BackupJobSnapshot{
            .id = Uuid::random(),
            .status = status,
            .startedAt = Date(1'000),
            .completedAt = completedAt ? std::optional<Date>(Date(*completedAt)) : std::nullopt,
            .message = "x"});
        clock->advance(1);
    };
    // Every other status stores a completion time that is no copy.
    save(BackupJobStatus::prepared, 9'000);
    save(BackupJobStatus::failed, 9'100);
    save(BackupJobStatus::cancelled, 9'200);
    save(BackupJobStatus::running, std::nullopt);
    EXPECT_FALSE(repository.fetchLastCompletedCopyTime());

    save(BackupJobStatus::completedWithSkipped, 5'000);
    save(BackupJobStatus::completed, 4'000);
    save(BackupJobStatus::failed, 9'900);
    EXPECT_EQ(repository.fetchLastCompletedCopyTime(), Date(5'000));
}

TEST_F(BackupRepositoryTest, ManifestItemsRoundTripWithEveryFieldAndWithAbsentValues) {
    const auto job = storedJob();
    // 4'294'967'296 is 2^32, one past the 32-bit unsigned range, to check the size is stored as
    // 64-bit.
    auto full = item(job.id, "Tax/2025.pdf", BackupItemStatus::alreadyCopied, 4'294'967'296);
    full.sourceState = ICloudFileState::waitingToUpload;
    // Ineligible, with no size, and with every optional id and date cleared, to check NULLs read
    // back as absent.
    auto bare = item(job.id, "Notes.txt", BackupItemStatus::skipped, std::nullopt, false);
    bare.sourceResultID.reset();
    bare.rootID.reset();
    bare.modifiedAt.reset();
    repository.replaceManifest(job.id, {full, bare});

    const auto items = repository.fetchManifestItems(job.id);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], bare);  // skipped ranks before already copied
    EXPECT_EQ(items[1], full);
}

// Replacing removes all of the job's earlier items, even when there are more of them than new
// ones. It leaves other jobs' items alone, and an empty list clears the job's manifest.
TEST_F(BackupRepositoryTest, ReplacingAManifestLeavesExactlyTheNewItemsAndOtherJobsAlone) {
    const auto job = storedJob();
    const auto other = storedJob();
    std::vector<BackupManifestItem> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back(item(job.id, "old" + std::to_string(i), BackupItemStatus::pending));
    repository.replaceManifest(job.id, ten);
    repository.replaceManifest(other.id, {item(other.id, "keep", BackupItemStatus::pending)});

    repository.replaceManifest(job.id, {item(job.id, "x", BackupItemStatus::pending),
                                        item(job.id, "y", BackupItemStatus::pending),
                                        item(job.id, "z", BackupItemStatus::pending)});
    EXPECT_EQ(paths(repository.fetchManifestItems(job.id)),
              (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(paths(repository.fetchManifestItems(other.id)), std::vector<std::string>{"keep"});

    repository.replaceManifest(job.id, {});
    EXPECT_TRUE(repository.fetchManifestItems(job.id).empty());
}

// The bad item comes third, after two inserts that succeed. Reading back exactly the previous
// items shows the delete and all inserts are undone together. The raw count shows no stray rows
// anywhere in the table.
TEST_F(BackupRepositoryTest, FailingItemInsertLeavesThePreviousManifestInPlace) {
    const auto job = storedJob();
    // Listed in the order they are read back: pending before copied.
    const std::vector<BackupManifestItem> previous{item(job.id, "b", BackupItemStatus::pending),
                                                   item(job.id, "a", BackupItemStatus::copied)};
    repository.replaceManifest(job.id, previous);

    const auto first = item(job.id, "c", BackupItemStatus::pending);
    auto duplicate = item(job.id, "d", BackupItemStatus::pending);
    duplicate.id = first.id;
    // A repeated id and an item whose job does not exist each make the replacement throw
    // DatabaseError.
    auto orphan = item(Uuid::random(), "e", BackupItemStatus::pending);  // no such job

    for (const auto& bad : {duplicate, orphan}) {
        SCOPED_TRACE(bad.relativePath);
        EXPECT_THROW(repository.replaceManifest(
                         job.id, {first, item(job.id, "f", BackupItemStatus::pending), bad}),
                     DatabaseError);
        EXPECT_EQ(repository.fetchManifestItems(job.id), previous);
        EXPECT_EQ(scalar("SELECT count(*) FROM backup_manifest_items"), 2);
    }
}

// Order is conflict, failed, skipped, pending, alreadyCopied, then copied, and by relative path
// within each status, so "a-failed" comes before "f1". An empty status set filters nothing. A
// limit applies after ordering, a limit of 0 returns nothing, and an unknown job returns nothing.
TEST_F(BackupRepositoryTest, ItemsNeedingAttentionComeFirstThenByPath) {
    const auto job = storedJob();
    using S = BackupItemStatus;
    repository.replaceManifest(
        job.id, {item(job.id, "p2", S::pending), item(job.id, "copied-b", S::copied),
                 item(job.id, "s1", S::skipped), item(job.id, "f1", S::failed),
                 item(job.id, "already-a", S::alreadyCopied), item(job.id, "p1", S::pending),
                 item(job.id, "c2", S::conflict), item(job.id, "c1", S::conflict),
                 item(job.id, "a-failed", S::failed)});
    const std::vector<std::string> attentionFirst{"c1", "c2", "a-failed",  "f1",      "s1",
                                                  "p1", "p2", "already-a", "copied-b"};
    EXPECT_EQ(paths(repository.fetchManifestItems(job.id)), attentionFirst);
    EXPECT_EQ(paths(repository.fetchManifestItems(job.id, std::set<S>{}, 3)),
              (std::vector<std::string>{"c1", "c2", "a-failed"}));
    EXPECT_EQ(paths(repository.fetchManifestItems(
                  job.id, std::set<S>{S::copied, S::pending, S::alreadyCopied})),
              (std::vector<std::string>{"p1", "p2", "already-a", "copied-b"}));
    EXPECT_EQ(paths(repository.fetchManifestItems(job.id, std::set<S>{S::failed}, 1)),
              std::vector<std::string>{"a-failed"});
    EXPECT_TRUE(repository.fetchManifestItems(job.id, std::set<S>{S::failed}, 0).empty());
    EXPECT_TRUE(repository.fetchManifestItems(Uuid::random()).empty());
}

// The clock is advanced so the second job is saved later and counts as latest; the first job's
// "old" item never appears. The same path order applies, and no limit returns all items.
TEST_F(BackupRepositoryTest, LatestManifestItemsAreThoseOfTheLatestJob) {
    EXPECT_TRUE(repository.fetchLatestManifestItems(100).empty());
    const auto first = storedJob();
    repository.replaceManifest(first.id, {item(first.id, "old", BackupItemStatus::pending)});
    clock->advance(1);
    const auto latest = storedJob();
    repository.replaceManifest(latest.id, {item(latest.id, "b", BackupItemStatus::pending),
                                           item(latest.id, "a", BackupItemStatus::pending)});

    EXPECT_EQ(paths(repository.fetchLatestManifestItems(100)),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(paths(repository.fetchLatestManifestItems(1)), std::vector<std::string>{"a"});
    EXPECT_EQ(repository.fetchLatestManifestItems(std::nullopt).size(), 2u);
}

// Only status, message and updatedAt change; the bystander is untouched.
TEST_F(BackupRepositoryTest, UpdatingAnItemChangesOnlyItsStatusMessageAndTime) {
    const auto job = storedJob();
    const auto target = item(job.id, "a", BackupItemStatus::pending);
    const auto bystander = item(job.id, "b", BackupItemStatus::pending);
    repository.replaceManifest(job.id, {target, bystander});

    repository.updateManifestItem(target.id, BackupItemStatus::failed,
                                  "Tallowmere could not read this source file.",
                                  Date(1'765'000'999.5));
    auto expected = target;
    expected.status = BackupItemStatus::failed;
    expected.message = "Tallowmere could not read this source file.";
    expected.updatedAt = Date(1'765'000'999.5);
    // failed ranks before pending, so the target now reads back first.
    EXPECT_EQ(repository.fetchManifestItems(job.id),
              (std::vector<BackupManifestItem>{expected, bystander}));

    // An unknown id is not an error and changes nothing.
    EXPECT_NO_THROW(
        repository.updateManifestItem(Uuid::random(), BackupItemStatus::copied, "x", Date(1)));
    EXPECT_EQ(repository.fetchManifestItems(job.id),
              (std::vector<BackupManifestItem>{expected, bystander}));
}

TEST_F(BackupRepositoryTest, AGroupOfItemUpdatesIsStoredWholeOrNotAtAll) {
    const auto job = storedJob();
    using S = BackupItemStatus;
    const std::vector<BackupManifestItem> items{item(job.id, "a", S::pending),
                                                item(job.id, "b", S::pending),
                                                item(job.id, "c", S::pending)};
    repository.replaceManifest(job.id, items);
    // This trigger aborts any update whose message is "refused", which makes the second update in
    // the group fail.
    exec(
        "CREATE TRIGGER refuse BEFORE UPDATE ON backup_manifest_items "
        "WHEN NEW.message = 'refused' BEGIN SELECT RAISE(ABORT, 'refused'); END");

    // The first update would have succeeded alone. Finding all three items unchanged shows the
    // whole group was rolled back.
    EXPECT_THROW(repository.updateManifestItems({{items[0].id, S::copied, "Copied.", Date(5)},
                                                 {items[1].id, S::failed, "refused", Date(5)}}),
                 DatabaseError);
    EXPECT_EQ(repository.fetchManifestItems(job.id), items);

    // An unknown id in the middle of a group is skipped without error, and the updates around it
    // are still stored.
    repository.updateManifestItems({{items[0].id, S::copied, "Copied.", Date(5)},
                                    {Uuid::random(), S::copied, "Copied.", Date(5)},
                                    {items[2].id, S::conflict, "Conflict.", Date(6)}});
    const auto stats = repository.manifestStats(job.id);
    // a is now copied (completed), b is still pending, and c is in conflict.
    EXPECT_EQ(stats.pendingFiles, 1);
    EXPECT_EQ(stats.completedFiles, 1);
    EXPECT_EQ(stats.conflictFiles, 1);
    const auto stored = repository.fetchManifestItems(job.id, std::set<S>{S::conflict});
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].message, "Conflict.");
    EXPECT_EQ(stored[0].updatedAt, Date(6));
}

TEST_F(BackupRepositoryTest, ManifestStatsCountEveryRowAndSizeOnlyEligibleOrCompletedOnes) {
    const auto job = storedJob();
    // A job without items gives the default stats, all zero.
    EXPECT_EQ(repository.manifestStats(job.id), BackupManifestStats{});

    using S = BackupItemStatus;
    repository.replaceManifest(
        job.id,
        {item(job.id, "a", S::copied, 100), item(job.id, "b", S::alreadyCopied, std::nullopt),
         item(job.id, "c", S::skipped, 50, false), item(job.id, "d", S::conflict, 10)});
    // Three of the four rows are eligible. preparedBytes sums sizes of eligible rows: 100 + absent
    // + 10 = 110, leaving out c's 50. completedFiles counts copied and alreadyCopied. copiedBytes
    // sums their sizes: 100 + absent = 100.
    EXPECT_EQ(repository.manifestStats(job.id), (BackupManifestStats{.totalEligibleFiles = 3,
                                                                     .pendingFiles = 0,
                                                                     .completedFiles = 2,
                                                                     .skippedFiles = 1,
                                                                     .failedFiles = 0,
                                                                     .conflictFiles = 1,
                                                                     .preparedBytes = 110,
                                                                     .copiedBytes = 100}));

    // Statuses count whether eligible or not; an unreadable status counts as failed.
    const auto other = storedJob();
    repository.replaceManifest(
        other.id,
        {item(other.id, "p", S::pending, 7), item(other.id, "f", S::failed, 3),
         item(other.id, "x", S::copied, 1'000, false), item(other.id, "junk", S::pending, 5)});
    // Puts an unreadable status into a row that is still eligible, which the repository could not
    // write itself.
    exec("UPDATE backup_manifest_items SET status = 'exploded' WHERE relative_path = 'junk'");
    // p, f and junk are eligible, so preparedBytes is 7 + 3 + 5 = 15. The ineligible copied x
    // still adds 1'000 to copiedBytes. failedFiles is 2 because junk's unreadable status counts as
    // failed.
    EXPECT_EQ(repository.manifestStats(other.id), (BackupManifestStats{.totalEligibleFiles = 3,
                                                                       .pendingFiles = 1,
                                                                       .completedFiles = 1,
                                                                       .skippedFiles = 0,
                                                                       .failedFiles = 2,
                                                                       .conflictFiles = 0,
                                                                       .preparedBytes = 15,
                                                                       .copiedBytes = 1'000}));
    // Stats are scoped to one job: the second job's rows do not change the first job's count.
    EXPECT_EQ(repository.manifestStats(job.id).completedFiles, 2);
}

// Rows holding text that cannot be parsed still load instead of throwing. Each bad field takes a
// fallback.
TEST_F(BackupRepositoryTest, UnparsableStoredTextReadsAsTheFallbacks) {
    exec(
        "INSERT INTO backup_destinations (id, display_name, status, selected_at, is_selected, "
        "updated_at) "
        "VALUES ('not-a-uuid', 'Drive', 'evaporated', 5, 1, 5)");
    const auto destination = repository.fetchSelectedDestination();
    ASSERT_TRUE(destination);
    // An unparsable id reads as some id other than the default Uuid value.
    EXPECT_NE(destination->id, Uuid());
    EXPECT_EQ(destination->status, BackupDestinationStatus::unknown);
    EXPECT_EQ(destination->displayName, "Drive");

    exec(
        "INSERT INTO backup_jobs (id, status, total_files, completed_files, failed_files, "
        "skipped_files, message, "
        "destination_id, source_scan_run_id, updated_at) "
        "VALUES ('job?', 'halfway', 0, 0, 0, 0, 'm', 'nope', '', 99)");
    // A bad status reads as notStarted, and unparsable reference ids read as absent.
    const auto job = repository.fetchLatestJobSnapshot();
    ASSERT_TRUE(job);
    EXPECT_NE(job->id, Uuid());
    EXPECT_EQ(job->status, BackupJobStatus::notStarted);
    EXPECT_FALSE(job->destinationID);
    EXPECT_FALSE(job->sourceScanRunID);

    const auto real = storedJob();
    auto stored = item(real.id, "odd", BackupItemStatus::copied);
    repository.replaceManifest(real.id, {stored});
    // The manifest's only row is rewritten with an unparsable id, reference ids, state and status.
    exec(
        "UPDATE backup_manifest_items SET id = 'x', source_result_id = 'y', root_id = 'z', "
        "source_state = 'levitating', status = 'teleported'");
    const auto items = repository.fetchManifestItems(real.id);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NE(items[0].id, Uuid());
    // The id read back differs both from the default Uuid and from the id the row was stored with.
    EXPECT_NE(items[0].id, stored.id);
    EXPECT_FALSE(items[0].sourceResultID);
    EXPECT_FALSE(items[0].rootID);
    EXPECT_EQ(items[0].sourceState, ICloudFileState::unknown);
    // An unreadable item status reads as failed, matching how manifestStats counts it.
    EXPECT_EQ(items[0].status, BackupItemStatus::failed);
    EXPECT_EQ(items[0].relativePath, "odd");
}

}  // namespace
}  // namespace tallowmere

/*
 * Checks a coordinator that verifies a backup's copies against the stored manifest of the latest
 * backup job, in quick, full and restore-test modes. The fixture writes each source file and its
 * copy, stores the job and manifest, and selects a destination. Each test then builds a
 * coordinator and runs it through run(), which also asserts that neither the sources nor the drive
 * changed. Tests compare the returned run, the stored per-item results and the progress snapshots.
 * Stored results are put back into manifest order first, so checks run in parallel compare the
 * same way as checks run one at a time.
 */
#include "app/LocalVerificationCoordinator.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "persistence/DatabaseError.h"
#include "persistence/TallowmereDatabase.h"
#include "platform/linux/LinuxFileSystem.h"
#include "tests/support/FileTreeSnapshot.h"
#include "tests/support/FixedClock.h"
#include "tests/support/JsonPrinting.h"
#include "tests/support/ObservedFileSystem.h"
#include "tests/support/TemporaryDirectory.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;
using S = VerificationItemStatus;
using M = VerificationMode;
using testing::FileTreeSnapshot;

// Missing parent folders are made first, so nested relative paths such as "Photos/2024/c.jpg" can
// be written directly. Truncating keeps a shorter rewrite from leaving old tail bytes behind, and
// a failed flush throws rather than letting a test go on with a half-written fixture.
void writeFile(const fs::path& path, const std::string& contents) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
}

// Reads raw bytes with no newline translation. A file that cannot be opened gives an empty string
// rather than an error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Changes one byte in the middle of the file; its size stays the same.
void flipByte(const fs::path& path) {
    std::string contents = readFile(path);
    // An empty file has no middle byte. The assertion returns from this helper before an empty
    // string would be indexed.
    ASSERT_FALSE(contents.empty());
    // XOR with 0x20 always changes the byte while keeping the length. For "bravo" (5 bytes), index
    // 2, 'a', becomes 'A', so only the checksum differs.
    contents[contents.size() / 2] ^= 0x20;
    writeFile(path, contents);
}

// Zero-pads the index to four digits, so numbered("doc", 7) gives "doc-0007.txt". The 64-byte
// buffer truncates a long stem rather than overflowing.
std::string numbered(const char* stem, int index) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%04d.txt", stem, index);
    return name;
}

// The parts of a result that do not change from one run to the next.
struct ResultOutline {
    // The result's own manifest item id and its checked path are left out. Outlines from different
    // runs or thread counts therefore compare equal when the outcome is the same.
    std::string relativePath;
    S status;
    std::optional<std::string> failureReason;
    std::optional<std::int64_t> actualSize;
    std::optional<std::string> expectedChecksum;
    std::optional<std::string> actualChecksum;
    // The defaulted comparison checks every field, which the EXPECT_EQ on whole vectors of
    // outlines depends on.
    bool operator==(const ResultOutline&) const = default;
};

// Keeps the input order, so callers pass results already put in manifest order by storedResults.
std::vector<ResultOutline> outlines(const std::vector<VerificationItemResult>& results) {
    std::vector<ResultOutline> out;
    for (const auto& r : results) {
        out.push_back({r.relativePath, r.status, r.failureReason, r.actualSize, r.expectedChecksum,
                       r.actualChecksum});
    }
    return out;
}

// A backup job whose files were copied by hand into a "Tallowmere Backup" folder on a
// temporary "drive", a store in memory, the real file system of this machine and a fixed
// clock.
class VerificationCoordinatorFixture : public ::testing::Test {
protected:
    testing::TemporaryDirectory temp;
    // Sources and the drive are separate trees, so run() can snapshot each one and show that
    // neither was touched.
    const fs::path sources = temp / "Home" / "Documents";
    const fs::path drive = temp / "Drive";
    // Copies are written here, while selectDestination is given the drive itself. Item destination
    // paths must lie under the selected folder for a job to count as copied there.
    const fs::path backupRoot = drive / "Tallowmere Backup";
    const fs::path support = temp / "Support";
    // The environment below answers XDG_DATA_HOME with support. Restore tests are therefore
    // expected to make their run folders under support/Tallowmere/Restore Tests.
    const fs::path restoreTests = support / "Tallowmere" / "Restore Tests";

    // Wraps the real file system so tests can count how often a path was opened and list the
    // changes made through it.
    std::shared_ptr<testing::ObservedFileSystem> fileSystem =
        std::make_shared<testing::ObservedFileSystem>(
            std::make_shared<LinuxFileSystem>(LinuxFileSystem::Options{
                .environment = [this](const char* name) -> std::optional<std::string> {
                    // Only this one variable is answered, and every other name reads as unset, so
                    // nothing from this machine's environment reaches the code under test.
                    if (std::string_view(name) == "XDG_DATA_HOME")
                        return support.string();
                    return std::nullopt;
                },
                .systemPaths = {},
                .maxOpenFolders = 128,
                .syncFolders = nullptr}));
    // A fresh in-memory database per fixture. Both repositories share its queue, so what the
    // coordinator stores is what the tests fetch.
    std::shared_ptr<TallowmereDatabase> database = TallowmereDatabase::inMemory();
    std::shared_ptr<testing::FixedClock> clock = std::make_shared<testing::FixedClock>();
    // Declared after database and clock, so member initialization order guarantees both exist when
    // the repositories are built.
    BackupRepository backups{database->queue(), clock};
    VerificationRepository verifications{database->queue(), clock};

    // addCopy stamps this id on every item, so a test that changes job.id must do so before adding
    // items.
    BackupJobSnapshot job{
        .id = Uuid::random(), .status = BackupJobStatus::completed, .message = "Backup finished."};
    // The manifest in the order items were added. storedResults and the progress checks rely on
    // this order.
    std::vector<BackupManifestItem> items;
    // Filled by the handler that coordinator() installs, and cleared by run() before each check.
    std::vector<VerificationProgressSnapshot> progress;

    void SetUp() override {
        fs::create_directories(backupRoot);
        fs::create_directories(sources);
    }

    // A source file and its copy in the backup, recorded as an item of the job.
    BackupManifestItem& addCopy(const std::string& relativePath, const std::string& contents,
                                BackupItemStatus status = BackupItemStatus::copied) {
        writeFile(sources / relativePath, contents);
        // Only copied and alreadyCopied items get a backup copy. Pending or failed items exist
        // only as sources, like files a backup never wrote.
        if (status == BackupItemStatus::copied || status == BackupItemStatus::alreadyCopied)
            writeFile(backupRoot / relativePath, contents);
        BackupManifestItem item;
        item.id = Uuid::random();
        item.jobID = job.id;
        item.sourcePath = (sources / relativePath).string();
        item.relativePath = relativePath;
        item.destinationPath = (backupRoot / relativePath).string();
        // The recorded size comes from the original contents, so resizing the copy later makes it
        // disagree with the manifest.
        item.fileSize = static_cast<std::int64_t>(contents.size());
        item.sourceState = ICloudFileState::localCurrent;
        item.isEligible = true;
        item.status = status;
        item.message = "Copied.";
        items.push_back(item);
        // The reference points into items and is invalidated by the next addCopy, so callers must
        // change it immediately, as the restore-path test does.
        return items.back();
    }

    // Saves the job and replaces its whole manifest with items. Items added after this call are
    // not stored.
    void storeJob(BackupJobStatus status = BackupJobStatus::completed) {
        job.status = status;
        backups.saveJob(job);
        backups.replaceManifest(job.id, items);
    }

    // The bookmark is optional and only matters to tests that pass a resolver. Both timestamps
    // come from the fixed clock.
    void selectDestination(const fs::path& folder, std::optional<Bytes> bookmark = std::nullopt) {
        backups.saveSelectedDestination(
            BackupDestination{.id = Uuid::random(),
                              .displayName = folder.filename(),
                              .path = folder.string(),
                              .bookmarkData = std::move(bookmark),
                              .status = BackupDestinationStatus::connected,
                              .isSelected = true,
                              .selectedAt = clock->now(),
                              .updatedAt = clock->now()});
    }

    // Each call builds a new coordinator over the same repositories, file system and clock.
    // parallelChecks sets how many files are checked at once, and the resolver defaults to an
    // empty function.
    std::unique_ptr<LocalVerificationCoordinator> coordinator(
        std::size_t parallelChecks = 1,
        LocalVerificationCoordinator::DestinationResolver resolver = {}) {
        auto made = std::make_unique<LocalVerificationCoordinator>(
            backups, verifications, fileSystem, clock,
            LocalVerificationCoordinator::Options{.resolveDestination = std::move(resolver),
                                                  .parallelChecks = parallelChecks});
        made->setProgressHandler(
            [this](const VerificationProgressSnapshot& snapshot) { progress.push_back(snapshot); });
        return made;
    }

    // Runs one check and shows that neither the sources nor the backup copies changed.
    VerificationRun run(LocalVerificationCoordinator& coordinator, M mode) {
        const auto sourcesBefore = FileTreeSnapshot::of(sources);
        const auto backupBefore = FileTreeSnapshot::of(drive);
        // A non-empty snapshot keeps the before-and-after comparison from passing trivially on an
        // empty tree.
        EXPECT_FALSE(sourcesBefore.entries().empty());
        progress.clear();
        // Moving the fixed clock forward gives this run a later start than the previous one.
        clock->advance(60);
        // Any mode other than quick or full runs a restore test.
        const VerificationRun result = mode == M::quick  ? coordinator.runQuickVerification()
                                       : mode == M::full ? coordinator.runFullVerification()
                                                         : coordinator.runRestoreTest();
        EXPECT_EQ(FileTreeSnapshot::of(sources), sourcesBefore);
        // The whole drive is snapshotted, not just the backup folder, so a write anywhere on it is
        // caught.
        EXPECT_EQ(FileTreeSnapshot::of(drive), backupBefore);
        return result;
    }

    // The run's stored results in the order they were made.
    std::vector<VerificationItemResult> storedResults(const Uuid& runID) {
        // Each stored result is matched to its manifest item by id, in manifest order. A result
        // for an unknown item is dropped here, and the size check then fails. Quick runs store
        // results only for sampled items, and those still come out in manifest order.
        auto stored = verifications.fetchResults(runID);
        std::vector<VerificationItemResult> ordered;
        for (const auto& item : items) {
            for (const auto& result : stored)
                if (result.manifestItemID == item.id)
                    ordered.push_back(result);
        }
        EXPECT_EQ(ordered.size(), stored.size());
        return ordered;
    }

    // Worked out apart from the code under test.
    std::string checksumOf(const std::string& contents) {
        // The scratch folder lies outside sources and drive, so run()'s snapshots never see it.
        // The expected sha256 is taken from the snapshot helper rather than from the coordinator.
        const fs::path scratch = temp / "Scratch";
        writeFile(scratch / "file", contents);
        auto entry = FileTreeSnapshot::of(scratch).entries().at("file");
        fs::remove_all(scratch);
        return entry.sha256;
    }
};

// Quick and full verification with one file at a time and with several at once.
class FileVerificationTest : public VerificationCoordinatorFixture,
                             public ::testing::WithParamInterface<std::size_t> {};

// Runs every test with 1 and with 3 parallel checks, named parallel1 and parallel3.
INSTANTIATE_TEST_SUITE_P(Threads, FileVerificationTest, ::testing::Values(1, 3),
                         [](const auto& info) { return "parallel" + std::to_string(info.param); });

TEST_P(FileVerificationTest, FirstRunRecordsTheBaselineAndALaterRunCatchesAFlippedByte) {
    addCopy("Letters/a.txt", "first letter");
    addCopy("Letters/b.txt", "second letter");
    addCopy("Photos/c.jpg", std::string(300'000, 'c'));
    storeJob();
    selectDestination(drive);
    auto verifier = coordinator(GetParam());

    // With no earlier passing checksum, the first full run records each copy's checksum as both
    // expected and actual.
    const auto first = run(*verifier, M::full);
    EXPECT_EQ(first.status, VerificationStatus::verified);
    EXPECT_EQ(first.message, "Full verification passed for 3 copied files.");
    EXPECT_EQ(first.checkedFiles, 3);
    // The lengths of "first letter" (12), "second letter" (13) and the 300000-byte photo.
    EXPECT_EQ(first.bytesChecked, 12 + 13 + 300'000);
    const auto baseline = storedResults(first.id);
    ASSERT_EQ(baseline.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(items[i].relativePath);
        const auto expected = checksumOf(readFile(items[i].destinationPath));
        EXPECT_EQ(baseline[i].status, S::passed);
        EXPECT_EQ(baseline[i].expectedChecksum, expected);
        EXPECT_EQ(baseline[i].actualChecksum, expected);
    }

    // Changes one byte of b.txt while keeping its size, so only a checksum comparison can catch
    // it.
    flipByte(backupRoot / "Letters/b.txt");
    // Both modes compare with the checksum that last passed, and keep doing so: a
    // mismatch does not become the new baseline.
    for (const auto mode : {M::full, M::quick, M::full}) {
        SCOPED_TRACE(rawValue(mode));
        const auto later = run(*verifier, mode);
        EXPECT_EQ(later.status, VerificationStatus::failed);
        // A mismatch is reported with the same "could not be checked" wording as a missing file.
        EXPECT_EQ(later.message, "Verification found 1 file that could not be checked.");
        // The damaged file still counts as checked, as well as failed.
        EXPECT_EQ(later.checkedFiles, 3);
        EXPECT_EQ(later.failedFiles, 1);
        const auto results = storedResults(later.id);
        ASSERT_EQ(results.size(), 3u);
        EXPECT_EQ(results[0].status, S::passed);
        EXPECT_EQ(results[1].status, S::checksumMismatch);
        EXPECT_EQ(results[1].failureReason,
                  "The copied file checksum does not match the last verified value.");
        EXPECT_EQ(results[1].expectedChecksum, baseline[1].actualChecksum);
        EXPECT_EQ(results[1].actualChecksum, checksumOf(readFile(backupRoot / "Letters/b.txt")));
        EXPECT_EQ(results[2].status, S::passed);
    }
}

TEST_P(FileVerificationTest, DamagedCopiesAreReportedFileByFile) {
    addCopy("1-intact.txt", "intact");
    addCopy("2-truncated.txt", "this copy loses its tail");
    addCopy("3-deleted.txt", "this copy is deleted");
    addCopy("4-folder.txt", "this copy is replaced by a folder");
    storeJob();
    selectDestination(drive);
    // Cuts the 24-byte copy down to 9 bytes, while the manifest still records 24.
    fs::resize_file(backupRoot / "2-truncated.txt", 9);
    fs::remove(backupRoot / "3-deleted.txt");
    fs::remove(backupRoot / "4-folder.txt");
    // A folder now stands at the copy's path. It exists but cannot be read as a file, which should
    // give unreadable rather than missing.
    fs::create_directory(backupRoot / "4-folder.txt");
    auto verifier = coordinator(GetParam());

    const auto verification = run(*verifier, M::full);

    EXPECT_EQ(verification.status, VerificationStatus::failed);
    EXPECT_EQ(verification.message, "Verification found 3 files that could not be checked.");
    EXPECT_EQ(verification.checkedFiles, 4);
    EXPECT_EQ(verification.failedFiles, 3);
    // None is skipped: each damaged copy fails instead. Bytes are 6 for "intact" and 9 for the
    // truncated copy as read, plus 20 and 33, the recorded sizes of the deleted copy and of the
    // one replaced by a folder.
    EXPECT_EQ(verification.skippedFiles, 0);
    // Actual sizes where read, the recorded size otherwise.
    EXPECT_EQ(verification.bytesChecked, 6 + 9 + 20 + 33);
    const auto intact = checksumOf("intact");
    const std::vector<ResultOutline> expected{
        {"1-intact.txt", S::passed, std::nullopt, 6, intact, intact},
        {"2-truncated.txt", S::sizeMismatch, "The copied file size does not match the manifest.", 9,
         std::nullopt, std::nullopt},
        {"3-deleted.txt", S::missing, "The copied file is missing from the backup destination.",
         std::nullopt, std::nullopt, std::nullopt},
        {"4-folder.txt", S::unreadable, "Tallowmere could not read the copied file.", std::nullopt,
         std::nullopt, std::nullopt},
    };
    EXPECT_EQ(outlines(storedResults(verification.id)), expected);
    // A copy of the wrong size is never read.
    EXPECT_EQ(fileSystem->openCount(items[1].destinationPath), 0);
    // The intact copy is opened exactly once in a full run.
    EXPECT_EQ(fileSystem->openCount(items[0].destinationPath), 1);
    // The returned run is the same as the one stored as latest.
    EXPECT_EQ(verifications.fetchLatestRun(), verification);
}

TEST_P(FileVerificationTest, FailureMessageSaysOneFileOrCountsThem) {
    const std::vector<std::pair<int, std::string>> cases{
        {1, "Verification found 1 file that could not be checked."},
        {2, "Verification found 2 files that could not be checked."},
    };
    addCopy("a.txt", "a");
    addCopy("b.txt", "b");
    addCopy("c.txt", "c");
    storeJob();
    selectDestination(drive);
    auto verifier = coordinator(GetParam());
    for (const auto& [missing, message] : cases) {
        SCOPED_TRACE(missing);
        // The first case removes a.txt and the second removes b.txt. a.txt stays missing, so the
        // second run finds two missing files.
        fs::remove(items[static_cast<std::size_t>(missing) - 1].destinationPath);
        const auto verification = run(*verifier, M::full);
        EXPECT_EQ(verification.status, VerificationStatus::failed);
        EXPECT_EQ(verification.failedFiles, missing);
        EXPECT_EQ(verification.message, message);
        // Every item gets a stored result, failed or not.
        EXPECT_EQ(verifications.fetchResults(verification.id).size(), 3u);
    }
}

TEST_P(FileVerificationTest, PassMessagesGiveTheCountAsAPlainNumber) {
    std::int64_t bytes = 0;
    // Sizes cycle from 0 to 6 bytes, so some copies are empty. bytes sums them to match
    // bytesChecked.
    for (int i = 0; i < 1'204; ++i) {
        const std::string contents(static_cast<std::size_t>(i % 7), 'x');
        bytes += static_cast<std::int64_t>(contents.size());
        addCopy(numbered("file", i), contents);
    }
    // A job completed with skipped items is still checked.
    storeJob(BackupJobStatus::completedWithSkipped);
    selectDestination(drive);
    auto verifier = coordinator(GetParam());

    const auto full = run(*verifier, M::full);
    EXPECT_EQ(full.status, VerificationStatus::verified);
    // 1204 appears with no thousands separator.
    EXPECT_EQ(full.message, "Full verification passed for 1204 copied files.");
    EXPECT_EQ(full.bytesChecked, bytes);

    const auto quick = run(*verifier, M::quick);
    EXPECT_EQ(quick.status, VerificationStatus::verified);
    // A quick run checks a sample of 100 of the 1204 files.
    EXPECT_EQ(quick.message, "Sample verification passed for 100 copied files.");
    EXPECT_EQ(quick.checkedFiles, 100);
    // Quick verification restores nothing.
    EXPECT_EQ(quick.restoredSampleFiles, 0);
}

TEST_P(FileVerificationTest, ProgressFollowsTheRunInItemOrder) {
    addCopy("a.txt", "alpha");
    addCopy("b.txt", "beta");
    addCopy("c.txt", "gamma");
    storeJob();
    selectDestination(drive);
    // b.txt's copy is removed, so the progress shows one failure from the second item onward.
    fs::remove(backupRoot / "b.txt");
    auto verifier = coordinator(GetParam());

    run(*verifier, M::full);

    const std::string during = "Verification checks that Tallowmere can read the second copy.";
    // The first snapshot is not running and carries the notice about originals. The last numbers
    // grow 5, 9, 14: "alpha" read, then 4 recorded bytes for the missing "beta", then "gamma". The
    // failure count rises at b.txt. With three checks at once, snapshots still follow item order.
    const std::vector<VerificationProgressSnapshot> expected{
        {M::full, false, std::nullopt, 3, 0, 0, 0, 0,
         "Tallowmere does not modify your original files."},
        {M::full, true, std::nullopt, 3, 0, 0, 0, 0, "Starting full verification..."},
        {M::full, true, "a.txt", 3, 1, 0, 0, 5, during},
        {M::full, true, "b.txt", 3, 2, 1, 0, 9, during},
        {M::full, true, "c.txt", 3, 3, 1, 0, 14, during},
        {M::full, false, std::nullopt, 3, 3, 1, 0, 14,
         "Verification found 1 file that could not be checked."},
    };
    EXPECT_EQ(progress, expected);
}

TEST_F(VerificationCoordinatorFixture, CheckingSeveralFilesAtOnceGivesTheSequentialOutcome) {
    for (int i = 0; i < 60; ++i)
        addCopy(numbered("doc", i), std::string(static_cast<std::size_t>(1 + i * 997),
                                                static_cast<char>('a' + i % 26)));
    // A pending item with no copy. checkedFiles of 60 shows it is left out.
    addCopy("never-copied.txt", "pending", BackupItemStatus::pending);
    storeJob();
    selectDestination(drive);
    // A first run records the baseline that the compared runs check against.
    run(*coordinator(1), M::full);
    // Four different kinds of damage: a flipped byte, a size cut to 3, a removal, and a folder in
    // place of a file. The sequential run should therefore fail exactly 4 files.
    flipByte(backupRoot / numbered("doc", 7));
    fs::resize_file(backupRoot / numbered("doc", 20), 3);
    fs::remove(backupRoot / numbered("doc", 41));
    fs::remove(backupRoot / numbered("doc", 59));
    fs::create_directory(backupRoot / numbered("doc", 59));

    struct Outcome {
        VerificationRun run;
        std::vector<ResultOutline> results;
        std::vector<VerificationProgressSnapshot> progress;
    };
    const auto outcomeOf = [&](std::size_t threads) {
        auto verifier = coordinator(threads);
        Outcome outcome;
        outcome.run = run(*verifier, M::full);
        outcome.progress = progress;
        outcome.results = outlines(storedResults(outcome.run.id));
        return outcome;
    };
    const Outcome sequential = outcomeOf(1);
    for (const std::size_t threads : {2u, 4u, 16u}) {
        SCOPED_TRACE(threads);
        const Outcome parallel = outcomeOf(threads);
        // Only the id and the times may differ between runs. Every count, message and status must
        // match the sequential run.
        auto expectedRun = sequential.run;
        expectedRun.id = parallel.run.id;
        expectedRun.startedAt = parallel.run.startedAt;
        expectedRun.completedAt = parallel.run.completedAt;
        EXPECT_EQ(parallel.run, expectedRun);
        EXPECT_EQ(parallel.results, sequential.results);
        // Equal progress lists mean snapshots arrive in the same item order however many checks
        // run at once.
        EXPECT_EQ(parallel.progress, sequential.progress);
    }
    EXPECT_EQ(sequential.run.failedFiles, 4);
    EXPECT_EQ(sequential.run.checkedFiles, 60);
}

TEST_F(VerificationCoordinatorFixture, OnlyAFinishedJobCopiedToTheSelectedDestinationIsChecked) {
    using J = BackupJobStatus;
    struct Case {
        const char* name;
        std::optional<J> jobStatus;  // none: no job stored
        bool otherDestination;
        bool nothingCopied;
        bool runs;
        bool noFilesMessage;
    };
    // Prepared and paused jobs are checked just like completed ones. Not started, preparing,
    // running, cancelled and failed jobs are refused.
    const std::vector<Case> cases{
        {"no job", std::nullopt, false, false, false, false},
        {"not started", J::notStarted, false, false, false, false},
        {"preparing", J::preparing, false, false, false, false},
        {"running", J::running, false, false, false, false},
        {"cancelled", J::cancelled, false, false, false, false},
        {"failed", J::failed, false, false, false, false},
        {"prepared", J::prepared, false, false, true, false},
        {"paused", J::paused, false, false, true, false},
        {"completed", J::completed, false, false, true, false},
        {"completed with skipped", J::completedWithSkipped, false, false, true, false},
        {"copied to another destination", J::completed, true, false, false, true},
        {"nothing copied", J::completed, false, true, false, true},
    };
    for (const auto& c : cases) {
        for (const auto mode : {M::quick, M::full, M::restoreTest}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::string(rawValue(mode)));
            // A fresh database, repositories, manifest and job id per case, so no job or run from
            // an earlier case is found.
            database = TallowmereDatabase::inMemory();
            backups = BackupRepository(database->queue(), clock);
            verifications = VerificationRepository(database->queue(), clock);
            items.clear();
            job.id = Uuid::random();
            // In the nothing-copied case the items are failed and pending, so no copy is written.
            // Otherwise copied and alreadyCopied both count, giving 2 checked files.
            addCopy("a.txt", "alpha",
                    c.nothingCopied ? BackupItemStatus::failed : BackupItemStatus::copied);
            addCopy("b.txt", "beta",
                    c.nothingCopied ? BackupItemStatus::pending : BackupItemStatus::alreadyCopied);
            // The "no job" case stores nothing at all.
            if (c.jobStatus)
                storeJob(*c.jobStatus);
            // The other drive is never created, and the items were copied under drive.
            selectDestination(c.otherDestination ? temp / "Other Drive" : drive);

            const auto verification = run(*coordinator(), mode);

            if (c.runs) {
                EXPECT_EQ(verification.status, VerificationStatus::verified);
                EXPECT_EQ(verification.checkedFiles, 2);
                continue;
            }
            const bool restore = mode == M::restoreTest;
            const std::string message =
                c.noFilesMessage
                    ? (restore ? "There are no copied files available for a restore test."
                               : "There are no copied files available for verification.")
                    : (restore ? "Copy files into a backup destination before running a restore "
                                 "test."
                               : "Copy files into a backup destination before running "
                                 "verification.");
            // The job id is recorded only when a job was found but had no copies for the
            // destination. Start and end times are equal because the fixed clock does not move
            // during the run.
            const VerificationRun expected{
                .id = verification.id,
                .mode = mode,
                .status = VerificationStatus::failed,
                .backupJobID = c.noFilesMessage ? std::optional(job.id) : std::nullopt,
                .startedAt = clock->now(),
                .completedAt = clock->now(),
                .message = message};
            EXPECT_EQ(verification, expected);
            EXPECT_EQ(verifications.fetchLatestRun(), expected);
            // A refused run stores no results and makes no restore folder.
            EXPECT_TRUE(verifications.fetchResults(verification.id).empty());
            EXPECT_FALSE(fs::exists(restoreTests / verification.id.toString()));
        }
    }
}

TEST_F(VerificationCoordinatorFixture, BookmarkedDestinationIsMatchedByItsResolvedFolder) {
    addCopy("a.txt", "alpha");
    storeJob();
    selectDestination(drive, Bytes{1, 2, 3});
    struct Case {
        const char* name;
        std::optional<std::string> resolved;
        VerificationStatus status;
    };
    // The trailing "/" on the resolved path still matches the drive. A folder elsewhere fails the
    // run. When nothing resolves, the stored path is used.
    const std::vector<Case> cases{
        {"resolved to the folder the items were copied to", drive.string() + "/",
         VerificationStatus::verified},
        {"resolved to a folder elsewhere", (temp / "Remounted").string(),
         VerificationStatus::failed},
        {"not resolvable: the stored path is used", std::nullopt, VerificationStatus::verified},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        auto verifier = coordinator(1, [&](const BackupDestination& destination) {
            ++asked;
            EXPECT_EQ(destination.bookmarkData, (Bytes{1, 2, 3}));
            return c.resolved;
        });
        const auto verification = run(*verifier, M::quick);
        EXPECT_EQ(verification.status, c.status);
        // The resolver is asked exactly once per run.
        EXPECT_EQ(asked, 1);
    }
}

TEST_F(VerificationCoordinatorFixture, RestoreTestThatPassesLeavesNoFolderBehind) {
    addCopy("Letters/a.txt", "alpha");
    addCopy("Letters/b.txt", "beta");
    addCopy("Photos/2024/c.jpg", std::string(70'000, 'c'));
    storeJob();
    selectDestination(drive);

    const auto restore = run(*coordinator(), M::restoreTest);

    EXPECT_EQ(restore.status, VerificationStatus::verified);
    EXPECT_EQ(restore.message,
              "Sample restore test passed. Tallowmere checked restored copies in a temporary "
              "folder.");
    EXPECT_EQ(restore.checkedFiles, 3);
    EXPECT_EQ(restore.restoredSampleFiles, 3);
    // "alpha" (5), "beta" (4) and the 70000-byte photo.
    EXPECT_EQ(restore.bytesChecked, 5 + 4 + 70'000);
    // A passing restore test keeps no folder, and so records no path.
    EXPECT_EQ(restore.restoreTestPath, std::nullopt);
    EXPECT_TRUE(fs::is_directory(restoreTests));
    // The parent folder stays, but the run's own folder was removed.
    EXPECT_TRUE(fs::is_empty(restoreTests));
    const auto results = storedResults(restore.id);
    ASSERT_EQ(results.size(), 3u);
    const std::string folder = (restoreTests / restore.id.toString()).string();
    // The recorded checked path lies in the run's folder, even though that folder no longer
    // exists.
    EXPECT_EQ(results[2].checkedPath, folder + "/Photos/2024/c.jpg");
    EXPECT_EQ(results[2].expectedChecksum, checksumOf(std::string(70'000, 'c')));
    EXPECT_EQ(progress.front().message, "Tallowmere does not modify your original files.");
    EXPECT_EQ(progress[1].message, "Starting sample restore test...");
    EXPECT_EQ(progress[2].message, "Checking restored sample...");
    EXPECT_EQ(progress.back().message, restore.message);
    EXPECT_FALSE(progress.back().isRunning);
}

TEST_F(VerificationCoordinatorFixture, RestoreTestThatFailsKeepsItsFolderAndRecordsItsPath) {
    addCopy("a.txt", "alpha");
    addCopy("b.txt", "bravo");
    storeJob();
    selectDestination(drive);
    auto verifier = coordinator();
    // Records the baseline that the restore tests compare against.
    run(*verifier, M::full);
    // "bravo" becomes "brAvo", which has the same size but a different checksum.
    flipByte(backupRoot / "b.txt");

    std::vector<std::string> folders;
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const auto restore = run(*verifier, M::restoreTest);
        const fs::path folder = restoreTests / restore.id.toString();
        EXPECT_EQ(restore.status, VerificationStatus::failed);
        EXPECT_EQ(restore.message,
                  "Sample restore test found files that could not be restored or checked.");
        EXPECT_EQ(restore.restoreTestPath, folder.string());
        EXPECT_EQ(restore.checkedFiles, 2);
        EXPECT_EQ(restore.failedFiles, 1);
        // Both files are restored, the mismatched one included, and its restored bytes match the
        // damaged copy.
        EXPECT_EQ(restore.restoredSampleFiles, 2);
        EXPECT_EQ(readFile(folder / "a.txt"), "alpha");
        EXPECT_EQ(readFile(folder / "b.txt"), readFile(backupRoot / "b.txt"));
        const auto results = storedResults(restore.id);
        ASSERT_EQ(results.size(), 2u);
        EXPECT_EQ(results[1].status, S::checksumMismatch);
        // The latest run can be fetched filtered by mode.
        EXPECT_EQ(verifications.fetchLatestRun(std::set{M::restoreTest}), restore);
        folders.push_back(folder.string());
    }
    // One folder per failed run.
    std::vector<std::string> kept;
    // Directory iteration order is unspecified, so both lists are sorted before comparing.
    for (const auto& entry : fs::directory_iterator(restoreTests)) kept.push_back(entry.path());
    std::sort(kept.begin(), kept.end());
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(kept, folders);
}

TEST_F(VerificationCoordinatorFixture, RestorePathsLeadingOutsideAreSkippedAndNothingIsWritten) {
    // The copy is written at a.txt, but the manifest records a path that climbs out of the restore
    // folder.
    addCopy("a.txt", "alpha").relativePath = "../../../outside.txt";
    addCopy("b.txt", "bravo").relativePath = "../sibling/b.txt";
    storeJob();
    selectDestination(drive);

    const auto restore = run(*coordinator(), M::restoreTest);

    const fs::path folder = restoreTests / restore.id.toString();
    EXPECT_EQ(restore.status, VerificationStatus::failed);
    // Neither item is checked, and both are skipped, yet the run fails and keeps its folder path.
    EXPECT_EQ(restore.checkedFiles, 0);
    EXPECT_EQ(restore.skippedFiles, 2);
    EXPECT_EQ(restore.restoreTestPath, folder.string());
    for (const auto& result : storedResults(restore.id)) {
        SCOPED_TRACE(result.relativePath);
        EXPECT_EQ(result.status, S::skipped);
        EXPECT_EQ(result.failureReason,
                  "Tallowmere skipped this restore sample because its path could not be safely "
                  "mapped.");
    }
    // The run's own folder is the only thing made.
    EXPECT_EQ(fileSystem->changes(),
              std::vector<std::string>{"createDirectory " + folder.string()});
    EXPECT_TRUE(fs::is_empty(folder));
    // From support/Tallowmere/Restore Tests/<id>, three ".." steps lead to support, and
    // "../sibling" leads to Restore Tests/sibling. These are the places the mapped paths would
    // have reached.
    EXPECT_FALSE(fs::exists(support / "outside.txt"));
    EXPECT_FALSE(fs::exists(support / "Tallowmere" / "outside.txt"));
    EXPECT_FALSE(fs::exists(restoreTests / "sibling"));
}

TEST_F(VerificationCoordinatorFixture, RestoreFolderThatCannotBeMadeFailsBeforeAnythingIsStored) {
    addCopy("a.txt", "alpha");
    storeJob();
    selectDestination(drive);
    // Application Support is a file, so no folder can be made below it.
    writeFile(support, "not a folder");

    // The folder error escapes as std::system_error, and no run is stored.
    EXPECT_THROW(coordinator()->runRestoreTest(), std::system_error);
    EXPECT_EQ(verifications.fetchLatestRun(), std::nullopt);
}

TEST_F(VerificationCoordinatorFixture, StoreFailureMidRunLeavesTheRunStoredAsRunning) {
    addCopy("a.txt", "alpha");
    addCopy("b.txt", "bravo");
    addCopy("c.txt", "charlie");
    storeJob();
    selectDestination(drive);
    // Drops the results table, so storing the first item result fails after the run itself was
    // saved.
    database->queue()->write(
        [](SQLite::Database& db) { db.exec("DROP TABLE verification_item_results"); });
    for (const std::size_t threads : {1u, 2u}) {
        SCOPED_TRACE(threads);
        auto verifier = coordinator(threads);
        EXPECT_THROW(verifier->runFullVerification(), DatabaseError);
        const auto stored = verifications.fetchLatestRun();
        ASSERT_TRUE(stored);
        // The run saved at the start is left with status running, its starting message and no
        // completion time.
        EXPECT_EQ(stored->status, VerificationStatus::running);
        EXPECT_EQ(stored->message, "Full verification checks every copied file.");
        EXPECT_EQ(stored->completedAt, std::nullopt);
        // The second run starts later than the first, so it is the one fetched as latest.
        clock->advance(1);
    }
}

TEST_F(VerificationCoordinatorFixture, LatestVerificationIsAPlaceholderUntilARunIsStored) {
    auto verifier = coordinator();
    // With nothing stored, a quick-mode placeholder dated now is returned, and it is not saved.
    const auto placeholder = verifier->latestVerification();
    EXPECT_EQ(placeholder.status, VerificationStatus::notRun);
    EXPECT_EQ(placeholder.mode, M::quick);
    EXPECT_EQ(placeholder.message, "No verification has been run yet.");
    EXPECT_EQ(placeholder.startedAt, clock->now());
    EXPECT_EQ(verifications.fetchLatestRun(), std::nullopt);

    addCopy("a.txt", "alpha");
    storeJob();
    selectDestination(drive);
    const auto full = run(*verifier, M::full);
    // Once a run is stored, it is what latestVerification returns.
    EXPECT_EQ(verifier->latestVerification(), full);
}

}  // namespace
}  // namespace tallowmere

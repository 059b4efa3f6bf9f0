/*
 * Tests for NextBestActionEngine::makeActions, which turns saved application state into an ordered
 * list of suggested next steps. Every test reaches the engine through actionsFor, which unpacks a
 * testing::StoredState into the engine's arguments. The card helpers fix each kind's text, button
 * label, symbol name and priority, so a case only picks the parts that vary. One test pins exact
 * lists for realistic states built from readyToCopy, one pins kind order and the section each kind
 * opens, one checks that JSON keeps id and kind in step, and a seeded random walk checks
 * properties that must hold for any input.
 */
#include "core/dashboard/NextBestActionEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/dashboard/DestinationQuality.h"
#include "tests/support/JsonPrinting.h"
#include "tests/support/StoredStateFixtures.h"

namespace tallowmere {
namespace {

using testing::StoredState;

// Passes the StoredState fields in the engine's parameter order with English formatting; the
// grouped-count case relies on this, expecting 1204 cloud-only items to read "1,204".
std::vector<NextBestAction> actionsFor(const StoredState& s) {
    const EnglishFormatting english;
    return NextBestActionEngine::makeActions(
        s.iCloudSummary, s.photosSummary, s.backupDestination, s.backupSnapshot,
        s.verificationSnapshot, s.restoreTestSnapshot, s.allowLocalTestDestination, english);
}

// The cards as the user should see them.
namespace card {

// Priorities fall from 100 here through 90, 80, 70, 50, 40 and 30 to 20 for restoreTest, which is
// the order the expected lists place cards in.
NextBestAction runICloudScan(bool primary) {
    return {NextBestActionKind::runICloudScan,
            "Create your iCloud safety baseline",
            "Run a read-only scan so Tallowmere can separate local, cloud-only, waiting, and "
            "unknown files.",
            "Run iCloud Scan",
            "icloud",
            100,
            primary};
}

// The title is a parameter because the engine asks for a scan ("Scan Photos metadata") or for
// access ("Allow Photos metadata access") depending on the authorization state.
NextBestAction scanPhotos(std::string title, bool primary) {
    return {NextBestActionKind::scanPhotos,
            std::move(title),
            "Photos Safety stays read-only and helps explain library size, counts, and what "
            "remains unknown.",
            "Scan Photos",
            "photo.on.rectangle",
            90,
            primary};
}

// Title and detail stay open because they vary with the destination's state; kind, button, symbol
// and priority 80 stay fixed.
NextBestAction chooseDrive(std::string title, std::string detail, bool primary) {
    return {NextBestActionKind::chooseExternalDrive,
            std::move(title),
            std::move(detail),
            "Choose Destination",
            "externaldrive",
            80,
            primary};
}

// Used where the expected text is exactly the wording DestinationQuality gives for that quality;
// other cases spell the strings out.
NextBestAction chooseDrive(DestinationQuality quality, bool primary) {
    return chooseDrive(std::string(title(quality)), std::string(detail(quality)), primary);
}

// The count arrives as already formatted text, so cases pass "3" or "1,204" rather than a number.
NextBestAction downloadCloudOnly(const std::string& count, bool primary) {
    return {NextBestActionKind::downloadCloudOnlyFiles,
            "Download cloud-only files before copying",
            count + " files may only exist in iCloud. Tallowmere will not force-download them.",
            "Review iCloud Results",
            "icloud.and.arrow.down",
            70,
            primary};
}

NextBestAction prepareBackup(bool primary) {
    return {NextBestActionKind::prepareBackup,
            "Prepare the second-copy manifest",
            "Tallowmere will count eligible local files and skipped cloud-only or uncertain "
            "items before copying.",
            "Prepare Backup",
            "doc.badge.gearshape",
            50,
            primary};
}

// Pausing changes only the title and button label; kind, symbol and priority 40 stay the same, so
// a resumed copy still has the id "startCopy".
NextBestAction startCopy(bool paused, bool primary) {
    return {NextBestActionKind::startCopy,
            paused ? "Resume the second copy" : "Start the second copy",
            "Only eligible local or downloaded files are copied. Tallowmere does not "
            "mirror-delete or alter originals.",
            paused ? "Resume Copy" : "Start Copy",
            "play.fill",
            40,
            primary};
}

NextBestAction quickVerify(bool primary) {
    return {NextBestActionKind::quickVerify,
            "Verify that Tallowmere can read the copy",
            "Quick verification checks a sample. Full verification can check every copied file.",
            "Quick Verify",
            "checkmark.seal",
            30,
            primary};
}

// Priority 20 is the lowest of all cards, so a restore test always sorts after any other card in
// the same list.
NextBestAction restoreTest(bool primary) {
    return {NextBestActionKind::restoreTest,
            "Run a sample restore test",
            "Tallowmere copies a small sample from the backup into a temporary folder and "
            "checks it.",
            "Restore Test",
            "arrow.counterclockwise.circle",
            20,
            primary};
}

}  // namespace card

// Scanned local files, readable Photos metadata and an external drive: the state in
// which only the second copy itself remains to be made.
StoredState readyToCopy() {
    // Cases built on this state change only the fields they name, so each expected list shows the
    // effect of one difference.
    StoredState s = StoredState::freshInstall();
    s.withLocalScan();
    s.photosSummary = testing::photosScan();
    s.backupDestination = testing::externalDrive();
    return s;
}

// The whole list is compared, so order, primary flags, wording and priority all have to match.
TEST(NextBestActionEngineTest, ListsForRealisticStates) {
    constexpr bool kPrimary = true;
    constexpr bool kSecondary = false;
    struct Case {
        const char* name;
        std::function<StoredState()> state;
        std::vector<NextBestAction> expected;
    };
    // Turns a mutation into a state factory: a new readyToCopy state with the change applied.
    // change is captured by value so the factory outlives the argument.
    const auto ready = [](std::function<void(StoredState&)> change) {
        return [change] {
            StoredState s = readyToCopy();
            change(s);
            return s;
        };
    };
    // An empty expected list means the engine offers nothing, as while a job runs or prepares, or
    // after a verified restore test.
    const std::vector<Case> cases{
        {"fresh install",
         [] { return StoredState::freshInstall(); },
         {card::runICloudScan(kPrimary), card::scanPhotos("Scan Photos metadata", kSecondary),
          card::chooseDrive("Choose an external backup drive",
                            "Select an external drive so your second copy is separate from "
                            "this computer.",
                            kSecondary)}},
        {"cloud-only files with an external drive",
         ready([](StoredState& s) { s.iCloudSummary = testing::iCloudSummaryOf(20, 5, 3); }),
         {card::downloadCloudOnly("3", kPrimary), card::prepareBackup(kSecondary)}},
        {"cloud-only count is grouped",
         ready([](StoredState& s) { s.iCloudSummary = testing::iCloudSummaryOf(20, 5, 1204); }),
         {card::downloadCloudOnly("1,204", kPrimary), card::prepareBackup(kSecondary)}},
        {"a summary with no items asks for a scan",
         ready([](StoredState& s) { s.iCloudSummary = testing::iCloudSummaryOf(0, 0, 0); }),
         {card::runICloudScan(kPrimary), card::prepareBackup(kSecondary)}},
        {"denied Photos access",
         ready([](StoredState& s) {
             // Denied access and a request not yet made (next case) both give the same primary
             // "Allow" card ahead of prepareBackup.
             s.photosSummary = testing::photosScan(PhotosAuthorizationState::denied);
         }),
         {card::scanPhotos("Allow Photos metadata access", kPrimary),
          card::prepareBackup(kSecondary)}},
        {"Photos access not yet requested",
         ready([](StoredState& s) {
             s.photosSummary = testing::photosScan(PhotosAuthorizationState::notDetermined);
         }),
         {card::scanPhotos("Allow Photos metadata access", kPrimary),
          card::prepareBackup(kSecondary)}},
        {"limited Photos access is enough",
         ready([](StoredState& s) {
             // Limited access produces no Photos card at all, so prepareBackup moves up to
             // primary.
             s.photosSummary = testing::photosScan(PhotosAuthorizationState::limited);
         }),
         {card::prepareBackup(kPrimary)}},
        {"internal destination without local test mode",
         ready([](StoredState& s) { s.backupDestination = testing::internalFolder(); }),
         {card::chooseDrive(DestinationQuality::localBlocked, kPrimary)}},
        {"internal destination without local test mode, job prepared",
         ready([](StoredState& s) {
             // Even with a job already prepared, a blocked internal destination leaves only the
             // destination card, with wording spelled out here; no copy card follows.
             s.backupDestination = testing::internalFolder();
             s.backupSnapshot = testing::jobIn(BackupJobStatus::prepared);
         }),
         {card::chooseDrive("Internal disk is not a real second copy",
                            "Choose an external drive, or enable local test destinations in "
                            "Advanced settings for testing only.",
                            kPrimary)}},
        {"internal destination in local test mode",
         ready([](StoredState& s) {
             s.backupDestination = testing::internalFolder();
             // Local test mode keeps the destination card primary but lets prepareBackup follow
             // it.
             s.allowLocalTestDestination = true;
         }),
         {card::chooseDrive("Local test destination enabled",
                            "Useful for testing only. Use an external drive for a real second "
                            "copy.",
                            kPrimary),
          card::prepareBackup(kSecondary)}},
        {"internal destination in local test mode, job prepared",
         ready([](StoredState& s) {
             s.backupDestination = testing::internalFolder();
             s.allowLocalTestDestination = true;
             // Once a job is prepared, startCopy replaces prepareBackup; the two are never offered
             // together.
             s.backupSnapshot = testing::jobIn(BackupJobStatus::prepared);
         }),
         {card::chooseDrive(DestinationQuality::localTestOnly, kPrimary),
          card::startCopy(false, kSecondary)}},
        {"drive low on space",
         ready([](StoredState& s) {
             // The third argument is only a display name; low storage alone blocks the prepare
             // card.
             s.backupDestination =
                 testing::destination(BackupDestinationStatus::lowStorage, true, "Small");
         }),
         {card::chooseDrive("Backup destination is low on space",
                            "Free up space or choose a larger external drive before copying.",
                            kPrimary)}},
        {"paused job",
         ready([](StoredState& s) { s.backupSnapshot = testing::jobIn(BackupJobStatus::paused); }),
         {card::startCopy(true, kPrimary)}},
        {"cancelled job",
         ready(
             [](StoredState& s) { s.backupSnapshot = testing::jobIn(BackupJobStatus::cancelled); }),
         {card::startCopy(false, kPrimary)}},
        {"failed job may be prepared again",
         ready([](StoredState& s) { s.backupSnapshot = testing::jobIn(BackupJobStatus::failed); }),
         {card::prepareBackup(kPrimary)}},
        {"running job",
         ready([](StoredState& s) { s.backupSnapshot = testing::jobIn(BackupJobStatus::running); }),
         {}},
        {"preparing job",
         ready(
             [](StoredState& s) { s.backupSnapshot = testing::jobIn(BackupJobStatus::preparing); }),
         {}},
        {"completed with skipped items, not verified",
         ready([](StoredState& s) {
             // A copy completed with skipped items counts as finished, so with no verification on
             // record the next step is quickVerify.
             s.backupSnapshot = testing::jobIn(BackupJobStatus::completedWithSkipped, 2);
         }),
         {card::quickVerify(kPrimary)}},
        {"completed, verification failed",
         ready([](StoredState& s) {
             s.backupSnapshot = testing::jobIn(BackupJobStatus::completed);
             // A failed quick verification offers quickVerify again instead of moving on to the
             // restore test.
             s.verificationSnapshot =
                 testing::finishedRun(VerificationMode::quick, VerificationStatus::failed);
         }),
         {card::quickVerify(kPrimary)}},
        {"completed and quick-verified",
         ready([](StoredState& s) {
             s.backupSnapshot = testing::jobIn(BackupJobStatus::completedWithSkipped, 2);
             // A verified quick run is enough to unlock the restore test; a full run is not
             // required.
             s.verificationSnapshot =
                 testing::finishedRun(VerificationMode::quick, VerificationStatus::verified);
         }),
         {card::restoreTest(kPrimary)}},
        {"fully verified, restore test failed",
         ready([](StoredState& s) {
             s.backupSnapshot = testing::jobIn(BackupJobStatus::completed);
             s.verificationSnapshot =
                 testing::finishedRun(VerificationMode::full, VerificationStatus::verified);
             // A failed restore test is offered again, with full verification counting the same as
             // quick.
             s.restoreTestSnapshot =
                 testing::finishedRun(VerificationMode::restoreTest, VerificationStatus::failed);
         }),
         {card::restoreTest(kPrimary)}},
        {"everything done through a verified restore test",
         ready([](StoredState& s) {
             s.backupSnapshot = testing::jobIn(BackupJobStatus::completed);
             s.verificationSnapshot =
                 testing::finishedRun(VerificationMode::quick, VerificationStatus::verified);
             // With the restore test verified, nothing remains and the list is empty.
             s.restoreTestSnapshot =
                 testing::finishedRun(VerificationMode::restoreTest, VerificationStatus::verified);
         }),
         {}},
        {"verification ignores the destination",
         ready([](StoredState& s) {
             // A missing drive puts the destination card first, but quickVerify is still offered
             // behind it for the completed job.
             s.backupDestination =
                 testing::destination(BackupDestinationStatus::missing, true, "Travel Disk");
             s.backupSnapshot = testing::jobIn(BackupJobStatus::completed);
         }),
         {card::chooseDrive(DestinationQuality::missing, kPrimary), card::quickVerify(kSecondary)}},
        {"a restore test looks at neither destination nor job",
         ready([](StoredState& s) {
             // reset() empties the optional destination, which the engine reports as
             // DestinationQuality::notSelected.
             s.backupDestination.reset();
             s.backupSnapshot = testing::placeholderJob();
             // A verified full run alone is enough for the restore test card, even with a
             // placeholder job.
             s.verificationSnapshot =
                 testing::finishedRun(VerificationMode::full, VerificationStatus::verified);
         }),
         {card::chooseDrive(DestinationQuality::notSelected, kPrimary),
          card::restoreTest(kSecondary)}},
    };
    // Each case's state function is called inside the loop, so every comparison gets a newly built
    // StoredState, and SCOPED_TRACE tags failures with the case name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(actionsFor(c.state()), c.expected);
    }
}

// The table follows allCases order, because caseIndex of the i-th entry must equal i.
TEST(NextBestActionEngineTest, SectionOpenedAfterEachAction) {
    struct Case {
        NextBestActionKind kind;
        const char* section;
    };
    const std::vector<Case> cases{
        {NextBestActionKind::runICloudScan, "iCloudDriveSafety"},
        {NextBestActionKind::scanPhotos, "photosSafety"},
        {NextBestActionKind::chooseExternalDrive, "backupDestination"},
        {NextBestActionKind::downloadCloudOnlyFiles, "iCloudDriveSafety"},
        {NextBestActionKind::prepareBackup, "backupDestination"},
        {NextBestActionKind::startCopy, "backupDestination"},
        {NextBestActionKind::quickVerify, "verification"},
        {NextBestActionKind::restoreTest, "verification"},
    };
    // ASSERT stops the test when a kind is added or removed without updating this table, so no
    // kind goes unchecked.
    ASSERT_EQ(cases.size(), allCases<NextBestActionKind>().size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(rawValue(cases[i].kind));
        EXPECT_EQ(caseIndex(cases[i].kind), i);
        // Sections are compared by their raw string values, as stored.
        EXPECT_EQ(rawValue(sectionOpenedAfter(cases[i].kind)), cases[i].section);
    }
}

TEST(NextBestActionTest, IdFollowsKindThroughJson) {
    // The id is derived from the kind, so a paused startCopy card still has the id "startCopy".
    const NextBestAction action = card::startCopy(true, true);
    EXPECT_EQ(action.id, "startCopy");
    const Json json = action;
    EXPECT_EQ(json.at("id"), "startCopy");
    EXPECT_EQ(json.at("kind"), "startCopy");
    EXPECT_EQ(json.at("priority"), 40);
    // Decoding the encoded card must give back an equal card, including title, detail and
    // priority.
    EXPECT_EQ(json.get<NextBestAction>(), action);

    Json tampered = json;
    // An id that disagrees with the kind must make decoding throw rather than accept either field.
    tampered["id"] = "quickVerify";
    EXPECT_THROW(tampered.get<NextBestAction>(), Json::exception);
    tampered = json;
    // A kind string outside the enumeration is rejected; pausing is a startCopy variant, not a
    // kind of its own.
    tampered["kind"] = "resumeCopy";
    EXPECT_THROW(tampered.get<NextBestAction>(), Json::exception);
}

// Inputs drawn from every value each field can take, including combinations the
// application would not normally store together.
class RandomState {
public:
    // A fixed seed makes the drawn sequence the same on every run, so a reported round number
    // reproduces a failure.
    explicit RandomState(std::uint64_t seed) : m_rng(seed) {}

    // Each optional field is left empty in about one draw in four (Photos in one in three), so
    // absent and present inputs both occur often.
    StoredState next() {
        StoredState s = StoredState::freshInstall();
        if (!oneIn(4)) {
            s.iCloudSummary =
                testing::iCloudSummaryOf(pick(3), pick(3), pick(3) * pick(2), pick(2), pick(2));
            // Forces the empty-summary case even when other counts are nonzero, a combination a
            // real scan would not produce.
            if (oneIn(8))
                s.iCloudSummary->scannedItemCount = 0;
        }
        if (!oneIn(3))
            s.photosSummary = testing::photosScan(any<PhotosAuthorizationState>());
        if (!oneIn(4)) {
            s.backupDestination =
                testing::destination(any<BackupDestinationStatus>(), oneIn(2), "Drive");
        }
        if (!oneIn(4))
            s.backupSnapshot = testing::jobIn(any<BackupJobStatus>(), pick(3));
        // Verification and restore statuses are always drawn, even with no job or destination, so
        // the engine sees contradictory combinations.
        s.verificationSnapshot.status = any<VerificationStatus>();
        s.restoreTestSnapshot.status = any<VerificationStatus>();
        s.allowLocalTestDestination = oneIn(2);
        return s;
    }

private:
    // Returns a value from 0 to n-1; n must be nonzero. oneIn is true with a probability of about
    // 1/n.
    std::int64_t pick(std::uint64_t n) { return static_cast<std::int64_t>(m_rng() % n); }
    bool oneIn(std::uint64_t n) { return m_rng() % n == 0; }
    template <typename E>
    E any() {
        // Draws from allCases, so values added to an enumeration are covered without changing the
        // generator.
        const auto& cases = allCases<E>();
        return cases[m_rng() % cases.size()].value;
    }

    std::mt19937_64 m_rng;
};

TEST(NextBestActionEngineTest, AnyInputGivesOneActionPerKindOnePrimaryAndFallingPriority) {
    // A fixed seed keeps the 5000 rounds deterministic; a failure names its round through the
    // trace below.
    RandomState random(20'260'611);
    std::set<NextBestActionKind> seenKinds;
    std::size_t longest = 0;
    for (int round = 0; round < 5000; ++round) {
        const StoredState state = random.next();
        const auto actions = actionsFor(state);
        SCOPED_TRACE(::testing::Message() << "round " << round);

        std::set<NextBestActionKind> kinds;
        for (std::size_t i = 0; i < actions.size(); ++i) {
            const auto& action = actions[i];
            // insert returns false in second when the kind is already in the set, which marks a
            // duplicate card.
            EXPECT_TRUE(kinds.insert(action.kind).second) << "twice: " << rawValue(action.kind);
            EXPECT_EQ(action.id, rawValue(action.kind));
            // Exactly the first card is primary; an empty list passes trivially.
            EXPECT_EQ(action.isPrimary, i == 0);
            if (i > 0) {
                // A strictly greater check, so two cards with equal priority also fail.
                EXPECT_GT(actions[i - 1].priority, action.priority);
            }
        }
        // With one card per kind and eight kinds, no list can be longer than eight.
        EXPECT_LE(actions.size(), 8u);
        seenKinds.insert(kinds.begin(), kinds.end());
        longest = std::max(longest, actions.size());

        // Steps that exclude each other never appear together.
        EXPECT_FALSE(kinds.count(NextBestActionKind::prepareBackup) &&
                     kinds.count(NextBestActionKind::startCopy));
        EXPECT_FALSE(kinds.count(NextBestActionKind::quickVerify) &&
                     kinds.count(NextBestActionKind::restoreTest));
        // Work on the second copy is offered only where it can be done.
        const auto quality =
            makeDestinationQuality(state.backupDestination, state.allowLocalTestDestination);
        // The check runs both ways: the destination card appears exactly when the quality is
        // anything other than externalReady.
        EXPECT_EQ(kinds.count(NextBestActionKind::chooseExternalDrive) == 1,
                  quality != DestinationQuality::externalReady);
        if (kinds.count(NextBestActionKind::prepareBackup) ||
            kinds.count(NextBestActionKind::startCopy)) {
            // Printing the quality's raw value names the destination state that wrongly allowed
            // copy work.
            EXPECT_TRUE(canPrepare(quality)) << rawValue(quality);
        }

        // Running the engine twice on the same state must give equal lists, so output cannot
        // depend on hidden or changing state.
        EXPECT_EQ(actionsFor(state), actions) << "same inputs, same list";
        // Stops at the first failing round so one fault does not produce thousands of repeated
        // reports.
        if (::testing::Test::HasFailure())
            break;
    }
    // The drawn states reach every rule and long lists.
    EXPECT_EQ(seenKinds.size(), allCases<NextBestActionKind>().size());
    // At least one round must yield five or more cards, so the ordering checks are exercised on
    // long lists.
    EXPECT_GE(longest, 5u);
}

}  // namespace
}  // namespace tallowmere

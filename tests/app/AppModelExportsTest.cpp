/*
 * Tests how AppModel exports one report card and the support diagnostics through the fake save and
 * confirm prompts of a TestEnvironment, then reads the written JSON back from a temporary folder.
 * Each test sets the prompt answers before calling an export, because the model takes its path or
 * its yes/no from whatever the fake prompt holds. The checks cover the exact set of keys written,
 * how values are formatted, the status line, and the activity event added on success. They also
 * check that cancelled, declined or failed exports leave the status, events and files as they
 * were.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/AppModel.h"
#include "persistence/PhotosScanRepository.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/TemporaryDirectory.h"

namespace tallowmere {
namespace {

using testing::TemporaryDirectory;
using testing::TestEnvironment;

// Status line the model sets after a card export; it is also the message of the report event that
// the export records.
constexpr const char* kReportExported =
    "Report exported without file paths, manifests, checksums, files, or photos.";

// Builds a card with fixed text and two detail rows so the written JSON can be compared field by
// field; only kind and status vary between callers, and the random id makes each card distinct.
LocalReportCard cardOf(LocalReportKind kind, SafetyState status) {
    LocalReportCard card;
    card.id = Uuid::random();
    card.kind = kind;
    card.title = "Card";
    card.generatedAt = Date(1'765'000'000);
    card.status = status;
    card.summary = "Summary.";
    card.details = {{"Files checked", "1,204"}, {"Failures", "0"}};
    card.nextStep = "Next.";
    card.privacyNote = "No paths.";
    return card;
}

// Reads and parses a file the model wrote; value() throws on an empty result, so a missing file
// fails the test instead of parsing nothing.
Json readJson(const std::filesystem::path& path) {
    return Json::parse(testing::fileBytes(path.string()).value());
}

// Collects key names in the order items() yields them; the expected lists below are written
// alphabetically, so each comparison also pins that order.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

// Exports one card to a path preset as the save answer, then checks the wording and proposed name
// of the single save request, the exact top-level keys, how enum values and the time are written,
// and the final status line.
TEST(AppModelExportsTest, ExportedCardHoldsExactlyItsNineMembers) {
    TemporaryDirectory folder;
    TestEnvironment test;
    test.prompts->saveAnswer = (folder / "card.json").string();
    AppModel model(test.make());
    const auto card = cardOf(LocalReportKind::storedReport, SafetyState::needsAttention);
    model.exportReportCard(card);

    ASSERT_EQ(test.prompts->saveRequests.size(), 1u);
    const auto& request = test.prompts->saveRequests[0];
    EXPECT_EQ(request.title, "Export Tallowmere Report");
    EXPECT_EQ(request.prompt, "Export");
    EXPECT_TRUE(request.canCreateDirectories);
    // The proposed name starts with the kind's raw value followed by "-report-"; only the
    // extension is pinned after that.
    EXPECT_TRUE(request.proposedFileName.starts_with("storedReport-report-"));
    EXPECT_TRUE(request.proposedFileName.ends_with(".json"));

    const auto text = testing::fileBytes((folder / "card.json").string());
    ASSERT_TRUE(text);
    const Json written = Json::parse(*text);
    // Listing every key proves that nothing beyond the card's own nine members, such as a file
    // path, is written.
    EXPECT_EQ(keysOf(written),
              (std::vector<std::string>{"details", "generatedAt", "id", "kind", "nextStep",
                                        "privacyNote", "status", "summary", "title"}));
    EXPECT_EQ(written["kind"], "storedReport");
    EXPECT_EQ(written["status"], "needsAttention");
    EXPECT_EQ(written["generatedAt"], "2025-12-06T05:46:40Z");
    // Each detail pair becomes an object with "label" and "value" members, and the pairs keep the
    // card's order.
    EXPECT_EQ(written["details"][0], (Json{{"label", "Files checked"}, {"value", "1,204"}}));
    // Pretty-printed.
    EXPECT_NE(text->find("\n  \"details\""), std::string::npos);
    EXPECT_EQ(model.statusMessage(), kReportExported);
}

// Each card kind yields its own event title; one model exports all six kinds in turn, and the
// newest event is read at index 0 of activityEvents().
TEST(AppModelExportsTest, EachCardKindNamesItsEvent) {
    const std::vector<std::pair<LocalReportKind, std::string>> cases = {
        {LocalReportKind::iCloudScan, "iCloud scan exported"},
        {LocalReportKind::photosScan, "Photos scan exported"},
        {LocalReportKind::backupJob, "Backup job exported"},
        {LocalReportKind::verificationRun, "Verification exported"},
        {LocalReportKind::restoreTest, "Restore test exported"},
        {LocalReportKind::storedReport, "Saved report exported"},
    };
    TemporaryDirectory folder;
    TestEnvironment test;
    AppModel model(test.make());
    for (const auto& [kind, title] : cases) {
        SCOPED_TRACE(title);
        // Each kind gets its own file, named after its title, so no export overwrites an earlier
        // one.
        test.prompts->saveAnswer = (folder / (title + ".json")).string();
        test.clock->advance(1);
        model.exportReportCard(cardOf(kind, SafetyState::cloudOnly));
        const auto& event = model.activityEvents().at(0);
        EXPECT_EQ(event.kind, ActivityEventKind::report);
        EXPECT_EQ(event.title, title);
        EXPECT_EQ(event.message, kReportExported);
        // The event's severity is copied from the exported card's status, which is cloudOnly for
        // every kind here.
        EXPECT_EQ(event.severity, SafetyState::cloudOnly);
        EXPECT_EQ(event.localActionTarget, "reports");
    }
}

// The first export overwrites a file that holds non-JSON text. The second aims inside that file,
// which cannot act as a folder, so the write fails.
TEST(AppModelExportsTest, CardExportReplacesAFileAndReportsAWriteThatFails) {
    TemporaryDirectory folder;
    TestEnvironment test;
    AppModel model(test.make());
    const auto target = folder / "card.json";
    std::ofstream(target) << "old contents";
    test.prompts->saveAnswer = target.string();
    model.exportReportCard(cardOf(LocalReportKind::iCloudScan, SafetyState::protected_));
    // The file now parses as the new card, so the export replaced the old contents rather than
    // appending to them.
    EXPECT_EQ(readJson(target)["kind"], "iCloudScan");
    ASSERT_EQ(model.activityEvents().size(), 1u);

    // A folder that is a file cannot take the export.
    test.prompts->saveAnswer = (target / "inside.json").string();
    model.exportReportCard(cardOf(LocalReportKind::iCloudScan, SafetyState::protected_));
    // A failed write sets this status line and adds no event: the count stays at the one from the
    // first export, and the earlier file still holds that export.
    EXPECT_EQ(model.statusMessage(), "Tallowmere could not export that report.");
    EXPECT_EQ(model.activityEvents().size(), 1u);
    EXPECT_EQ(readJson(target)["kind"], "iCloudScan");
}

// A reset save answer acts as the user cancelling the save panel. For a card the model asks once
// and keeps "Ready". For diagnostics the confirmation is accepted, since a save request follows
// it, and then that save panel is cancelled as well.
TEST(AppModelExportsTest, CancellingTheSavePanelChangesNothing) {
    TestEnvironment test;
    AppModel model(test.make());
    test.prompts->saveAnswer.reset();
    model.exportReportCard(cardOf(LocalReportKind::iCloudScan, SafetyState::protected_));
    EXPECT_EQ(test.prompts->saveRequests.size(), 1u);
    EXPECT_EQ(model.statusMessage(), "Ready");

    model.exportSupportDiagnostics();
    EXPECT_EQ(test.prompts->confirmations.size(), 1u);
    EXPECT_EQ(test.prompts->saveRequests.size(), 2u);
    EXPECT_EQ(model.statusMessage(), "Ready");
    EXPECT_TRUE(model.activityEvents().empty());
}

// With confirmAnswer false the model stops after the question: no save panel is shown, the status
// names the cancellation, and no activity event is added.
TEST(AppModelExportsTest, DecliningDiagnosticsAsksNoFurther) {
    TestEnvironment test;
    test.prompts->confirmAnswer = false;
    AppModel model(test.make());
    model.exportSupportDiagnostics();

    ASSERT_EQ(test.prompts->confirmations.size(), 1u);
    const auto& question = test.prompts->confirmations[0];
    EXPECT_EQ(question.message, "Export privacy-safe support diagnostics?");
    // The confirmation text is pinned word for word, since it tells the user what the export holds
    // and what it leaves out.
    EXPECT_EQ(
        question.informativeText,
        "Tallowmere will export app version, build, the system version, last scan dates, backup "
        "status, verification status, generation time, and the redaction list.\n\nThe "
        "export omits file paths, Photos metadata, scan results, backup manifests, "
        "checksums, local reports, files, and photos. Review the JSON before attaching it to "
        "a support request.");
    EXPECT_EQ(question.confirmButton, "Export");
    EXPECT_EQ(question.cancelButton, "Cancel");
    EXPECT_TRUE(test.prompts->saveRequests.empty());
    EXPECT_EQ(model.statusMessage(), "Support diagnostics export cancelled.");
    EXPECT_TRUE(model.activityEvents().empty());
}

// Diagnostics from a model before any scan, backup or verification: the key list shows which
// members appear then, and the statuses hold their initial values.
TEST(AppModelExportsTest, DiagnosticsBeforeAnythingRan) {
    TemporaryDirectory folder;
    TestEnvironment test;
    test.bundle[BundleKeys::kShortVersion] = QStringLiteral("2.4.1");
    test.bundle[BundleKeys::kBuild] = 311;  // not text
    test.prompts->saveAnswer = (folder / "diagnostics.json").string();
    AppModel model(test.make());
    model.exportSupportDiagnostics();

    ASSERT_EQ(test.prompts->saveRequests.size(), 1u);
    EXPECT_EQ(test.prompts->saveRequests[0].title, "Export Tallowmere Support Diagnostics");
    EXPECT_TRUE(
        test.prompts->saveRequests[0].proposedFileName.starts_with("Tallowmere-Diagnostics-"));

    const Json written = readJson(folder / "diagnostics.json");
    // No last-scan key appears because nothing has been scanned; the journey test sees lastScanAt
    // once a scan has run.
    EXPECT_EQ(keysOf(written), (std::vector<std::string>{
                                   "appVersion", "backupStatus", "build", "generatedAt",
                                   "macOSVersion", "privacyRedactions", "verificationStatus"}));
    EXPECT_EQ(written["appVersion"], "2.4.1");
    // A bundle build value stored as a number is not converted; the export writes "0" for it.
    EXPECT_EQ(written["build"], "0");
    // The system version text comes from the test environment, not from the running machine.
    EXPECT_EQ(written["macOSVersion"], "Test OS 1.0 (6.1.0-test)");
    EXPECT_EQ(written["backupStatus"], "notStarted");
    EXPECT_EQ(written["verificationStatus"], "notRun");
    // generatedAt equals the fake clock's current time, which the export itself did not move.
    EXPECT_EQ(written["generatedAt"], test.clock->now().iso8601());
    // Only the number of redaction entries is checked, not their wording.
    EXPECT_EQ(written["privacyRedactions"].size(), 7u);

    EXPECT_EQ(model.statusMessage(),
              "Support diagnostics exported without file paths or local media data.");
    ASSERT_EQ(model.activityEvents().size(), 1u);
    const auto& event = model.activityEvents()[0];
    EXPECT_EQ(event.kind, ActivityEventKind::diagnostics);
    EXPECT_EQ(event.title, "Support diagnostics exported");
    EXPECT_EQ(event.message, model.statusMessage());
    EXPECT_EQ(event.severity, SafetyState::protected_);
    EXPECT_EQ(event.localActionTarget, "settings");
}

// A stored Photos scan that has a start time but no completion still gives the model a photos
// summary, yet the diagnostics leave out its scan time.
TEST(AppModelExportsTest, DiagnosticsLeaveOutAPhotosScanThatNeverCompleted) {
    TemporaryDirectory folder;
    TestEnvironment test;
    PhotosScanSummary unfinished;
    unfinished.id = Uuid::random();
    unfinished.startedAt = test.clock->now();
    PhotosScanRepository(test.database->queue()).insert(unfinished);
    test.prompts->saveAnswer = (folder / "diagnostics.json").string();
    AppModel model(test.make());
    ASSERT_TRUE(model.photosSummary());
    model.exportSupportDiagnostics();
    const Json written = readJson(folder / "diagnostics.json");
    EXPECT_FALSE(written.contains("lastPhotosScanAt"));
    // With no short version in the bundle, appVersion is written as "0".
    EXPECT_EQ(written["appVersion"], "0");
}

// The save path names a folder that does not exist. The model does not create that folder, writes
// nothing, sets the failure status and records no event.
TEST(AppModelExportsTest, DiagnosticsThatCannotBeWrittenRecordNothing) {
    TemporaryDirectory folder;
    TestEnvironment test;
    test.prompts->saveAnswer = (folder / "missing-folder/diagnostics.json").string();
    AppModel model(test.make());
    model.exportSupportDiagnostics();
    EXPECT_EQ(model.statusMessage(), "Tallowmere could not export support diagnostics.");
    EXPECT_TRUE(model.activityEvents().empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "missing-folder"));
}

}  // namespace
}  // namespace tallowmere

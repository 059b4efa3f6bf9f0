/*
 * Drives the menu-bar popover against a model fixture. Each test builds a MenuBarPopoverView at
 * 340×430, shows it, then either changes the stored state or clicks a button, and reads labels,
 * rows and buttons back by object name. The fixture's counters record which of the three callbacks
 * the popover invoked. The scan, backup and verify buttons are judged by what the model reports
 * afterwards, because they act through the model even when the actions are empty. The last test
 * checks how a single PopoverRow first shrinks and then elides a value that does not fit.
 */
#include "ui/shell/MenuBarPopoverView.h"

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QTest>

#include "persistence/ScanRepository.h"
#include "tests/support/InMemoryFileSystem.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/components/StatusLine.h"
#include "ui/components/SymbolView.h"
#include "ui/components/TMButton.h"
#include "ui/theme/TMTheme.h"

namespace tallowmere {
namespace {

using namespace testing;

// Looks the row up by object name. When no such row exists it returns a placeholder such as "<no
// rowLastScan>", so an equality check fails with a readable value instead of dereferencing null.
QString rowValue(const QWidget& view, const char* name) {
    const auto* row = view.findChild<PopoverRow*>(QLatin1String(name));
    return row ? row->value() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

class MenuBarPopoverViewTest : public ::testing::Test {
protected:
    // Each callback captures a raw this and bumps one counter, so a test can tell which action
    // fired and how often. The lambdas stay valid only while this test object lives, and that
    // covers each view built inside a test body.
    MenuBarPopoverView::Actions countingActions() {
        return {.openDashboard = [this] { ++dashboards; },
                .showSettings = [this] { ++settings; },
                .quit =
                    [this] {
                        ++quits;
                    }};
    }

    // gtest builds a new fixture object for every test, so each test starts with a fresh model and
    // with all three counters at zero.
    ModelFixture fixture;
    int dashboards = 0;
    int settings = 0;
    int quits = 0;
};

TEST_F(MenuBarPopoverViewTest, BeforeAnythingHappenedShowsNeverNotRunAndNotSelected) {
    MenuBarPopoverView view(fixture.model(), {340, 430}, countingActions());
    view.show();
    // Processing events lets the first layout and paint run before sizes and texts are read.
    QApplication::processEvents();

    EXPECT_EQ(view.size(), QSize(340, 430));
    EXPECT_EQ(textOf(view, "popoverTitle"), "Tallowmere");
    EXPECT_EQ(textOf(view, "popoverState"), "Unknown / cannot verify");
    const auto* health = view.findChild<SymbolView*>("popoverHealthSymbol");
    // With nothing stored, the health is paused: a pause symbol in the secondary label colour, and
    // an accessible name taken from the same health value.
    EXPECT_EQ(health->symbolName(), "pause.circle.fill");
    EXPECT_EQ(health->color(), TMTheme::color(ThemeColor::secondaryLabel));
    EXPECT_EQ(health->accessibleName().toStdString(),
              accessibilityDescription(MenuBarHealth::paused));

    // The six rows are compared by position, so the order in which findChildren yields them must
    // match the titles listed here.
    const QList<PopoverRow*> rows = view.findChildren<PopoverRow*>();
    ASSERT_EQ(rows.size(), 6);
    const char* titles[] = {"Safety score",      "Last scan",    "Last backup",
                            "Last verification", "Verification", "Destination"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(rows[i]->title(), titles[i]);
    // The expected score comes from the empty snapshot rather than a literal, so the check follows
    // whatever score an empty dashboard carries.
    EXPECT_EQ(rowValue(view, "rowSafetyScore"),
              QString::number(DashboardSnapshot::empty().safetyScore) + "%");
    EXPECT_EQ(rowValue(view, "rowLastScan"), "Never");
    EXPECT_EQ(rowValue(view, "rowLastBackup"), "Never");
    EXPECT_EQ(rowValue(view, "rowLastVerification"), "Never");
    EXPECT_EQ(rowValue(view, "rowVerification"), "Not run");
    EXPECT_EQ(rowValue(view, "rowDestination"), "Not selected");

    const char* actions[] = {"popoverScan", "popoverStartBackup", "popoverVerify",
                             "popoverOpenDashboard", "popoverLatestReport"};
    const char* texts[] = {"Run scan", "Start backup", "Verify backup", "Open dashboard",
                           "View latest report"};
    // Object names and captions are paired by index. SCOPED_TRACE names the button in any failure,
    // and ASSERT_NE ends the test before a null button is dereferenced.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(actions[i]);
        auto* button = view.findChild<PopoverActionButton*>(QLatin1String(actions[i]));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), texts[i]);
        // Never disabled: the workflows decide.
        EXPECT_TRUE(button->isEnabled());
    }
}

TEST_F(MenuBarPopoverViewTest, ShowsTheLatestScanBackupAndVerification) {
    MenuBarPopoverView view(fixture.model(), {340, 430}, countingActions());
    view.show();
    // Everything is stored first and the model is refreshed once, so the view must pick up all
    // five changes from a single refresh; settleRedraws then lets the redraws run.
    fixture.storeScan(SafetyState::cloudOnly);
    fixture.storeDestination(externalDrive());
    const BackupJobSnapshot job = jobIn(BackupJobStatus::completed);
    fixture.storeJob(job);
    const VerificationRun run = finishedRun(VerificationMode::full, VerificationStatus::verified);
    fixture.storeRun(run);
    fixture.refresh();
    settleRedraws(view);

    const DashboardSnapshot& snapshot = fixture.model().dashboardSnapshot();
    // ASSERT, because every check below assumes the cloud-only scan made the health unsafe. The
    // state label then names that state and the symbol turns to the danger colour.
    ASSERT_EQ(snapshot.menuBarHealth, MenuBarHealth::unsafe);
    EXPECT_EQ(textOf(view, "popoverState"), "Cloud-only");
    const auto* health = view.findChild<SymbolView*>("popoverHealthSymbol");
    EXPECT_EQ(health->symbolName(), "xmark.octagon.fill");
    EXPECT_EQ(health->color(), TMTheme::color(ThemeColor::danger));
    EXPECT_EQ(rowValue(view, "rowSafetyScore"), QString::number(snapshot.safetyScore) + "%");
    // Each date is compared with the fixture's formatting of the stored timestamp rather than with
    // a fixed string.
    EXPECT_EQ(rowValue(view, "rowLastScan").toStdString(),
              fixture.formatting().dateTime(*snapshot.lastScanAt));
    EXPECT_EQ(rowValue(view, "rowLastBackup").toStdString(),
              fixture.formatting().dateTime(*job.completedAt));
    EXPECT_EQ(rowValue(view, "rowLastVerification").toStdString(),
              fixture.formatting().dateTime(*run.completedAt));
    EXPECT_EQ(rowValue(view, "rowVerification"), "Passed");
    EXPECT_EQ(rowValue(view, "rowDestination"), "Backup Drive");
}

TEST_F(MenuBarPopoverViewTest, DashboardReportSettingsAndQuitCallTheirActions) {
    MenuBarPopoverView view(fixture.model(), {340, 430}, countingActions());
    view.show();
    QApplication::processEvents();

    // The dashboard button and the latest-report button both end in openDashboard, hence the count
    // of two.
    QTest::mouseClick(view.findChild<QPushButton*>("popoverOpenDashboard"), Qt::LeftButton);
    QTest::mouseClick(view.findChild<QPushButton*>("popoverLatestReport"), Qt::LeftButton);
    EXPECT_EQ(dashboards, 2);
    // Settings and Quit are TMButtons, not popover action buttons, and each click fires its own
    // action exactly once.
    auto* settingsButton = view.findChild<TMButton*>("popoverSettings");
    auto* quitButton = view.findChild<TMButton*>("popoverQuit");
    EXPECT_EQ(settingsButton->text(), "Settings");
    EXPECT_EQ(quitButton->text(), "Quit");
    QTest::mouseClick(settingsButton, Qt::LeftButton);
    QTest::mouseClick(quitButton, Qt::LeftButton);
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(quits, 1);
}

TEST_F(MenuBarPopoverViewTest, VerifyBackupStartsAQuickVerification) {
    MenuBarPopoverView view(fixture.model(), {340, 430}, countingActions());
    view.show();

    // With nothing copied yet, the click still starts a verification. QTRY_COMPARE polls because
    // the run finishes off the click.
    QTest::mouseClick(view.findChild<QPushButton*>("popoverVerify"), Qt::LeftButton);

    // Nothing is copied yet: the check runs, fails and says why.
    QTRY_COMPARE(fixture.model().verificationSnapshot().status, VerificationStatus::failed);
    // The mode shows that the popover asked for the quick check, not the full one.
    EXPECT_EQ(fixture.model().verificationSnapshot().mode, VerificationMode::quick);
    EXPECT_EQ(fixture.model().statusMessage(),
              "Copy files into a backup destination before running verification.");
}

TEST_F(MenuBarPopoverViewTest, StartBackupAsksTheCopyWorkflowWhichSaysWhatIsMissing) {
    MenuBarPopoverView view(fixture.model(), {340, 430}, countingActions());
    view.show();

    // No destination was stored, so the copy workflow refuses and explains why in the status
    // message.
    QTest::mouseClick(view.findChild<QPushButton*>("popoverStartBackup"), Qt::LeftButton);

    const QString refusal =
        QStringLiteral("Choose an available external backup destination before copying.");
    QTRY_COMPARE(fixture.model().statusMessage(), refusal.toStdString());
    // The refusal leaves no backup running.
    EXPECT_FALSE(fixture.model().isBackupRunning());
    // The header says it, and says it again when the same refusal comes again.
    auto* line = view.findChild<StatusLine*>("popoverStatusLine");
    ASSERT_NE(line, nullptr);
    // isVisibleTo(&view) judges visibility relative to the popover itself.
    EXPECT_TRUE(line->isVisibleTo(&view));
    EXPECT_EQ(line->message(), refusal);
    saveScreenshot(view, "popover-status-refusal.png");
    // Clearing hides the line. The second click must bring the same message back even though its
    // text is identical to the last one, and QTRY_COMPARE waits until it does.
    line->clear();
    EXPECT_FALSE(line->isVisibleTo(&view));
    QTest::mouseClick(view.findChild<QPushButton*>("popoverStartBackup"), Qt::LeftButton);
    QTRY_COMPARE(line->message(), refusal);
}

TEST(MenuBarPopoverScanTest, RunScanStartsAManualScanThatCancelScanStops) {
    auto fileSystem = std::make_shared<InMemoryFileSystem>();
    // Ten in-memory files in one folder; a gate at file-5 keeps the scan running long enough to
    // see the cancel state.
    for (int i = 0; i < 10; ++i) fileSystem->addFile("/home/tester/Work/file-" + std::to_string(i));
    Gate gate;
    // The hook runs for each enumerated path. At file-5 the scanning side calls gate.pass() and
    // stays there until the test calls gate.open().
    fileSystem->setEnumerationHook([&gate](const std::string& path) {
        if (path == "/home/tester/Work/file-5")
            gate.pass();
    });
    ModelFixture fixture(fileSystem);
    // The guard opens the gate on every exit, including a failed ASSERT. Because it is declared
    // after the fixture, it is destroyed first, which releases a scanner waiting in pass() before
    // the model goes away.
    const auto release = qScopeGuard([&gate] { gate.open(); });
    fixture.model().addScanRoot("/home/tester/Work");
    // Empty actions: the scan button works through the model alone.
    MenuBarPopoverView view(fixture.model(), {340, 430}, {});
    view.show();
    auto* scan = view.findChild<PopoverActionButton*>("popoverScan");
    ASSERT_EQ(scan->text(), "Run scan");
    EXPECT_EQ(scan->symbolName(), "arrow.clockwise");

    QTest::mouseClick(scan, Qt::LeftButton);
    EXPECT_FALSE(fixture.model().isScanning());  // starts on the next turn of the loop
    // Once the gate is reached the scan is mid-run, so the button must have switched to its cancel
    // caption and symbol.
    QTRY_VERIFY(gate.reached());
    settleRedraws(view);
    EXPECT_EQ(scan->text(), "Cancel scan");
    EXPECT_EQ(scan->symbolName(), "xmark.circle");

    QTest::mouseClick(scan, Qt::LeftButton);
    // The status message changes at once on the cancel click, before the scanner is released.
    EXPECT_EQ(fixture.model().statusMessage(), "Cancelling scan...");
    gate.open();
    QTRY_VERIFY(!fixture.model().isScanning());
    settleRedraws(view);
    EXPECT_EQ(scan->text(), "Run scan");
    // The cancelled scan still leaves a summary, marked cancelled, and the stored run keeps the
    // manual trigger the popover used.
    ASSERT_TRUE(fixture.model().iCloudSummary().has_value());
    EXPECT_EQ(fixture.model().iCloudSummary()->status, ScanRunStatus::cancelled);
    const auto run = ScanRepository(fixture.database().queue()).fetchLatestScanRun();
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->trigger, ScanTrigger::manual);
}

TEST(PopoverRowTest, ALongValueShrinksToEightyPercentBeforeItIsCut) {
    const QFont font = TMTheme::font(TextStyle::body);
    const QString value = QStringLiteral("Backup Drive Number Two");
    // Every width below is built from body-font metrics of the title and the value. The 12 pixels
    // placed between them stay constant, so only the room left for the value changes.
    const int valueWidth = QFontMetrics(font).horizontalAdvance(value);
    const int titleWidth = QFontMetrics(font).horizontalAdvance(QStringLiteral("Destination"));
    PopoverRow row(QStringLiteral("Destination"));
    row.show();

    // With 20 pixels to spare, the value fits at scale 1.0 and is shown whole.
    row.resize(titleWidth + 12 + valueWidth + 20, 24);
    row.setValue(value);
    QApplication::processEvents();
    EXPECT_EQ(row.valueScale(), 1.0);
    EXPECT_EQ(row.shownValue(), value);

    // A little too wide: smaller type, the whole value.
    row.resize(titleWidth + 12 + valueWidth * 92 / 100, 24);
    QApplication::processEvents();
    // At 92 % of the needed value width, for example 184 of 200 pixels, the scale drops below 1
    // but stays at or above kMinimumScale, so the whole value still fits.
    EXPECT_LT(row.valueScale(), 1.0);
    EXPECT_GE(row.valueScale(), PopoverRow::kMinimumScale);
    EXPECT_EQ(row.shownValue(), value);

    // Far too wide: 80 % and cut.
    row.resize(titleWidth + 12 + valueWidth / 2, 24);
    QApplication::processEvents();
    // Half the needed width would call for a scale near 0.5, below the minimum. The scale
    // therefore clamps at kMinimumScale and the shown text is cut with a trailing U+2026 ellipsis,
    // while value() keeps the full string.
    EXPECT_DOUBLE_EQ(row.valueScale(), PopoverRow::kMinimumScale);
    EXPECT_NE(row.shownValue(), value);
    EXPECT_TRUE(row.shownValue().endsWith(QChar(0x2026))) << row.shownValue().toStdString();
    EXPECT_EQ(row.value(), value);
}

}  // namespace
}  // namespace tallowmere

/*
 * Widget tests for `SettingsView` over a `ModelFixture`. Each test builds the view on the
 * fixture's model, shows it at 1100×900 through `showAt` and clicks controls with `QTest`. Most
 * tests then check three things together: the widget state, the model getter and the value
 * persisted in the store. `stored()` reads the database directly, so it proves that a write
 * reached the store and not only the model. The fixture's fake desktop, dialogs and autostart file
 * record side effects for the tests to assert on.
 */
#include "ui/screens/SettingsView.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "persistence/SettingsRepository.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/components/AdaptiveGridLayout.h"
#include "ui/components/TMButton.h"
#include "ui/theme/TMTheme.h"

namespace tallowmere {
namespace {

using namespace testing;

class SettingsViewTest : public ::testing::Test {
protected:
    // Builds a new repository on the fixture database's queue for every read, so the value comes
    // from the store and not from a model field. It gives `nullopt` when the key was never
    // written.
    std::optional<std::string> stored(const std::string& key) {
        return SettingsRepository(fixture.database().queue(), std::make_shared<FixedClock>())
            .string(key);
    }

    // A missing object is reported as a non-fatal failure carrying its name. Null is still
    // returned, so a test that goes on to use the object stops there.
    template <typename T>
    T* child(SettingsView& view, const char* name) {
        T* found = view.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // One fixture per test, so settings written by one test never reach the next.
    ModelFixture fixture;
};

TEST_F(SettingsViewTest, ShowsTheHeaderPanelsAndTheModelsValues) {
    // Seeded, then refreshed, before the view exists, so the model already holds these values when
    // the view is built.
    fixture.setSetting("localReminderDriveMissing", "false");
    fixture.setSetting("backupStaleReminderDays", "14");
    fixture.refresh();
    SettingsView view(fixture.model());
    showAt(view, {1100, 900});

    EXPECT_EQ(textOf(view, "headerEyebrow"), "Preferences");
    EXPECT_EQ(textOf(view, "headerTitle"), "Settings");
    EXPECT_EQ(textOf(view, "headerSubtitle"),
              "Local reminders, privacy controls, advanced test mode, and support exports.");
    // This setting is not seeded, so the checked box shows that its default is on.
    EXPECT_TRUE(child<QCheckBox>(view, "backupCompletedToggle")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(view, "driveMissingToggle")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(view, "allowLocalTestToggle")->isChecked());
    EXPECT_EQ(textOf(view, "staleDaysLabel"), "Backup stale after 14 days");
    EXPECT_EQ(textOf(view, "remindersText"),
              "Tallowmere sends these reminders as desktop notifications: when a copy completes, "
              "at most once a day when the last completed copy is older than the days below, and "
              "once when the backup drive has been missing that long. Starting at login lets them "
              "arrive while the window is closed.");
    EXPECT_EQ(textOf(view, "supportText"),
              "Support diagnostics are privacy-safe by default and omit local paths, Photos "
              "metadata, manifests, checksums, reports, files, and photos.");
    // Three panels side by side at this width, one under the other in a narrow window.
    auto* grid = child<QWidget>(view, "settingsGrid");
    // Assumes the grid's layout is an `AdaptiveGridLayout`. `columnCount` takes a width, so it is
    // asked with the grid's current width: 3 columns at 1100 wide, 1 at 560.
    auto* columns = static_cast<AdaptiveGridLayout*>(grid->layout());
    EXPECT_EQ(columns->columnCount(grid->width()), 3);
    view.resize(560, 900);
    // Lets the resize reach the grid's geometry before its width is read again.
    QApplication::processEvents();
    EXPECT_EQ(columns->columnCount(grid->width()), 1);
}

TEST_F(SettingsViewTest, TogglesWriteTheirSettingAtOnce) {
    SettingsView view(fixture.model());
    showAt(view, {1100, 900});

    // Each click writes at once, with no save step. The third click on the same toggle checks that
    // "true" is written back too, not only "false".
    QTest::mouseClick(child<QCheckBox>(view, "backupCompletedToggle"), Qt::LeftButton);
    EXPECT_FALSE(fixture.model().localReminderBackupCompleted());
    EXPECT_EQ(stored("localReminderBackupCompleted"), "false");

    QTest::mouseClick(child<QCheckBox>(view, "driveMissingToggle"), Qt::LeftButton);
    EXPECT_FALSE(fixture.model().localReminderDriveMissing());
    EXPECT_EQ(stored("localReminderDriveMissing"), "false");

    QTest::mouseClick(child<QCheckBox>(view, "backupCompletedToggle"), Qt::LeftButton);
    EXPECT_TRUE(fixture.model().localReminderBackupCompleted());
    EXPECT_EQ(stored("localReminderBackupCompleted"), "true");
}

TEST_F(SettingsViewTest, StartAtLoginWritesTheAutostartEntryAndARefusalPutsTheSwitchBack) {
    SettingsView view(fixture.model());
    showAt(view, {1100, 900});
    auto* startAtLogin = child<QCheckBox>(view, "startAtLoginToggle");
    EXPECT_EQ(startAtLogin->text(), "Start Tallowmere when you log in");
    EXPECT_FALSE(startAtLogin->isChecked());

    QTest::mouseClick(startAtLogin, Qt::LeftButton);
    EXPECT_TRUE(fixture.model().startsAtLogin());
    // The autostart entry is created when the switch turns on and removed when it turns off.
    EXPECT_TRUE(std::filesystem::exists(fixture.autostartFile()));
    QTest::mouseClick(startAtLogin, Qt::LeftButton);
    EXPECT_FALSE(fixture.model().startsAtLogin());
    EXPECT_FALSE(std::filesystem::exists(fixture.autostartFile()));

    // The autostart folder cannot be made: the switch goes back off.
    std::filesystem::remove_all(fixture.autostartFile().parent_path());
    std::ofstream(fixture.autostartFile().parent_path()) << "not a folder";
    QTest::mouseClick(startAtLogin, Qt::LeftButton);
    EXPECT_FALSE(startAtLogin->isChecked());
    EXPECT_EQ(fixture.model().statusMessage(),
              "Tallowmere could not change whether it starts when you log in.");
}

TEST_F(SettingsViewTest, StaleDaysStepperStaysWithinOneToThirty) {
    // Each case sets a stored start value, clicks one button once, then checks the result and
    // which buttons are enabled. For example, "29" plus up gives 30 and disables up; "2" plus down
    // gives 1 and disables down; "45" plus down gives 30, not 44.
    struct Case {
        const char* storedDays;
        const char* button;
        int expectedDays;
        bool downEnabled;
        bool upEnabled;
    };
    const Case cases[] = {
        {"7", "staleDaysUp", 8, true, true},
        {"29", "staleDaysUp", 30, true, false},
        {"2", "staleDaysDown", 1, false, true},
        // Written by another tool: the first step brings it back into the range.
        {"45", "staleDaysDown", 30, true, false},
    };
    for (const Case& c : cases) {
        // Labels each failure with the stored days of its case.
        SCOPED_TRACE(c.storedDays);
        fixture.setSetting("backupStaleReminderDays", c.storedDays);
        fixture.refresh();
        // A fresh view per case, built after the refresh, so it shows that case's starting value.
        SettingsView view(fixture.model());
        showAt(view, {1100, 900});

        QTest::mouseClick(child<QToolButton>(view, c.button), Qt::LeftButton);

        EXPECT_EQ(fixture.model().backupStaleReminderDays(), c.expectedDays);
        // `to_string` gives "30" for 30, so the stored text must match exactly, with no padding or
        // unit.
        EXPECT_EQ(stored("backupStaleReminderDays"), std::to_string(c.expectedDays));
        EXPECT_EQ(textOf(view, "staleDaysLabel"),
                  QStringLiteral("Backup stale after %1 days").arg(c.expectedDays));
        EXPECT_EQ(child<QToolButton>(view, "staleDaysDown")->isEnabled(), c.downEnabled);
        EXPECT_EQ(child<QToolButton>(view, "staleDaysUp")->isEnabled(), c.upEnabled);
    }
}

TEST_F(SettingsViewTest, TestModeExplanationTurnsAmberTheMomentTheSwitchIsOn) {
    SettingsView view(fixture.model());
    showAt(view, {1100, 900});
    auto* text = child<QLabel>(view, "testModeText");
    // Reads the palette each time it is called, so it gives the colour at that moment.
    const auto ink = [text] {
        return text->palette().color(QPalette::WindowText);
    };
    EXPECT_EQ(text->text(),
              "Keep this off for real backups. When enabled, Tallowmere may copy to an internal "
              "folder for local testing only.");
    EXPECT_EQ(ink(), TMTheme::color(ThemeColor::secondaryLabel));

    // No event loop turn between the click and the check.
    QTest::mouseClick(child<QCheckBox>(view, "allowLocalTestToggle"), Qt::LeftButton);
    EXPECT_TRUE(fixture.model().allowLocalBackupTestDestination());
    // The tint must therefore be applied within the click's own handling; a change queued for a
    // later event would fail this check.
    EXPECT_EQ(ink(), TMTheme::color(ThemeColor::amber));
    EXPECT_EQ(fixture.model().statusMessage(),
              "Local test destinations are enabled for backup copying. Use an external drive for "
              "a real second copy.");

    QTest::mouseClick(child<QCheckBox>(view, "allowLocalTestToggle"), Qt::LeftButton);
    EXPECT_FALSE(fixture.model().allowLocalBackupTestDestination());
    EXPECT_EQ(ink(), TMTheme::color(ThemeColor::secondaryLabel));
}

TEST_F(SettingsViewTest, FollowsASettingChangedElsewhere) {
    SettingsView view(fixture.model());
    showAt(view, {1100, 900});
    // The setters are called on the model, not through the view. The view must follow the model's
    // change notifications, with no event processing before the checks below.
    fixture.model().setAllowLocalBackupTestDestination(true);
    fixture.model().setBackupStaleReminderDays(30);
    EXPECT_TRUE(child<QCheckBox>(view, "allowLocalTestToggle")->isChecked());
    EXPECT_EQ(textOf(view, "staleDaysLabel"), "Backup stale after 30 days");
    // 30 is the top of the range, so up is disabled.
    EXPECT_FALSE(child<QToolButton>(view, "staleDaysUp")->isEnabled());
}

TEST_F(SettingsViewTest, ShowOnboardingAgainClearsTheCompletedFlag) {
    // Completed first, so the click has a flag to clear.
    fixture.model().completeOnboarding();
    SettingsView view(fixture.model());
    showAt(view, {1100, 900});
    auto* reset = child<TMButton>(view, "resetOnboardingButton");
    EXPECT_EQ(reset->text(), "Show onboarding on next launch");

    QTest::mouseClick(reset, Qt::LeftButton);

    EXPECT_FALSE(fixture.model().hasCompletedOnboarding());
    EXPECT_EQ(stored("hasCompletedOnboarding"), "false");
}

TEST_F(SettingsViewTest, SupportButtonsOpenThePagesAndAskBeforeExportingDiagnostics) {
    SettingsView view(fixture.model());
    showAt(view, {1100, 900});
    auto* updates = child<TMButton>(view, "checkForUpdatesButton");
    auto* contact = child<TMButton>(view, "contactSupportButton");
    auto* diagnostics = child<TMButton>(view, "exportDiagnosticsButton");
    EXPECT_EQ(updates->text(), "Check for Updates");
    EXPECT_EQ(contact->text(), "Contact Support");
    EXPECT_EQ(diagnostics->text(), "Export Diagnostics");

    QTest::mouseClick(contact, Qt::LeftButton);
    // The fake desktop records each URL opened. `ASSERT` ends the test before `opened[0]` is
    // indexed if nothing was opened.
    ASSERT_EQ(fixture.desktop().opened.size(), 1u);
    EXPECT_EQ(fixture.desktop().opened[0], fixture.model().websiteConfiguration().supportURL);
    EXPECT_EQ(fixture.model().statusMessage(),
              "Opened Tallowmere support. No local safety data was sent.");

    QTest::mouseClick(updates, Qt::LeftButton);
    ASSERT_EQ(fixture.desktop().opened.size(), 2u);
    EXPECT_EQ(fixture.desktop().opened[1], fixture.model().websiteConfiguration().downloadURL);

    // The fake dialog declines. The test checks that the question was asked once, with its exact
    // wording, that no save panel followed and that the status reports the cancel.
    fixture.dialogs().confirmAnswer = false;
    QTest::mouseClick(diagnostics, Qt::LeftButton);
    ASSERT_EQ(fixture.dialogs().confirmations.size(), 1u);
    const ConfirmationRequest& asked = fixture.dialogs().confirmations[0];
    EXPECT_EQ(asked.message, "Export privacy-safe support diagnostics?");
    EXPECT_EQ(
        asked.informativeText,
        "Tallowmere will export app version, build, the system version, last scan dates, backup "
        "status, verification status, generation time, and the redaction list.\n\nThe "
        "export omits file paths, Photos metadata, scan results, backup manifests, "
        "checksums, local reports, files, and photos. Review the JSON before attaching it "
        "to a support request.");
    EXPECT_EQ(asked.confirmButton, "Export");
    EXPECT_EQ(asked.cancelButton, "Cancel");
    EXPECT_TRUE(fixture.dialogs().saveRequests.empty());
    EXPECT_EQ(fixture.model().statusMessage(), "Support diagnostics export cancelled.");
}

}  // namespace
}  // namespace tallowmere

// A first session with the keyboard alone, on folders of this machine: through the
// onboarding, then a folder added and scanned, local test destinations allowed, a
// destination chosen, a copy prepared and made. Every step is a key pressed where the focus
// is; nothing is clicked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "tests/ui/UiTestSupport.h"
#include "ui/MainWindow.h"
#include "ui/RootView.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;
using namespace testing;

class KeyboardJourneyTest : public ::testing::Test {
protected:
    KeyboardJourneyTest() : fixture(linuxFileSystemWith(home.string(), (temp / "data").string())) {}

    void SetUp() override {
        for (const char* name : {"plan.txt", "budget.csv", "notes.md"}) {
            fs::create_directories(documents);
            std::ofstream(documents / name) << "contents of " << name;
        }
        fs::create_directories(drive);
    }

    static void press(Qt::Key key) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "nothing has the keyboard focus";
        QTest::keyClick(focused, key);
        QApplication::processEvents();
    }

    // Presses Tab until the focus is on the widget called `name`.
    static void tabTo(const char* name) {
        for (int presses = 0; presses < 60; ++presses) {
            QWidget* focused = QApplication::focusWidget();
            if (focused && focused->objectName() == QLatin1String(name))
                return;
            press(Qt::Key_Tab);
        }
        FAIL() << "Tab never reaches " << name;
    }

    // Moves through the sidebar's sections with the arrow keys to `section`.
    void arrowTo(RootView& root, AppSection section) {
        tabTo(("sidebarRow_" + std::string(rawValue(root.selection()))).c_str());
        for (int presses = 0; presses < 10 && root.selection() != section; ++presses)
            press(caseIndex(section) > caseIndex(root.selection()) ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(root.selection(), section);
    }

    void waitFor(QFuture<void> future) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 20'000));
    }

    TemporaryDirectory temp;
    const fs::path home = temp / "home";
    const fs::path documents = home / "Documents";
    const fs::path drive = temp / "drive";
    ModelFixture fixture;
    std::shared_ptr<FakeFileChooser> chooser = std::make_shared<FakeFileChooser>();
};

TEST_F(KeyboardJourneyTest, OnboardingAndAFirstCopyWithTheKeyboardAlone) {
    AppModel& model = fixture.model();
    MainWindow window(model, chooser);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    RootView& root = *window.rootView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return root.onboardingSheet() != nullptr; }, 5000));
    QDialog* sheet = root.onboardingSheet();
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));

    // The five steps, one back and forth on the way; the scans start from their steps.
    tabTo("onboardingPrimaryButton");
    press(Qt::Key_Space);
    tabTo("onboardingLeftButton");
    press(Qt::Key_Space);  // "Back"
    tabTo("onboardingPrimaryButton");
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        press(Qt::Key_Space);
        fixture.clock().advance(1);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->isVisible(); }, 5000));
    EXPECT_TRUE(model.hasCompletedOnboarding());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isScanning() && !model.isScanningPhotos(); }));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // A folder to scan, chosen and scanned from the iCloud Drive Safety screen.
    arrowTo(root, AppSection::iCloudDriveSafety);
    chooser->answer = documents.string();
    tabTo("addFolderButton");
    press(Qt::Key_Space);
    ASSERT_EQ(model.iCloudScanRoots().size(), 1u);
    fixture.clock().advance(1);
    tabTo("runScanButton");
    press(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isScanning(); }, 20'000));
    ASSERT_TRUE(model.iCloudSummary());
    EXPECT_EQ(model.iCloudSummary()->localCurrentCount, 3);

    // This test's "drive" is a folder on the internal disk: Settings allows it.
    arrowTo(root, AppSection::settings);
    tabTo("allowLocalTestToggle");
    press(Qt::Key_Space);
    ASSERT_TRUE(model.allowLocalBackupTestDestination());

    // Choose the destination, prepare and copy.
    arrowTo(root, AppSection::backupDestination);
    chooser->answer = drive.string();
    tabTo("chooseDestinationButton");
    press(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.backupDestination().has_value(); }, 20'000));
    fixture.clock().advance(1);
    tabTo("prepareBackupButton");
    press(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return model.backupSnapshot().status == BackupJobStatus::prepared; }, 20'000));
    fixture.clock().advance(1);
    tabTo("startCopyButton");
    // For people to look at: where the focus is, seen from the keyboard.
    saveScreenshot(window, "keyboard-focus-start-copy.png");
    press(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return model.backupSnapshot().status == BackupJobStatus::completed; }, 20'000))
        << model.backupSnapshot().message;
    EXPECT_EQ(model.backupSnapshot().completedFiles, 3);
    for (const char* name : {"plan.txt", "budget.csv", "notes.md"}) {
        bool copied = false;
        for (const auto& entry : fs::recursive_directory_iterator(drive))
            copied = copied || entry.path().filename() == name;
        EXPECT_TRUE(copied) << name;
    }
}

}  // namespace
}  // namespace tallowmere

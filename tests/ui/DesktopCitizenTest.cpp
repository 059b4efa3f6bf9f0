// Walks every place of Tallowmere a user meets, in a state that fills each of them through
// the real workflows, and checks what a Linux user, a screen reader and a keyboard meet.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QRegularExpression>
#include <QTest>
#include <map>

#include "persistence/ICloudScanRepository.h"
#include "tests/support/InMemoryFileSystem.h"
#include "tests/ui/ScreenWalk.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/accessibility/FocusRing.h"
#include "ui/theme/TMTheme.h"

namespace tallowmere {
namespace {

using namespace testing;

// A home whose synced folder has a file in each state the scan tells apart, a picture
// library, and a selected destination on the internal disk.
std::shared_ptr<InMemoryFileSystem> filledHome() {
    auto files = std::make_shared<InMemoryFileSystem>();
    files->setHomeDirectory("/home/tester");
    files->addFolder("/home/tester/Sync");
    const auto synced = [&](const std::string& name, auto edit) {
        ResourceValues values;
        values.name = name;
        values.isRegularFile = true;
        values.fileSize = 4096;
        values.contentModificationDate = kNow.addingSeconds(-86'400);
        values.isUbiquitousItem = true;
        values.downloadingStatus = DownloadingStatus::current();
        values.isUploaded = true;
        edit(values);
        files->addItem("/home/tester/Sync/" + name, values, std::string(4096, 'x'));
    };
    synced("local.txt", [](ResourceValues&) {});
    synced("downloaded.txt",
           [](ResourceValues& v) { v.downloadingStatus = DownloadingStatus::downloaded(); });
    synced("cloud-only.txt",
           [](ResourceValues& v) { v.downloadingStatus = DownloadingStatus::notDownloaded(); });
    synced("uploading.txt", [](ResourceValues& v) { v.isUploaded = false; });
    synced("conflict.txt", [](ResourceValues& v) { v.hasUnresolvedConflicts = true; });
    files->addFile("/home/tester/Documents/plain.txt", "plain");
    return files;
}

class DesktopCitizenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ICloudScanRepository(fixture.database().queue(), std::make_shared<FixedClock>(kNow))
            .addUserRoot("/home/tester/Sync", "Sync", std::nullopt);
        fixture.refresh();
        ASSERT_TRUE(finish(fixture.model().runScan(ScanTrigger::manual)));
        ASSERT_TRUE(finish(fixture.model().runPhotosScan()));
        BackupDestination destination;
        destination.id = Uuid::random();
        destination.displayName = "Backups";
        destination.path = "/home/tester/Backups";
        destination.status = BackupDestinationStatus::connected;
        destination.isSelected = true;
        destination.availableBytes = 5'000'000'000;
        destination.selectedAt = kNow;
        fixture.storeDestination(destination);
        fixture.refresh();
    }

    static bool finish(QFuture<void> future) {
        return QTest::qWaitFor([&] { return future.isFinished(); }, 20'000);
    }

    // What each place showed, gathered while it was on screen.
    void walk(const std::function<void(const QString& place, QWidget& window)>& visit) {
        walkEveryPlace(fixture.model(), chooser, visit);
    }

    ModelFixture fixture{filledHome()};
    std::shared_ptr<FakeFileChooser> chooser = std::make_shared<FakeFileChooser>();
};

TEST_F(DesktopCitizenTest, NoTextAUserMeetsNamesWhatLinuxDoesNotHave) {
    const QRegularExpression absent(QStringLiteral("\\b(Mac|macOS|Finder|PhotoKit)\\b"));
    std::map<QString, QStringList> found;
    int places = 0;
    walk([&](const QString& place, QWidget& window) {
        ++places;
        for (const QString& text : textsOf(window)) {
            if (absent.match(text).hasMatch())
                found[place] << text;
        }
    });
    // The questions the model asks in dialogs are texts a user meets too.
    fixture.dialogs().confirmAnswer = false;
    fixture.model().exportSupportDiagnostics();
    for (const ConfirmationRequest& request : fixture.dialogs().confirmations) {
        for (const std::string& text : {request.message, request.informativeText}) {
            if (absent.match(QString::fromStdString(text)).hasMatch())
                found[QStringLiteral("diagnostics question")] << QString::fromStdString(text);
        }
    }

    // Five onboarding steps, every sidebar section, the popover and the settings window.
    EXPECT_GE(places, 5 + 7 + 2);
    for (const auto& [place, texts] : found)
        ADD_FAILURE() << place.toStdString() << ": " << texts.join(" | ").toStdString();
}

// What assistive technology needs of a control: something to call it and a kind.
bool interactive(const QAccessibleInterface& node) {
    switch (node.role()) {
        case QAccessible::PushButton:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
        case QAccessible::MenuItem:
        case QAccessible::PageTab:
        case QAccessible::Link:
        case QAccessible::ComboBox:
        case QAccessible::SpinBox:
        case QAccessible::Slider:
        case QAccessible::EditableText:
            return true;
        // A label whose text can be selected takes focus, but is read as text.
        case QAccessible::StaticText:
        case QAccessible::Graphic:
            return false;
        default:
            return node.state().focusable;
    }
}

bool says(const QString& name) {
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    return letter.match(name).hasMatch();
}

TEST_F(DesktopCitizenTest, EveryControlAndDrawnComponentHasANameAndARole) {
    // The components Tallowmere draws itself, by class, and the rows it builds, by name.
    const QStringList drawn = {
        "tallowmere::ScoreRing",        "tallowmere::StepCapsules",   "tallowmere::TMBadge",
        "tallowmere::StatusPill",       "tallowmere::TMStatusModule", "tallowmere::MetricView",
        "tallowmere::CountView",        "tallowmere::DetailRow",      "tallowmere::PopoverRow",
        "tallowmere::DisclosureButton", "tallowmere::TMActionCard",   "tallowmere::SidebarRow",
        "tallowmere::StatusLine"};
    int controls = 0;
    int components = 0;
    walk([&](const QString& place, QWidget& window) {
        SCOPED_TRACE(place.toStdString());
        forEachShownAccessible(window, [&](QAccessibleInterface& node, const QString& path) {
            if (!interactive(node))
                return;
            ++controls;
            EXPECT_TRUE(says(node.text(QAccessible::Name))) << "no name: " << path.toStdString();
            EXPECT_NE(node.role(), QAccessible::Client) << "no role: " << path.toStdString();
        });
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            const QString type = QLatin1String(widget->metaObject()->className());
            const bool row = widget->objectName().endsWith(QLatin1String("Row"));
            if (!widget->isVisible() || (!drawn.contains(type) && !row))
                continue;
            ++components;
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
            ASSERT_NE(node, nullptr);
            const std::string where =
                (type + QLatin1Char(' ') + widget->objectName()).toStdString();
            EXPECT_TRUE(says(node->text(QAccessible::Name))) << "no name: " << where;
            EXPECT_NE(node->role(), QAccessible::Client) << "no role: " << where;
            // What is drawn as an amount is also told as one.
            if (type == QLatin1String("tallowmere::ScoreRing") ||
                type == QLatin1String("tallowmere::StepCapsules")) {
                ASSERT_NE(node->valueInterface(), nullptr) << where;
                EXPECT_TRUE(node->valueInterface()->currentValue().isValid()) << where;
                EXPECT_FALSE(node->text(QAccessible::Value).isEmpty()) << where;
            }
            if (type == QLatin1String("tallowmere::DisclosureButton")) {
                EXPECT_TRUE(node->state().expandable) << where;
            }
        }
    });
    // Dozens of each across the places; a walk that met none would prove nothing.
    EXPECT_GT(controls, 50);
    EXPECT_GT(components, 50);
}

// The focus colour's pixels in the window around `widget`: the ring, where it is drawn.
int ringPixels(QWidget& window, QWidget& widget) {
    const int margin = FocusRing::kOffset + FocusRing::kWidth;
    const QRect around(widget.mapTo(&window, QPoint(-margin, -margin)),
                       widget.size() + QSize(2 * margin, 2 * margin));
    const QImage image = window.grab(around).toImage();
    const QColor ring = TMTheme::color(ThemeColor::sky);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - ring.red()) + std::abs(pixel.green() - ring.green()) +
                    std::abs(pixel.blue() - ring.blue()) <
                60)
                ++count;
        }
    }
    return count;
}

TEST_F(DesktopCitizenTest, TabReachesEveryControlInTurnAndShowsWhereTheFocusIs) {
    walk([&](const QString& place, QWidget& window) {
        SCOPED_TRACE(place.toStdString());
        std::vector<QWidget*> focusable;
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            // Exclusive choices (the sidebar's sections) are one stop, at the chosen one; the
            // arrow keys move between them (the keyboard journey goes that way).
            const auto* choice = qobject_cast<QAbstractButton*>(widget);
            if (choice && choice->autoExclusive() && !choice->isChecked())
                continue;
            if (widget->isVisible() && widget->isEnabled() && widget->window() == &window &&
                (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
                focusable.push_back(widget);
        }
        ASSERT_FALSE(focusable.empty());
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        focusable.front()->setFocus(Qt::TabFocusReason);

        // Round the whole chain and back again.
        std::vector<QWidget*> forward;
        for (std::size_t i = 0; i < focusable.size(); ++i) {
            QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            forward.push_back(focused);
            EXPECT_EQ(FocusRing::ringedWidget(), focused) << focused->objectName().toStdString();
            const int ring = ringPixels(window, *focused);
            EXPECT_GT(ring, std::min(focused->width(), focused->height()))
                << "no ring to be seen around " << focused->objectName().toStdString();
            if (ring <= std::min(focused->width(), focused->height()))
                saveScreenshot(window, ("focus-" + focused->objectName() + ".png").toUtf8());
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        EXPECT_EQ(QApplication::focusWidget(), forward.front()) << "the chain is one round";
        for (QWidget* widget : focusable) {
            EXPECT_NE(std::find(forward.begin(), forward.end(), widget), forward.end())
                << "never reached: " << widget->metaObject()->className() << " "
                << widget->objectName().toStdString();
        }
        for (auto it = forward.rbegin(); it != forward.rend(); ++it) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            EXPECT_EQ(QApplication::focusWidget(), *it) << "Shift+Tab goes back the same way";
        }
    });
}

}  // namespace
}  // namespace tallowmere

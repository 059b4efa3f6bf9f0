/*
 * Exercises the shared UI widgets by building each one, often showing it and letting Qt process
 * pending events, then finding children by object name to check their text, symbols, colours,
 * sizes and positions. Three helpers support the tests. labelText reads a named label, or returns
 * a placeholder that makes a failed comparison readable. makeEvents builds a repeatable list of
 * activity events. timelineRows collects a timeline's visible rows in screen order. Each test
 * builds its own widgets and shares no state, and geometry checks run only after events are
 * processed so that layouts have been applied.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QTest>
#include <string>

#include "core/platform/Formatting.h"
#include "core/platform/Uuid.h"
#include "ui/components/DetailRow.h"
#include "ui/components/EmptyStateView.h"
#include "ui/components/SymbolView.h"
#include "ui/components/TMActionCard.h"
#include "ui/components/TMActivityTimeline.h"
#include "ui/components/TMBadge.h"
#include "ui/components/TMButton.h"
#include "ui/components/TMHeader.h"
#include "ui/components/TMScreen.h"
#include "ui/components/TMStatusModule.h"
#include "ui/theme/StatePresentation.h"

namespace tallowmere {
namespace {

// findChild searches the whole subtree by default and returns the first QLabel with this object
// name. When there is none, the helper returns "<no name>" instead of dereferencing null, so a
// missing label shows up as a mismatched string in the test output.
QString labelText(const QWidget& parent, const char* name) {
    const auto* label = parent.findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// Titles and messages are numbered from 1, severities cycle through the six listed states, and
// each timestamp is one hour earlier than the one before, so the list runs newest first. For
// example, index 7 gets "Event 8", severity severities[7 % 6] = needsAttention, and a time 25200
// seconds before the first event.
std::vector<ActivityEvent> makeEvents(int count) {
    const SafetyState severities[] = {SafetyState::protected_, SafetyState::needsAttention,
                                      SafetyState::cloudOnly,  SafetyState::backupStale,
                                      SafetyState::unknown,    SafetyState::stuckSyncing};
    std::vector<ActivityEvent> events;
    for (int i = 0; i < count; ++i) {
        events.emplace_back(
            Uuid::random(), ActivityEventKind::iCloudScan, "Event " + std::to_string(i + 1),
            "Details of event " + std::to_string(i + 1), severities[i % std::size(severities)],
            std::nullopt, Date(1'765'443'900.0 - 3600.0 * i));
    }
    return events;
}

// The visible rows of a timeline, top to bottom.
std::vector<QWidget*> timelineRows(const TMActivityTimeline& timeline) {
    std::vector<QWidget*> rows;
    // findChildren gives no layout order and also returns hidden rows, so rows are first filtered
    // by visibility relative to the timeline and then sorted by their top edges.
    for (QWidget* row : timeline.findChildren<QWidget*>(QStringLiteral("timelineRow"))) {
        if (row->isVisibleTo(&timeline))
            rows.push_back(row);
    }
    // Both rows are mapped into timeline coordinates, so rows sitting inside different containers
    // still compare correctly.
    std::sort(rows.begin(), rows.end(), [&timeline](QWidget* a, QWidget* b) {
        return a->mapTo(&timeline, QPoint()).y() < b->mapTo(&timeline, QPoint()).y();
    });
    return rows;
}

// Nine events are passed in, but only the first six may appear, in list order. Each time label is
// compared with the formatter's own output, so the test follows the formatting rules instead of
// hard-coding a date string.
TEST(TMActivityTimelineTest, ShowsTheFirstSixEventsInTheGivenOrder) {
    const EnglishFormatting formatting;
    const std::vector<ActivityEvent> events = makeEvents(9);
    TMActivityTimeline timeline(events, formatting);
    // The fixed size and processEvents let the layout place the rows before timelineRows sorts
    // them by position.
    timeline.resize(700, 800);
    timeline.show();
    QApplication::processEvents();

    EXPECT_EQ(labelText(timeline, "timelineHeading"), "Recent activity");
    // The badge widget is found first and its own badgeText is read, so a label with the same name
    // elsewhere in the timeline cannot satisfy this check.
    EXPECT_EQ(labelText(*timeline.findChild<QWidget*>("timelineBadge"), "badgeText"), "Local only");
    EXPECT_FALSE(timeline.findChild<QLabel*>("timelineEmpty")->isVisibleTo(&timeline));

    const std::vector<QWidget*> rows = timelineRows(timeline);
    // The test stops here unless there are exactly six rows, because the per-row checks below pair
    // rows with events by index.
    ASSERT_EQ(rows.size(), 6u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const ActivityEvent& event = events[i];
        EXPECT_EQ(labelText(*rows[i], "eventTitle").toStdString(), event.title);
        EXPECT_EQ(labelText(*rows[i], "eventMessage").toStdString(), event.message);
        EXPECT_EQ(labelText(*rows[i], "eventTime").toStdString(),
                  formatting.dateTime(event.createdAt));
        // The severity by the state's symbol and its name, not by colour alone.
        const auto* severity = rows[i]->findChild<SymbolView*>("eventSeverity");
        ASSERT_NE(severity, nullptr);
        EXPECT_EQ(severity->symbolName(), statePresentation(event.severity).symbolName);
        EXPECT_EQ(severity->color(), stateColor(event.severity));
        EXPECT_EQ(severity->accessibleName().toStdString(), displayName(event.severity));
    }
}

// The sequence is: start empty, fill with two events, refill with more events than fit, then
// clear. Throughout, the hint must toggle with the list and rows must never pile up across
// setEvents calls.
TEST(TMActivityTimelineTest, EmptyTrailShowsTheHintAndRefillsCleanly) {
    const EnglishFormatting formatting;
    TMActivityTimeline timeline(formatting);
    timeline.show();
    QApplication::processEvents();
    const auto* empty = timeline.findChild<QLabel*>("timelineEmpty");
    ASSERT_NE(empty, nullptr);
    // isVisible is enough here because the timeline itself has been shown.
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), "Run a scan or prepare a backup to build a local activity trail.");
    EXPECT_TRUE(timelineRows(timeline).empty());

    timeline.setEvents(makeEvents(2));
    QApplication::processEvents();
    EXPECT_FALSE(empty->isVisible());
    EXPECT_EQ(timelineRows(timeline).size(), 2u);

    // A new list replaces the old rows rather than adding to them.
    timeline.setEvents(makeEvents(9));
    QApplication::processEvents();
    // This counts every timelineRow, hidden ones included. That proves the earlier rows were
    // removed rather than only hidden: nine events still leave exactly six rows.
    EXPECT_EQ(timeline.findChildren<QWidget*>(QStringLiteral("timelineRow")).size(), 6);

    timeline.setEvents({});
    QApplication::processEvents();
    EXPECT_TRUE(empty->isVisible());
    // Clearing the list leaves no row widgets at all, visible or not.
    EXPECT_TRUE(timeline.findChildren<QWidget*>(QStringLiteral("timelineRow")).isEmpty());
}

// Every SafetyState case is checked against the shared presentation helpers: text, symbol name,
// symbol colour, and the text label's palette colour. The unknown state is then pinned to literal
// values, so a change in those helpers cannot pass unnoticed.
TEST(StatusPillTest, ShowsTheStatesSymbolAndNameInItsColour) {
    for (const auto& entry : allCases<SafetyState>()) {
        SCOPED_TRACE(std::string(entry.raw));
        StatusPill pill(entry.value);
        EXPECT_EQ(labelText(pill, "pillText").toStdString(), entry.display);
        const auto* symbol = pill.findChild<SymbolView*>("pillSymbol");
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->symbolName(), statePresentation(entry.value).symbolName);
        EXPECT_EQ(symbol->color(), stateColor(entry.value));
        EXPECT_EQ(pill.findChild<QLabel*>("pillText")->palette().color(QPalette::WindowText),
                  stateColor(entry.value));
    }

    StatusPill unknown(SafetyState::unknown);
    EXPECT_EQ(labelText(unknown, "pillText"), "Unknown / cannot verify");
    const auto* symbol = unknown.findChild<SymbolView*>("pillSymbol");
    EXPECT_EQ(symbol->symbolName(), "questionmark.circle.fill");
    EXPECT_EQ(symbol->color(), TMTheme::color(ThemeColor::secondaryLabel));
}

// The button's face colour, away from its caption and rounded corners.
QColor buttonFace(QPushButton& button) {
    // grab() renders the widget into a pixmap, so the sample is the colour actually painted by the
    // style. The sample is taken three pixels from the left edge at mid-height.
    const QImage image = button.grab().toImage();
    return image.pixelColor(3, image.height() / 2);
}

// The test runs once with a primary card and once with a secondary one. The captured counter
// records handler calls, and a click after setEnabled(false) must leave it at one.
TEST(TMActionCardTest, ButtonCallsTheHandlerAndIsProminentOnlyWhenPrimary) {
    for (const bool isPrimary : {true, false}) {
        SCOPED_TRACE(isPrimary ? "primary" : "secondary");
        int calls = 0;
        TMActionCard card("icloud", "Create your iCloud safety baseline",
                          "Run a read-only scan so Tallowmere can separate local, cloud-only, "
                          "waiting, and unknown files.",
                          "Run iCloud Scan", isPrimary, [&calls] { ++calls; });
        // The width is fixed and the height comes from sizeHint, so the button is laid out at its
        // natural height before it is grabbed.
        card.resize(640, card.sizeHint().height());
        card.show();
        QApplication::processEvents();

        EXPECT_EQ(labelText(card, "actionTitle"), "Create your iCloud safety baseline");
        auto* button = card.findChild<TMButton*>("actionButton");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), "Run iCloud Scan");
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_EQ(card.findChild<SymbolTile*>("actionSymbol")->size(), QSize(42, 42));

        const QColor face = buttonFace(*button);
        const QColor trust = TMTheme::color(ThemeColor::trust);
        if (isPrimary) {
            EXPECT_EQ(button->kind(), TMButton::Kind::prominent);
            // rgb() drops alpha, so the painted face and the theme colour are compared on red,
            // green and blue only.
            EXPECT_EQ(face.rgb(), trust.rgb());
        } else {
            EXPECT_EQ(button->kind(), TMButton::Kind::bordered);
            EXPECT_NE(face.rgb(), trust.rgb());
            // A bordered button shows the panel colour as its face rather than the trust colour.
            EXPECT_EQ(face.rgb(), TMTheme::color(ThemeColor::panel).rgb());
        }

        EXPECT_EQ(calls, 0);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(calls, 1);
        button->setEnabled(false);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(calls, 1) << "a disabled button does nothing";
    }
}

// At 1600 wide the column is capped at kMaxContentWidth and centred; with a cap of 1180 the left
// edge sits at (1600 - 1180) / 2 = 210. At 800 wide the column fills the viewport instead.
TEST(TMScreenTest, ContentIsAtMost1180WideAndFillsNarrowerWindows) {
    TMScreen screen;
    screen.addWidget(new ScreenHeader("Reports", "Local summaries."));
    screen.resize(1600, 700);
    screen.show();
    QApplication::processEvents();
    EXPECT_EQ(screen.contentColumn()->width(), TMScreen::kMaxContentWidth);
    const int left = screen.contentColumn()->mapTo(&screen, QPoint()).x();
    // A tolerance of one pixel covers the integer division when the spare width is odd.
    EXPECT_NEAR(left, (1600 - TMScreen::kMaxContentWidth) / 2, 1) << "centred";

    screen.resize(800, 700);
    QApplication::processEvents();
    EXPECT_EQ(screen.contentColumn()->width(), screen.viewport()->width());

    // Items stack from the top, below the padding.
    auto* header = screen.findChild<ScreenHeader*>();
    // The first item's top edge sits exactly kPadding below the top of the content column.
    EXPECT_EQ(header->mapTo(screen.contentColumn(), QPoint()).y(), TMScreen::kPadding);
}

// Twelve long wrapping paragraphs in a 300-tall window make the content taller than the view. The
// scrolled widget must then end exactly one padding below the last label, with no stretch or spare
// space after it.
TEST(TMScreenTest, ScrollsNoFurtherThanItsContent) {
    TMScreen screen;
    QLabel* last = nullptr;
    for (int i = 0; i < 12; ++i) {
        last = new QLabel(QString("A long sentence that wraps onto several lines when the "
                                  "window is narrow, paragraph %1.")
                              .arg(i)
                              .repeated(4));
        last->setWordWrap(true);
        screen.addWidget(last);
    }
    screen.resize(900, 300);
    screen.show();
    QApplication::processEvents();
    // The content ends one padding below the last paragraph, with nothing after it.
    const int bottom = last->mapTo(screen.widget(), QPoint(0, last->height())).y();
    EXPECT_EQ(screen.widget()->height(), bottom + TMScreen::kPadding);
}

// A missing eyebrow creates no eyebrow label at all. A trailing view passed in is reparented to
// the header, and setTrailing disposes of the view it replaces.
TEST(TMHeaderTest, EyebrowAndTrailingViewAreOptional) {
    TMHeader plain(std::nullopt, "Settings", "Local reminders.");
    EXPECT_EQ(plain.findChild<QLabel*>("headerEyebrow"), nullptr);
    EXPECT_EQ(labelText(plain, "headerTitle"), "Settings");
    EXPECT_EQ(labelText(plain, "headerSubtitle"), "Local reminders.");

    auto* first = new TMButton("Run Scan", "arrow.clockwise", TMButton::Kind::prominent);
    TMHeader header(QString("Command center"), "Safety Dashboard", "A calm view.", first);
    EXPECT_EQ(labelText(header, "headerEyebrow"), "Command center");
    EXPECT_EQ(first->parent(), &header);

    QPointer<QWidget> old(first);
    header.setTrailing(new TMButton("Cancel Scan", "xmark.circle", TMButton::Kind::bordered));
    // No events are processed before this check, so the replaced view must be deleted at once for
    // the QPointer to read null.
    EXPECT_TRUE(old.isNull()) << "the replaced view is deleted";
    // Exactly one TMButton remains, so the new view replaced the old one rather than being added
    // beside it.
    EXPECT_EQ(header.findChildren<TMButton*>().size(), 1);
    EXPECT_EQ(header.findChild<TMButton*>()->text(), "Cancel Scan");
}

// The module's title and symbol take the colour of the state passed in, and setContent must
// recolour them when the state changes.
TEST(StatusModuleTest, TitleAndSymbolTakeTheStatesColour) {
    TMStatusModule module("Verification", "Backup stale", "No backup verification has passed yet.",
                          "checkmark.seal", SafetyState::backupStale);
    const QColor red = stateColor(SafetyState::backupStale);
    EXPECT_EQ(labelText(module, "moduleValue"), "Backup stale");
    EXPECT_EQ(module.findChild<QLabel*>("moduleTitle")->palette().color(QPalette::WindowText), red);
    EXPECT_EQ(module.findChild<SymbolView*>("moduleSymbol")->color(), red);
    EXPECT_EQ(module.findChild<SymbolView*>("moduleSymbol")->symbolName(), "checkmark.seal");

    module.setContent("Verification", "Protected", "Verification passed for the copied files.",
                      "checkmark.seal", SafetyState::protected_);
    EXPECT_EQ(module.findChild<SymbolView*>("moduleSymbol")->color(),
              stateColor(SafetyState::protected_));
    EXPECT_EQ(labelText(module, "moduleDetail"), "Verification passed for the copied files.");
}

// DetailRow reserves a 180-wide title column, so the value label starts at 180 plus the layout
// spacing plus the left margin. EmptyStateView caps its text column at kMaxWidth and centres it in
// the 1000-wide view.
TEST(LayoutComponentsTest, DetailRowLabelColumnAndEmptyStateWidth) {
    DetailRow row("Estimated package size", "Unknown");
    row.resize(600, 40);
    row.show();
    QApplication::processEvents();
    EXPECT_EQ(row.findChild<QLabel*>("detailTitle")->width(), 180);
    EXPECT_EQ(row.findChild<QLabel*>("detailValue")->x(),
              180 + row.layout()->spacing() + row.layout()->contentsMargins().left());

    EmptyStateView empty("doc.text.magnifyingglass", "No reports yet",
                         "Run a scan or verification to create a local report summary.");
    empty.resize(1000, 300);
    empty.show();
    QApplication::processEvents();
    // The message label's parent is the column whose width is capped and centred.
    const QWidget* column = empty.findChild<QLabel*>("emptyMessage")->parentWidget();
    EXPECT_EQ(column->width(), EmptyStateView::kMaxWidth);
    EXPECT_NEAR(column->mapTo(&empty, QPoint()).x(), (1000 - EmptyStateView::kMaxWidth) / 2, 1);
    EXPECT_EQ(labelText(empty, "emptyTitle"), "No reports yet");
}

// Markup-like characters in a title must appear literally, because the label uses plain text
// format. The message contains bytes that are not valid text, so only its readable start is
// checked.
TEST(LabelTextTest, NamesWithAngleBracketsAreShownAsWritten) {
    const EnglishFormatting formatting;
    std::vector<ActivityEvent> events;
    events.emplace_back(Uuid::random(), ActivityEventKind::backup, "<b>Copied</b> & checked",
                        "Bytes \xff\xfe are not text", SafetyState::protected_, std::nullopt,
                        Date(1'765'443'900.0));
    // The timeline is never shown here; its labels already hold their text after construction.
    TMActivityTimeline timeline(events, formatting);
    const auto* title = timeline.findChild<QLabel*>("eventTitle");
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(title->text(), "<b>Copied</b> & checked");
    EXPECT_TRUE(labelText(timeline, "eventMessage").startsWith("Bytes "));
}

}  // namespace
}  // namespace tallowmere

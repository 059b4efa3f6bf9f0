/*
 * A panel with a heading and a "Local only" badge over either a sentence for the empty case or one
 * row per event, up to kVisibleEvents, with dividers between. setEvents throws away the old rows
 * and builds new ones through makeRow. A row is a severity symbol beside a title, its time and a
 * message, and one list item to a screen reader whose description repeats the severity, message
 * and time.
 */
#include "ui/components/TMActivityTimeline.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/platform/Formatting.h"
#include "ui/accessibility/Accessibility.h"
#include "ui/components/Divider.h"
#include "ui/components/SymbolView.h"
#include "ui/components/TMBadge.h"
#include "ui/components/Text.h"
#include "ui/theme/StatePresentation.h"
#include "ui/theme/TMTheme.h"

namespace tallowmere {

// Starts with no events, so the empty sentence shows.
TMActivityTimeline::TMActivityTimeline(const Formatting& formatting, QWidget* parent)
    : TMActivityTimeline({}, formatting, parent) {}

TMActivityTimeline::TMActivityTimeline(const std::vector<ActivityEvent>& events,
                                       const Formatting& formatting, QWidget* parent)
    : TMPanel(20, parent),
      m_formatting(formatting),
      m_empty(new QLabel(
          QStringLiteral("Run a scan or prepare a backup to build a local activity trail."))),
      m_rows(new QWidget),
      m_rowsLayout(new QVBoxLayout(m_rows)) {
    setObjectName(QStringLiteral("activityTimeline"));

    auto* heading = new QLabel(QStringLiteral("Recent activity"));
    heading->setObjectName(QStringLiteral("timelineHeading"));
    TMTheme::styleLabel(heading, TextStyle::title3, ThemeColor::label);
    auto* badge = new TMBadge(QStringLiteral("Local only"), std::nullopt,
                              TMTheme::color(ThemeColor::trust, palette()));
    badge->setObjectName(QStringLiteral("timelineBadge"));
    auto* headingRow = new QHBoxLayout;
    headingRow->addWidget(heading);
    headingRow->addStretch(1);
    headingRow->addWidget(badge);

    m_empty->setObjectName(QStringLiteral("timelineEmpty"));
    TMTheme::styleLabel(m_empty, TextStyle::body, ThemeColor::secondaryLabel);
    m_empty->setWordWrap(true);

    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(10);

    contentLayout()->setSpacing(14);
    contentLayout()->addLayout(headingRow);
    contentLayout()->addWidget(m_empty);
    contentLayout()->addWidget(m_rows);
    contentLayout()->addStretch(1);
    // Builds the first rows through the same path as every later update.
    setEvents(events);
}

void TMActivityTimeline::setEvents(const std::vector<ActivityEvent>& events) {
    // takeAt(0) until it returns null empties the layout; each row and divider is deleted with its
    // item, so rows are never kept between calls.
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Events past kVisibleEvents are left out; the rest keep the order given.
    const std::size_t shown = std::min(events.size(), kVisibleEvents);
    for (std::size_t i = 0; i < shown; ++i) {
        // A divider goes between rows, not before the first: three rows get two dividers.
        if (i > 0)
            m_rowsLayout->addWidget(new Divider);
        m_rowsLayout->addWidget(makeRow(events[i]));
    }
    // Exactly one of the empty sentence and the rows is visible.
    m_empty->setVisible(events.empty());
    m_rows->setVisible(!events.empty());
}

QWidget* TMActivityTimeline::makeRow(const ActivityEvent& event) const {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("timelineRow"));

    // Both the symbol and its colour come from the event's severity.
    auto* severity = new SymbolView(statePresentation(event.severity).symbolName,
                                    stateColor(event.severity, palette()), kSeveritySymbolSize);
    severity->setObjectName(QStringLiteral("eventSeverity"));
    // The severity's name as a tooltip for the mouse and as the accessible name, so it is not told
    // by symbol and colour alone.
    severity->setToolTip(toQString(displayName(event.severity)));
    severity->setAccessibleName(severity->toolTip());
    auto* title = new QLabel(toQString(event.title));
    title->setObjectName(QStringLiteral("eventTitle"));
    TMTheme::styleLabel(title, TextStyle::headline, ThemeColor::label);
    title->setWordWrap(true);
    auto* time = new QLabel(toQString(m_formatting.dateTime(event.createdAt)));
    time->setObjectName(QStringLiteral("eventTime"));
    TMTheme::styleLabel(time, TextStyle::caption, ThemeColor::secondaryLabel);
    auto* message = new QLabel(toQString(event.message));
    message->setObjectName(QStringLiteral("eventMessage"));
    TMTheme::styleLabel(message, TextStyle::callout, ThemeColor::secondaryLabel);
    message->setWordWrap(true);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addWidget(title, 1);
    // The time is top-aligned, so it stays beside the first line when the title wraps.
    titleRow->addWidget(time, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addLayout(titleRow);
    texts->addWidget(message);

    // The symbol sits on the middle of the title's first line.
    auto* severityColumn = new QVBoxLayout;
    // Half the difference between a title line and the symbol, rounded down: a 20-pixel line and a
    // 14-pixel symbol give a margin of 3.
    severityColumn->setContentsMargins(0, (title->fontMetrics().height() - kSeveritySymbolSize) / 2,
                                       0, 0);
    severityColumn->addWidget(severity);
    // The stretch keeps the symbol at the top as the message grows.
    severityColumn->addStretch(1);

    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addLayout(severityColumn);
    layout->addLayout(texts, 1);
    // Named by the title; the description reads the severity, a full stop, the message and then
    // the time.
    Accessibility::describe(row, QAccessible::ListItem, title->text(),
                            severity->toolTip() + QStringLiteral(". ") + message->text() +
                                QStringLiteral(" ") + time->text());
    // The caller adds the row to m_rowsLayout, which gives it m_rows as its parent.
    return row;
}

}  // namespace tallowmere

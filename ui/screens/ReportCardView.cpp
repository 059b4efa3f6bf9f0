/*
 * Draws one report as a collapsible card. A clickable label row shows a chevron, a symbol for the
 * kind, the title, the kind, the date, the summary and a status pill. Clicking it toggles a
 * section below with the detail rows, the next step, a privacy note and an export button. The
 * constructor builds the row before the section, and the section starts hidden. setExpanded keeps
 * the section's visibility, the disclosure button's state and the chevron in step, then emits
 * expandedChanged.
 */
#include "ui/screens/ReportCardView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/platform/Formatting.h"
#include "ui/accessibility/Accessibility.h"
#include "ui/components/DetailRow.h"
#include "ui/components/DisclosureButton.h"
#include "ui/components/Divider.h"
#include "ui/components/SymbolView.h"
#include "ui/components/TMBadge.h"
#include "ui/components/TMButton.h"
#include "ui/components/Text.h"
#include "ui/screens/PanelParts.h"
#include "ui/theme/TMTheme.h"

namespace tallowmere {
namespace {}  // namespace

// The return after the switch covers values outside the listed kinds, which get the same document
// symbol as stored reports.
std::string_view reportKindSymbol(LocalReportKind kind) {
    switch (kind) {
        case LocalReportKind::iCloudScan:
            return "icloud";
        case LocalReportKind::photosScan:
            return "photo.on.rectangle";
        case LocalReportKind::backupJob:
            return "externaldrive";
        case LocalReportKind::verificationRun:
            return "checkmark.seal";
        case LocalReportKind::restoreTest:
            return "arrow.counterclockwise.circle";
        case LocalReportKind::storedReport:
            return "doc.text";
    }
    return "doc.text";
}

ReportCardView::ReportCardView(LocalReportCard card, std::function<void()> exportAction,
                               const Formatting& formatting, QWidget* parent)
    : TMPanel(16, parent), m_card(std::move(card)), m_exportAction(std::move(exportAction)) {
    setObjectName(QStringLiteral("reportCard"));
    contentLayout()->setSpacing(12);
    // makeLabelRow sets m_chevron, which setExpanded uses, so the row must exist before any click
    // can reach setExpanded.
    m_labelRow = makeLabelRow(formatting);
    m_content = makeContent();
    contentLayout()->addWidget(m_labelRow);
    contentLayout()->addWidget(m_content);
    // Starts collapsed, matching the right-pointing chevron the row was built with.
    m_content->setVisible(false);
}

DisclosureButton* ReportCardView::makeLabelRow(const Formatting& formatting) {
    auto* rowWidget = new DisclosureButton;
    rowWidget->setObjectName(QStringLiteral("reportCardToggle"));
    // The spoken description joins the kind, the summary and the status name, so the collapsed row
    // still tells the whole outcome.
    Accessibility::describe(rowWidget, QAccessible::Button, toQString(m_card.title),
                            toQString(label(m_card.kind)) + QStringLiteral(". ") +
                                toQString(m_card.summary) + QStringLiteral(" ") +
                                toQString(displayName(m_card.status)));
    // Each click flips the current state through setExpanded, which also keeps the chevron and the
    // signal in step.
    connect(rowWidget, &QAbstractButton::clicked, this, [this] { setExpanded(!m_expanded); });
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    // The colour is resolved against this widget's palette and shared by the chevron and the kind
    // symbol.
    const QColor secondary = TMTheme::color(ThemeColor::secondaryLabel, palette());
    m_chevron = new SymbolView("chevron.right", secondary, 12);
    m_chevron->setObjectName(QStringLiteral("reportChevron"));
    row->addWidget(m_chevron, 0, Qt::AlignTop | Qt::AlignLeft);
    row->addSpacing(2);

    auto* symbol = new SymbolView(reportKindSymbol(m_card.kind), secondary, 24);
    symbol->setObjectName(QStringLiteral("reportSymbol"));
    row->addWidget(symbol, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(8);
    QLabel* title = makeLabel(toQString(m_card.title), "reportTitle", TextStyle::headline,
                              ThemeColor::label, false);
    QLabel* kind = makeLabel(toQString(label(m_card.kind)), "reportKind", TextStyle::caption,
                             ThemeColor::secondaryLabel, false);
    setSemibold(kind);
    titleLine->addWidget(title, 0, Qt::AlignBaseline);
    titleLine->addWidget(kind, 0, Qt::AlignBaseline);
    titleLine->addStretch(1);
    texts->addLayout(titleLine);
    texts->addWidget(makeLabel(toQString(formatting.dateTime(m_card.generatedAt)), "reportDate",
                               TextStyle::caption, ThemeColor::secondaryLabel, false));
    texts->addWidget(
        makeLabel(toQString(m_card.summary), "reportSummary", TextStyle::body, ThemeColor::label));
    row->addLayout(texts, 1);

    auto* pill = new StatusPill(m_card.status);
    pill->setObjectName(QStringLiteral("reportStatus"));
    row->addWidget(pill, 0, Qt::AlignTop | Qt::AlignRight);
    return rowWidget;
}

QWidget* ReportCardView::makeContent() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("reportContent"));
    // The left margin set below adds up the row's leading parts: chevron 12, extra spacing 2, row
    // spacing 10, symbol 24, spacing 10, for 58 pixels in all. Changing any of these sizes in
    // makeLabelRow means changing that sum too.
    auto* column = new QVBoxLayout(content);
    // In line with the texts of the label row.
    column->setContentsMargins(12 + 2 + 10 + 24 + 10, 0, 0, 0);
    column->setSpacing(8);

    auto* details = new QWidget;
    details->setObjectName(QStringLiteral("reportDetails"));
    auto* detailRows = new QVBoxLayout(details);
    detailRows->setContentsMargins(0, 0, 0, 0);
    detailRows->setSpacing(2);
    // One row per detail, in the card's order. If there are no details, the widget stays empty and
    // the divider follows it anyway.
    for (const LocalReportDetail& detail : m_card.details)
        detailRows->addWidget(new DetailRow(toQString(detail.label), toQString(detail.value)));
    column->addWidget(details);
    column->addWidget(new Divider);

    QLabel* nextStepTitle = makeLabel(QStringLiteral("Next step"), "reportNextStepTitle",
                                      TextStyle::body, ThemeColor::label);
    setSemibold(nextStepTitle);
    column->addWidget(nextStepTitle);
    column->addWidget(makeLabel(toQString(m_card.nextStep), "reportNextStep", TextStyle::body,
                                ThemeColor::secondaryLabel));
    column->addWidget(makeLabel(toQString(m_card.privacyNote), "reportPrivacyNote",
                                TextStyle::caption, ThemeColor::secondaryLabel));

    auto* exportButton = new TMButton(QStringLiteral("Export privacy-safe JSON"),
                                      "square.and.arrow.down", TMButton::Kind::bordered);
    exportButton->setObjectName(QStringLiteral("exportReportButton"));
    // An empty action is skipped, so a card built without one shows a button that does nothing
    // when clicked.
    connect(exportButton, &QPushButton::clicked, this, [this] {
        if (m_exportAction)
            m_exportAction();
    });
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 4, 0, 0);
    buttonRow->addWidget(exportButton);
    buttonRow->addStretch(1);
    column->addLayout(buttonRow);
    return content;
}

void ReportCardView::setExpanded(bool expanded) {
    // Calls that ask for the current state return early, so expandedChanged is emitted only on a
    // real change.
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    m_content->setVisible(expanded);
    m_labelRow->setExpanded(expanded);
    // The chevron keeps the colour it was built with; only its symbol changes.
    m_chevron->setSymbol(expanded ? "chevron.down" : "chevron.right", m_chevron->color());
    Q_EMIT expandedChanged(expanded);
}

}  // namespace tallowmere

/*
 * Lays out a warning card: a triangle symbol at the top left, beside a column with the title, the
 * message and the recommended action. The card is shown and filled from an optional finding, or
 * hidden when there is none.
 */
#include "ui/screens/FindingNotice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/components/SymbolView.h"
#include "ui/components/Text.h"
#include "ui/screens/PanelParts.h"

namespace tallowmere {

FindingNotice::FindingNotice(QWidget* parent)
    : TMPanel(16, parent),
      m_symbol(new SymbolView("exclamationmark.triangle", TMTheme::color(ThemeColor::amber), 18)),
      m_title(makeSemiboldLabel({}, "noticeTitle", TextStyle::headline, ThemeColor::label)),
      m_message(makeLabel({}, "noticeMessage", TextStyle::body, ThemeColor::label)),
      m_action(makeLabel({}, "noticeAction", TextStyle::callout, ThemeColor::secondaryLabel)) {
    setObjectName(QStringLiteral("findingNotice"));
    m_symbol->setObjectName(QStringLiteral("noticeSymbol"));
    m_symbol->setAccessibleName(QStringLiteral("Warning"));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(m_title);
    texts->addWidget(m_message);
    texts->addWidget(m_action);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(m_symbol, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    contentLayout()->addLayout(row);
    // The card starts hidden until a finding is given.
    setFinding(std::nullopt);
}

// With no finding the card is only hidden. The labels keep the last finding's text, but none of it
// can be seen until the next finding overwrites it.
void FindingNotice::setFinding(const std::optional<SafetyFinding>& finding) {
    setVisible(finding.has_value());
    if (!finding)
        return;
    m_title->setText(toQString(finding->title));
    m_message->setText(toQString(finding->message));
    m_action->setText(toQString(finding->recommendedAction));
    // The accessible name and description follow the title and message, so assistive tools read
    // the same finding that is on screen.
    setAccessibleName(toQString(finding->title));
    setAccessibleDescription(toQString(finding->message));
}

}  // namespace tallowmere

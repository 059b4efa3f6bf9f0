/*
 * Draws small rounded labels. TMBadge is a tinted capsule with an optional symbol and caption
 * text, all in one colour. StatusPill shows a safety state's symbol and display name in that
 * state's colour. Each constructor builds its row once and then sends all content through the
 * setter, so the first content and later updates are styled the same way. TMBadge also keeps the
 * colour so its own paint pass can tint the capsule.
 */
#include "ui/components/TMBadge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "ui/accessibility/Accessibility.h"
#include "ui/components/SymbolView.h"
#include "ui/components/Text.h"
#include "ui/theme/StatePresentation.h"
#include "ui/theme/TMTheme.h"

namespace tallowmere {

TMBadge::TMBadge(const QString& text, std::optional<std::string_view> systemImage,
                 const QColor& color, QWidget* parent)
    : QWidget(parent), m_text(new QLabel), m_symbol(new SymbolView({}, color, 12)) {
    setObjectName(QStringLiteral("badge"));
    // A fixed size policy keeps the badge at its content's width instead of letting a layout
    // stretch it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_text->setObjectName(QStringLiteral("badgeText"));
    m_symbol->setObjectName(QStringLiteral("badgeSymbol"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(9, 3, 10, 3);
    row->setSpacing(5);
    row->addWidget(m_symbol);
    row->addWidget(m_text);
    setContent(text, systemImage, color);
}

void TMBadge::setContent(const QString& text, std::optional<std::string_view> systemImage,
                         const QColor& color) {
    m_color = color;
    m_text->setText(text);
    // The semibold caption font is applied after styleLabel, so it is the font the label ends up
    // with.
    QFont font = TMTheme::font(TextStyle::caption);
    font.setWeight(QFont::DemiBold);
    TMTheme::styleLabel(m_text, TextStyle::caption, color);
    m_text->setFont(font);
    // With no systemImage the symbol is hidden and given an empty name, so the row shows only the
    // text.
    m_symbol->setVisible(systemImage.has_value());
    m_symbol->setSymbol(systemImage.value_or(std::string_view{}), color);
    Accessibility::describe(this, QAccessible::StaticText, text);
    // m_color may have changed, so the capsule behind the text has to be repainted.
    update();
}

void TMBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(TMTheme::withOpacity(m_color, 0.28), 1.0));
    painter.setBrush(TMTheme::withOpacity(m_color, 0.12));
    // The half-pixel inset puts the 1px outline on pixel centres so it is not clipped at the
    // edges. A radius of half the height rounds the ends into a full capsule: a 22px-high badge
    // gives a box 21 high and a radius of 10.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}

StatusPill::StatusPill(SafetyState state, QWidget* parent)
    : QWidget(parent), m_symbol(new SymbolView({}, {}, 13)), m_text(new QLabel) {
    setObjectName(QStringLiteral("statusPill"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_symbol->setObjectName(QStringLiteral("pillSymbol"));
    m_text->setObjectName(QStringLiteral("pillText"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addWidget(m_symbol);
    row->addWidget(m_text);
    setState(state);
}

void StatusPill::setState(SafetyState state) {
    // Symbol, text and colour are all derived from the one state value, so each call fully
    // replaces the previous state's look.
    const QColor color = stateColor(state, palette());
    m_symbol->setSymbol(statePresentation(state).symbolName, color);
    m_text->setText(toQString(displayName(state)));
    TMTheme::styleLabel(m_text, TextStyle::caption, color);
    // Unlike TMBadge, this keeps whatever font styleLabel set and only raises its weight.
    QFont font = m_text->font();
    font.setWeight(QFont::DemiBold);
    m_text->setFont(font);
    Accessibility::describe(this, QAccessible::StaticText, m_text->text());
}

}  // namespace tallowmere

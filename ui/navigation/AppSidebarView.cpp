/*
 * Builds the fixed-width navigation column. The product name and a badge sit at the top, then a
 * heading and one row per section for each group from sidebarGroups(), then a caption at the foot.
 * Each SidebarRow is a checkable, auto-exclusive button that paints its own highlight, symbol and
 * elided title. Clicking a row emits sectionClicked with that row's section. setSelection checks
 * the matching row and moves the single Tab stop to it, finding rows by section through m_rows.
 */
#include "ui/navigation/AppSidebarView.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/accessibility/Accessibility.h"
#include "ui/components/TMBadge.h"
#include "ui/components/Text.h"
#include "ui/navigation/SidebarGroups.h"
#include "ui/symbols/Symbols.h"
#include "ui/theme/TMTheme.h"

namespace tallowmere {
namespace {

// Shared by sizeHint and paintEvent. The text starts after the symbol plus 10px of space on each
// side of it.
constexpr int kRowHeight = 32;
constexpr int kSymbolSize = 17;

QLabel* sidebarLabel(const QString& text, const char* name, TextStyle style, ThemeColor color) {
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    TMTheme::styleLabel(label, style, color);
    return label;
}

}  // namespace

SidebarRow::SidebarRow(AppSection section, QWidget* parent)
    : QAbstractButton(parent), m_section(section) {
    // The object name carries the section's raw value, so each row has a distinct name.
    setObjectName(QStringLiteral("sidebarRow_") + toQString(rawValue(section)));
    setText(toQString(displayName(section)));
    setCheckable(true);
    // All rows share the sidebar as their parent, so auto-exclusive checking makes them act like
    // radio buttons: checking one unchecks the others.
    setAutoExclusive(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    // WA_Hover makes Qt repaint on enter and leave, so the underMouse() shading in paintEvent
    // follows the pointer.
    setAttribute(Qt::WA_Hover);
    // One stop for Tab, as the rows are one choice; the arrow keys move between them.
    Accessibility::describe(this, QAccessible::PageTab, text());
}

QSize SidebarRow::sizeHint() const {
    // The width is the sidebar's width less 24, which matches the 12px left and right margins of
    // the sidebar's column.
    return {AppSidebarView::kWidth - 24, kRowHeight};
}

void SidebarRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const QColor trust = TMTheme::color(ThemeColor::trust, pal);
    // Checked takes precedence over hover, so a selected row keeps its trust tint even under the
    // pointer.
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(TMTheme::withOpacity(trust, 0.16));
        painter.drawRoundedRect(QRectF(rect()), 7, 7);
    } else if (underMouse()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(TMTheme::withOpacity(TMTheme::color(ThemeColor::gray, pal), 0.12));
        painter.drawRoundedRect(QRectF(rect()), 7, 7);
    }
    // The symbol box sits 10px from the left and is centred vertically. With a 32px row and a 17px
    // symbol, its top is at (32 - 17) / 2 = 7.5.
    const QRectF symbol(10, (height() - kSymbolSize) / 2.0, kSymbolSize, kSymbolSize);
    Symbols::paint(painter, symbol, systemSymbolName(m_section),
                   isChecked() ? trust : TMTheme::color(ThemeColor::secondaryLabel, pal));
    QFont font = TMTheme::font(TextStyle::body, this->font());
    if (isChecked())
        font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(TMTheme::color(ThemeColor::label, pal));
    // The text starts at 10 + 17 + 10 = 37px and stops 8px before the right edge. elidedText trims
    // a long title to that width with a trailing ellipsis.
    const QRect textRect = rect().adjusted(10 + kSymbolSize + 10, 0, -8, 0);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
}

AppSidebarView::AppSidebarView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sidebar"));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 18, 12, 16);
    column->setSpacing(2);

    auto* name = sidebarLabel(QStringLiteral("Tallowmere"), "productName", TextStyle::title3,
                              ThemeColor::label);
    QFont bold = name->font();
    bold.setWeight(QFont::Bold);
    name->setFont(bold);
    auto* badge =
        new TMBadge(QStringLiteral("Public beta"), std::nullopt, TMTheme::color(ThemeColor::sky));
    badge->setObjectName(QStringLiteral("betaBadge"));
    auto* title = new QHBoxLayout;
    title->setContentsMargins(8, 0, 0, 0);
    title->setSpacing(8);
    title->addWidget(name);
    title->addWidget(badge, 0, Qt::AlignVCenter);
    title->addStretch(1);
    column->addLayout(title);
    column->addSpacing(14);

    for (const SidebarGroup& group : sidebarGroups()) {
        auto* heading = sidebarLabel(toQString(group.title), "sidebarGroupTitle",
                                     TextStyle::caption, ThemeColor::secondaryLabel);
        QFont semibold = heading->font();
        semibold.setWeight(QFont::DemiBold);
        heading->setFont(semibold);
        heading->setContentsMargins(10, 10, 0, 4);
        column->addWidget(heading);
        for (const AppSection section : group.sections) {
            auto* row = new SidebarRow(section);
            // The section is captured by value, so each lambda reports its own row's section.
            connect(row, &QAbstractButton::clicked, this,
                    [this, section] { Q_EMIT sectionClicked(section); });
            // m_rows holds one row per section. If a section appeared in two groups, only the
            // later row would be kept for lookup.
            m_rows[section] = row;
            column->addWidget(row);
        }
    }
    column->addStretch(1);
    auto* caption = sidebarLabel(QStringLiteral("Local-first. No file or photo uploads."),
                                 "sidebarCaption", TextStyle::caption, ThemeColor::secondaryLabel);
    caption->setWordWrap(true);
    caption->setContentsMargins(10, 0, 0, 0);
    column->addWidget(caption);
    // Dashboard starts selected, which also sets up the first Tab stop.
    setSelection(AppSection::dashboard);
}

SidebarRow* AppSidebarView::row(AppSection section) const {
    const auto found = m_rows.find(section);
    // Returns nullptr for a section that has no row.
    return found == m_rows.end() ? nullptr : found->second;
}

void AppSidebarView::setSelection(AppSection section) {
    m_selection = section;
    // A section with no row is still stored in m_selection. In that case no row is checked, and
    // the loop below leaves every row without a Tab stop.
    if (SidebarRow* selected = row(section))
        selected->setChecked(true);
    // Tab stops at the chosen section, as in any group of choices; the arrow keys reach the
    // others. (Qt itself moves the stop to the row that last had the focus.)
    for (const auto& [rowSection, sidebarRow] : m_rows)
        sidebarRow->setFocusPolicy(rowSection == section ? Qt::TabFocus : Qt::NoFocus);
}

void AppSidebarView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    const QColor window = pal.color(QPalette::Window);
    // The background is a shade off the window colour: 12% lighter in dark palettes and 4% darker
    // in light ones, so the sidebar stands apart in either.
    painter.fillRect(rect(), TMTheme::isDark(pal) ? window.lighter(112) : window.darker(104));
    // A 1px separator along the right edge divides the sidebar from the content.
    painter.fillRect(QRect(width() - 1, 0, 1, height()),
                     TMTheme::color(ThemeColor::separator, pal));
}

}  // namespace tallowmere

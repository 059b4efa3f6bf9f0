/*
 * Builds two tile panels with the same layout: a symbol-and-title row, a large value, a wrapped
 * detail line and a trailing stretch. TMStatusModule colours its symbol and title from a
 * SafetyState and can later replace all of its content. MetricView fixes its title and its
 * trust-coloured symbol at construction and afterwards updates only the value and detail. Both
 * rebuild their accessible description on each update, as "title: value" with the detail
 * alongside.
 */
#include "ui/components/TMStatusModule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/accessibility/Accessibility.h"
#include "ui/components/SymbolView.h"
#include "ui/theme/StatePresentation.h"
#include "ui/theme/TMTheme.h"

namespace tallowmere {
namespace {

// Creates a label with an object name for styling. Callers pass wrap true for value and detail and
// false for titles, so titles stay on one line.
QLabel* namedLabel(const char* name, bool wrap) {
    auto* label = new QLabel;
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(wrap);
    return label;
}

// Symbol and title side by side.
QHBoxLayout* titleRow(SymbolView* symbol, QLabel* title) {
    auto* row = new QHBoxLayout;
    row->setSpacing(7);
    row->addWidget(symbol);
    // Stretch factor 1 gives the title all the spare width, so the symbol keeps its own size at
    // the left.
    row->addWidget(title, 1);
    return row;
}

}  // namespace

TMStatusModule::TMStatusModule(const QString& title, const QString& value, const QString& detail,
                               std::string_view systemImage, SafetyState state, QWidget* parent)
    : TMPanel(16, parent),
      m_symbol(new SymbolView(systemImage, {}, 17)),
      m_title(namedLabel("moduleTitle", false)),
      m_value(namedLabel("moduleValue", true)),
      m_detail(namedLabel("moduleDetail", true)) {
    setObjectName(QStringLiteral("statusModule"));
    m_symbol->setObjectName(QStringLiteral("moduleSymbol"));
    contentLayout()->setSpacing(8);
    contentLayout()->addLayout(titleRow(m_symbol, m_title));
    contentLayout()->addWidget(m_value);
    contentLayout()->addWidget(m_detail);
    // The trailing stretch keeps the content at the top when a tile is made taller than its
    // content, for example to match a neighbour in a row.
    contentLayout()->addStretch(1);
    setContent(title, value, detail, systemImage, state);
}

void TMStatusModule::setContent(const QString& title, const QString& value, const QString& detail,
                                std::string_view systemImage, SafetyState state) {
    // Only the symbol and title take the state's colour; the value and detail keep fixed label
    // colours.
    const QColor color = stateColor(state, palette());
    m_symbol->setSymbol(systemImage, color);
    m_title->setText(title);
    TMTheme::styleLabel(m_title, TextStyle::headline, color);
    m_value->setText(value);
    TMTheme::styleLabel(m_value, TextStyle::title, ThemeColor::label);
    m_detail->setText(detail);
    TMTheme::styleLabel(m_detail, TextStyle::callout, ThemeColor::secondaryLabel);
    // The state is in the value's words; the colour only repeats it.
    Accessibility::describe(this, QAccessible::Grouping, title + QStringLiteral(": ") + value,
                            detail);
}

MetricView::MetricView(const QString& title, const QString& value, const QString& detail,
                       std::string_view systemImage, QWidget* parent)
    : TMPanel(16, parent),
      m_value(namedLabel("metricValue", true)),
      m_detail(namedLabel("metricDetail", true)) {
    setObjectName(QStringLiteral("metric"));
    // The symbol's colour is read from the palette once, here; MetricView has no setter that
    // changes it later.
    auto* symbol = new SymbolView(systemImage, TMTheme::color(ThemeColor::trust, palette()), 16);
    symbol->setObjectName(QStringLiteral("metricSymbol"));
    QLabel* titleLabel = namedLabel("metricTitle", false);
    titleLabel->setText(title);
    TMTheme::styleLabel(titleLabel, TextStyle::headline, ThemeColor::secondaryLabel);
    contentLayout()->setSpacing(8);
    contentLayout()->addLayout(titleRow(symbol, titleLabel));
    contentLayout()->addWidget(m_value);
    contentLayout()->addWidget(m_detail);
    contentLayout()->addStretch(1);
    TMTheme::styleLabel(m_value, TextStyle::title, ThemeColor::label);
    TMTheme::styleLabel(m_detail, TextStyle::callout, ThemeColor::secondaryLabel);
    // The title text is stored because the title label is not a member, and setValue needs the
    // title to rebuild the accessible description.
    m_title = title;
    setValue(value, detail);
}

void MetricView::setValue(const QString& value, const QString& detail) {
    // Styling for these labels was set once in the constructor, so this only swaps their text.
    m_value->setText(value);
    m_detail->setText(detail);
    Accessibility::describe(this, QAccessible::Grouping, m_title + QStringLiteral(": ") + value,
                            detail);
}

}  // namespace tallowmere

/*
 * statusLineStyle chooses from a sentence's opening words whether it is a failure, with its
 * colour, symbol and time. showMessage applies that style, shows the line, starts a single-shot
 * timer and sends an alert. The timer's timeout calls clear, which empties the line and hides it
 * when hideWhenEmpty.
 */
#include "ui/components/StatusLine.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>

#include "ui/accessibility/Accessibility.h"
#include "ui/components/SymbolView.h"

namespace tallowmere {
namespace {

constexpr int kMessageMilliseconds = 8'000;
// Long enough to read a failure twice, and to notice it after looking away.
constexpr int kErrorMilliseconds = 20'000;

// substr clips to the text's length, so a text shorter than the prefix never matches.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

StatusLineStyle statusLineStyle(std::string_view message) {
    // The comparison is exact and case-sensitive.
    if (startsWith(message, "Tallowmere could not") || startsWith(message, "Tallowmere cannot"))
        return {true, "exclamationmark.triangle", ThemeColor::danger, kErrorMilliseconds};
    return {false, {}, ThemeColor::secondaryLabel, kMessageMilliseconds};
}

// The symbol is one pixel less than a line of the style's font, so it fits beside the first line.
StatusLine::StatusLine(TextStyle style, bool hideWhenEmpty, QWidget* parent)
    : QWidget(parent),
      m_symbol(new SymbolView("exclamationmark.triangle", TMTheme::color(ThemeColor::danger),
                              QFontMetrics(TMTheme::font(style)).height() - 1)),
      m_text(new QLabel),
      m_hideWhenEmpty(hideWhenEmpty) {
    setObjectName(QStringLiteral("statusLine"));
    Accessibility::describe(this, QAccessible::StatusBar, QStringLiteral("Status"));
    m_symbol->setObjectName(QStringLiteral("statusLineSymbol"));
    m_text->setObjectName(QStringLiteral("statusLineText"));
    m_text->setWordWrap(true);
    TMTheme::styleLabel(m_text, style, ThemeColor::secondaryLabel);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_symbol, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    m_expiry.setSingleShot(true);
    connect(&m_expiry, &QTimer::timeout, this, &StatusLine::clear);
    // Starts empty, and hidden when hideWhenEmpty.
    clear();
}

void StatusLine::showMessage(const QString& message) {
    if (message.isEmpty()) {
        clear();
        return;
    }
    // Converted to UTF-8 for the prefix test.
    const StatusLineStyle style = statusLineStyle(message.toStdString());
    m_isError = style.isError;
    // Only a failure carries a symbol, so that it is not told by colour alone.
    m_symbol->setVisible(style.isError);
    QPalette palette = m_text->palette();
    // The style's colour is resolved against the line's own palette, not the label's.
    palette.setColor(QPalette::WindowText, TMTheme::color(style.color, this->palette()));
    m_text->setPalette(palette);
    m_text->setText(message);
    // The sentence goes into the accessible description, beside the name "Status".
    setAccessibleDescription(message);
    setVisible(true);
    // start() restarts a running timer, so each sentence gets its full time: a failure after a
    // message stays 20 seconds from now.
    m_expiry.start(style.milliseconds);
    if (QAccessible::isActive()) {
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

void StatusLine::clear() {
    // Stopped so that clearing by hand leaves no timer to fire later.
    m_expiry.stop();
    m_isError = false;
    m_symbol->setVisible(false);
    m_text->clear();
    setAccessibleDescription({});
    if (m_hideWhenEmpty)
        setVisible(false);
}

QString StatusLine::message() const {
    return m_text->text();
}

}  // namespace tallowmere

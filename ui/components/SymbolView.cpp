/*
 * SymbolView paints a named symbol in one colour across its fixed square. SymbolTile paints a
 * rounded square filled with a faint tint of its colour and centres the symbol on it at a size of
 * its own. Both are graphics without a name to a screen reader.
 */
#include "ui/components/SymbolView.h"

#include <QPainter>

#include "ui/accessibility/Accessibility.h"
#include "ui/symbols/Symbols.h"

namespace tallowmere {

SymbolView::SymbolView(std::string_view symbolName, const QColor& color, int size, QWidget* parent)
    : QWidget(parent), m_symbolName(symbolName), m_color(color), m_size(size) {
    // Fixed, so a layout neither stretches nor squeezes the symbol.
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    // A picture; it says something only where its owner gives it a name (most repeat the
    // text beside them).
    Accessibility::describe(this, QAccessible::Graphic, {});
}

void SymbolView::setSymbol(std::string_view symbolName, const QColor& color) {
    // Copied into a string, since the viewed text need not outlive this call.
    m_symbolName = std::string(symbolName);
    m_color = color;
    // Only schedules a repaint with the new symbol.
    update();
}

QSize SymbolView::sizeHint() const {
    return {m_size, m_size};
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Symbols::paint(painter, rect(), m_symbolName, m_color);
}

SymbolTile::SymbolTile(std::string_view symbolName, const QColor& color, int side, int symbolSize,
                       QWidget* parent)
    : QWidget(parent), m_symbolName(symbolName), m_color(color), m_symbolSize(symbolSize) {
    setFixedSize(side, side);
    Accessibility::describe(this, QAccessible::Graphic, {});
}

void SymbolTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor fill = m_color;
    // The tile's fill is the symbol's colour at 13 percent opacity.
    fill.setAlphaF(0.13f);
    painter.setBrush(fill);
    const QRectF box = QRectF(rect());
    // Corners round at 24 percent of the side: a 44-pixel tile at about 10.6 pixels.
    painter.drawRoundedRect(box, box.width() * 0.24, box.height() * 0.24);
    // A 44-pixel tile with a 22-pixel symbol draws it at 11,11, 22 pixels square.
    const QRectF symbol(box.center().x() - m_symbolSize / 2.0,
                        box.center().y() - m_symbolSize / 2.0, m_symbolSize, m_symbolSize);
    Symbols::paint(painter, symbol, m_symbolName, m_color);
}

}  // namespace tallowmere

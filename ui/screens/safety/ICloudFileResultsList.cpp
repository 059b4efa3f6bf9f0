/*
 * Shows one page of iCloud Drive scan results as a list that never scrolls on its own. The list
 * model holds the result rows and hands out name, path, reason and state through custom roles. The
 * delegate paints each row as a state symbol beside three text lines and reads everything through
 * those roles, never from the model's vector. The list view ties the two together, and its
 * setResults replaces the rows and then fixes the view's height to the row count times the
 * delegate's row height.
 */
#include "ui/screens/safety/ICloudFileResultsList.h"

#include <QPainter>

#include "ui/components/Text.h"
#include "ui/symbols/Symbols.h"
#include "ui/theme/StatePresentation.h"
#include "ui/theme/TMTheme.h"

namespace tallowmere {
namespace {

// Space above and below each row's content: rowHeight adds it twice, and paint insets the row's
// box by it.
constexpr int kVerticalPadding = 10;
constexpr int kLineGap = 2;
constexpr int kSymbolGap = 12;

QFont headlineFont() {
    return TMTheme::font(TextStyle::headline);
}
QFont smallFont() {
    return TMTheme::font(TextStyle::caption);
}
QFont reasonFont() {
    return TMTheme::font(TextStyle::callout);
}

}  // namespace

ICloudFileResultsModel::ICloudFileResultsModel(QObject* parent) : QAbstractListModel(parent) {}

void ICloudFileResultsModel::setResults(const std::vector<ICloudFileScanResult>& results) {
    // Equal results skip the reset, so a redraw that brings the same page does not rebuild the
    // view.
    if (results == m_results)
        return;
    beginResetModel();
    m_results = results;
    endResetModel();
}

int ICloudFileResultsModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(m_results.size());
}

QVariant ICloudFileResultsModel::data(const QModelIndex& index, int role) const {
    // Out-of-range rows get an empty QVariant rather than an index past the vector's end.
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const ICloudFileScanResult& result = m_results[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return toQString(result.displayName);
        case Qt::ToolTipRole:
        case PathRole:
            return toQString(result.path);
        case ReasonRole:
            return toQString(result.reason);
        case StateTextRole:
            return toQString(displayName(result.state));
        case StateRole:
            // The state's position in allCases<ICloudFileState>(); paint turns it back into the
            // value by indexing the same array, so the two must use the same order.
            return static_cast<int>(caseIndex(result.state));
        // What a screen reader says of a row: all it shows, the state in words.
        case Qt::AccessibleTextRole:
            return toQString(result.displayName) + QStringLiteral(": ") +
                   toQString(displayName(result.state));
        case Qt::AccessibleDescriptionRole:
            return toQString(result.reason) + QStringLiteral(" ") + toQString(result.path);
        default:
            return {};
    }
}

ICloudFileResultDelegate::ICloudFileResultDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

int ICloudFileResultDelegate::rowHeight() const {
    // Three text lines plus the two gaps between them. With heights 17, 13 and 15 and a gap of 2
    // this gives 49; if that beats kSymbolSize, adding 20 of padding and 1 for the separator makes
    // a 70-pixel row.
    const int lines = QFontMetrics(headlineFont()).height() + QFontMetrics(smallFont()).height() +
                      QFontMetrics(reasonFont()).height() + 2 * kLineGap;
    return std::max(lines, kSymbolSize) + 2 * kVerticalPadding + 1;
}

QSize ICloudFileResultDelegate::sizeHint(const QStyleOptionViewItem& option,
                                         const QModelIndex&) const {
    // The width follows the view, and every row has the same height, which setUniformItemSizes
    // relies on.
    return {option.rect.width(), rowHeight()};
}

void ICloudFileResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const auto state =
        allCases<ICloudFileState>()[index.data(ICloudFileResultsModel::StateRole).toInt()].value;
    const QPalette& palette = option.palette;
    const QColor stateInk = fileStateColor(state, palette);
    const QColor label = TMTheme::color(ThemeColor::label, palette);
    const QColor secondary = TMTheme::color(ThemeColor::secondaryLabel, palette);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The bottom inset is one pixel larger than the top, leaving the row's last pixel line for the
    // separator.
    const QRect box = option.rect.adjusted(0, kVerticalPadding, 0, -kVerticalPadding - 1);

    const QRectF symbol(box.left(), box.top(), kSymbolSize, kSymbolSize);
    Symbols::paint(*painter, symbol, fileStatePresentation(state).symbolName, stateInk);

    const int textLeft = box.left() + kSymbolSize + kSymbolGap;
    QRect line(textLeft, box.top(), box.right() - textLeft + 1, 0);

    // First line: the name, and the state's name at the right edge.
    const QFont headline = headlineFont();
    const QFontMetrics headlineMetrics(headline);
    line.setHeight(headlineMetrics.height());
    const QString stateText = index.data(ICloudFileResultsModel::StateTextRole).toString();
    QFont stateFont = smallFont();
    stateFont.setWeight(QFont::DemiBold);
    // The state text is drawn first, at the right. The name is then elided into what remains less
    // a 12-pixel gap, so the two never overlap.
    const int stateWidth = QFontMetrics(stateFont).horizontalAdvance(stateText);
    painter->setFont(stateFont);
    painter->setPen(stateInk);
    painter->drawText(line, Qt::AlignRight | Qt::AlignVCenter, stateText);
    painter->setFont(headline);
    painter->setPen(label);
    const QRect nameRect = line.adjusted(0, 0, -(stateWidth + 12), 0);
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                      headlineMetrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                                 Qt::ElideRight, nameRect.width()));

    // The path, shortened in the middle so that both ends stay readable.
    const QFont small = smallFont();
    const QFontMetrics smallMetrics(small);
    // Each following line starts below the previous line's height plus kLineGap.
    line.translate(0, line.height() + kLineGap);
    line.setHeight(smallMetrics.height());
    painter->setFont(small);
    painter->setPen(secondary);
    painter->drawText(
        line, Qt::AlignLeft | Qt::AlignVCenter,
        smallMetrics.elidedText(index.data(ICloudFileResultsModel::PathRole).toString(),
                                Qt::ElideMiddle, line.width()));

    // Third line: the reason, cut at its end, in the same secondary pen as the path.
    const QFont reason = reasonFont();
    const QFontMetrics reasonMetrics(reason);
    line.translate(0, line.height() + kLineGap);
    line.setHeight(reasonMetrics.height());
    painter->setFont(reason);
    painter->drawText(
        line, Qt::AlignLeft | Qt::AlignVCenter,
        reasonMetrics.elidedText(index.data(ICloudFileResultsModel::ReasonRole).toString(),
                                 Qt::ElideRight, line.width()));

    // The separator is drawn only between rows, so the last row has none below it.
    if (index.row() + 1 < index.model()->rowCount()) {
        painter->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1),
                          TMTheme::color(ThemeColor::separator, palette));
    }
    // Restores the painter's font, pen and antialiasing so that the next row does not inherit this
    // row's settings.
    painter->restore();
}

ICloudFileResultsList::ICloudFileResultsList(QWidget* parent)
    : QListView(parent),
      m_model(new ICloudFileResultsModel(this)),
      m_delegate(new ICloudFileResultDelegate(this)) {
    setObjectName(QStringLiteral("fileResultsList"));
    setModel(m_model);
    setItemDelegate(m_delegate);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height is fixed, because setResults sets it from the rows rather than letting the layout
    // choose it.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The rows sit on the panel's own fill.
    QPalette transparent = palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    setPalette(transparent);
    viewport()->setAutoFillBackground(false);
}

void ICloudFileResultsList::setResults(const std::vector<ICloudFileScanResult>& results) {
    m_model->setResults(results);
    // Run after every replace, so each row of the page shows without a scroll bar.
    setFixedHeight(sizeHint().height());
}

QSize ICloudFileResultsList::sizeHint() const {
    // For example, 8 rows of 70 pixels ask for 560.
    return {QListView::sizeHint().width(), m_model->rowCount() * m_delegate->rowHeight()};
}

QSize ICloudFileResultsList::minimumSizeHint() const {
    // The minimum height equals the full height, so a layout cannot squeeze the rows out of sight.
    return {0, sizeHint().height()};
}

}  // namespace tallowmere

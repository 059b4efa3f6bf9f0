/*
 * A title label of fixed width beside a value that wraps, can be selected with the mouse and takes
 * the rest of the row. Both sit at the top, so a wrapped value starts on the title's line, and a
 * screen reader hears the row as one list item.
 */
#include "ui/components/DetailRow.h"

#include "ui/accessibility/Accessibility.h"

#include <QHBoxLayout>
#include <QLabel>

#include "ui/theme/TMTheme.h"

namespace tallowmere {

DetailRow::DetailRow(const QString& title, const QString& value, QWidget* parent)
    : QWidget(parent), m_title(title), m_value(new QLabel) {
    setObjectName(QStringLiteral("detailRow"));
    auto* titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("detailTitle"));
    TMTheme::styleLabel(titleLabel, TextStyle::body, ThemeColor::secondaryLabel);
    // Fixed so the titles of stacked rows form one column; a longer title wraps instead of
    // widening it.
    titleLabel->setFixedWidth(kLabelWidth);
    titleLabel->setWordWrap(true);

    m_value->setObjectName(QStringLiteral("detailValue"));
    TMTheme::styleLabel(m_value, TextStyle::body, ThemeColor::label);
    m_value->setWordWrap(true);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(12);
    row->addWidget(titleLabel, 0, Qt::AlignTop);
    row->addWidget(m_value, 1, Qt::AlignTop);
    setValue(value);
}

void DetailRow::setValue(const QString& value) {
    m_value->setText(value);
    // The title is kept as text, since its label is not a member: "Size" and "4 MB" read as "Size:
    // 4 MB".
    Accessibility::describe(this, QAccessible::ListItem, m_title + QStringLiteral(": ") + value);
}

}  // namespace tallowmere

/*
 * A button that draws nothing itself, takes focus by Tab or click, and keeps its open state both
 * in m_expanded and in the property the accessible interface reads.
 */
#include "ui/components/DisclosureButton.h"

#include <QKeyEvent>

#include "ui/accessibility/Accessibility.h"

namespace tallowmere {

DisclosureButton::DisclosureButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Expandable, and closed, from the start.
    Accessibility::setExpanded(this, false);
}

void DisclosureButton::setExpanded(bool expanded) {
    m_expanded = expanded;
    Accessibility::setExpanded(this, expanded);
}

// Empty: the child widgets draw the whole header.
void DisclosureButton::paintEvent(QPaintEvent*) {}

void DisclosureButton::keyPressEvent(QKeyEvent* event) {
    // Space is the button's own; Return and Enter open a disclosure too.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

}  // namespace tallowmere

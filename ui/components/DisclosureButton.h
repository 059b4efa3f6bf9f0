#pragma once

#include <QAbstractButton>

namespace tallowmere {

// The header of something that opens and closes (a collapsible card): its child widgets
// draw it, and the whole row is one button to the mouse, to the keyboard (Space, Return,
// Enter) and to assistive technology, which also hears whether it is open.
class DisclosureButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit DisclosureButton(QWidget* parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    // Only says so; what opens is the owner's.
    void setExpanded(bool expanded);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_expanded = false;
};

}  // namespace tallowmere

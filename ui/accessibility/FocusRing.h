#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tallowmere {

// A ring around the widget that has the keyboard focus, drawn over the window whatever the
// widget draws itself (its style sheet, its own painting), so that someone using the
// keyboard always sees where they are. It shows once focus has moved by the keyboard (Tab,
// Shift+Tab, a shortcut) and hides when the mouse moves it, as focus is shown on the
// desktop. It follows the widget when it moves, and goes with it.
//
// One per application, main thread only.
class FocusRing : public QObject {
    Q_OBJECT
public:
    static constexpr int kWidth = 2;
    static constexpr int kOffset = 2;

    // Starts drawing the ring in the running application; a second call does nothing.
    static void install();

    // The widget the ring is drawn around now; none while it is hidden.
    static QWidget* ringedWidget();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FocusRing(QObject* parent);
    void follow(QWidget* widget);
    void place();
    void hide();

    QPointer<QWidget> m_target;
    QPointer<QWidget> m_ring;
    // Focus last moved by the keyboard (not by the mouse).
    bool m_keyboard = false;
};

}  // namespace tallowmere

/*
 * Tracks whether focus last moved by the keyboard and draws a ring around the focused widget. An
 * event filter on the application sees every event: each FocusIn sets the mode from the focus
 * reason and makes the focused widget the target. The target's moves, resizes, shows, hides and
 * reparenting place the ring again. The ring is a RingOverlay made as a sibling of the target,
 * made again when the target's parent changes, sized to the target plus kOffset and kWidth,
 * clipped to the parent and raised over its siblings.
 */
#include "ui/accessibility/FocusRing.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>

#include "ui/accessibility/Accessibility.h"
#include "ui/theme/TMTheme.h"

namespace tallowmere {
namespace {

// A QPointer, so it reads null once the FocusRing is deleted with the application it is parented
// to.
QPointer<FocusRing> g_ring;

// The drawing itself: a rounded outline in the focus colour, letting the mouse through.
class RingOverlay final : public QWidget {
public:
    explicit RingOverlay(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("focusRing"));
        // The ring lies over the target and its neighbours; clicks go through it to them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        // Nothing to tell a screen reader: the focused control itself is announced.
        Accessibility::describe(this, QAccessible::NoRole, {});
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(TMTheme::color(ThemeColor::sky, palette()), FocusRing::kWidth);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so half its width inset keeps the whole stroke inside: a
        // 100×40 ring outlines the rectangle from 1,1 to 99,39.
        const double inset = FocusRing::kWidth / 2.0;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 8, 8);
    }
};

}  // namespace

FocusRing::FocusRing(QObject* parent) : QObject(parent) {}

void FocusRing::install() {
    // Without an application there is nothing to filter; after the first call this returns at
    // once.
    if (g_ring || !qApp)
        return;
    g_ring = new FocusRing(qApp);
    // A filter on the application sees the events of every object before they reach it.
    qApp->installEventFilter(g_ring);
}

QWidget* FocusRing::ringedWidget() {
    // A ring that exists but is hidden reports no widget.
    return g_ring && g_ring->m_ring && g_ring->m_ring->isVisible() ? g_ring->m_target.data()
                                                                   : nullptr;
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::FocusIn: {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (!widget)
                break;
            // Any other reason (a window activated, a popup closed, setFocus called) keeps the
            // last mode, so focus coming back after a dialog keeps the ring while the keyboard is
            // in use.
            switch (static_cast<QFocusEvent*>(event)->reason()) {
                case Qt::TabFocusReason:
                case Qt::BacktabFocusReason:
                case Qt::ShortcutFocusReason:
                    m_keyboard = true;
                    break;
                case Qt::MouseFocusReason:
                    m_keyboard = false;
                    break;
                default:
                    break;
            }
            follow(widget);
            break;
        }
        // Only the target's own geometry and visibility matter; other widgets' events fall
        // through.
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            if (watched == m_target)
                place();
            break;
        default:
            break;
    }
    // The event is never eaten: every widget still receives it.
    return QObject::eventFilter(watched, event);
}

void FocusRing::follow(QWidget* widget) {
    m_target = widget;
    place();
}

void FocusRing::place() {
    QWidget* target = m_target;
    // Hidden after a mouse focus, for a deleted target (the QPointer is null), a window (no parent
    // to draw in), a hidden widget, or one that has lost focus.
    if (!m_keyboard || !target || target->isWindow() || !target->isVisible() ||
        !target->hasFocus() || !target->parentWidget()) {
        hide();
        return;
    }
    QWidget* parent = target->parentWidget();
    // The ring shares the target's parent so that the target's geometry is in its coordinates; a
    // new parent means a new ring there.
    if (!m_ring || m_ring->parentWidget() != parent) {
        delete m_ring;
        m_ring = new RingOverlay(parent);
    }
    // With both at 2 the margin is 4: a target at 10,10 of 100×30 gets a ring at 6,6 of 108×38,
    // then cut to the parent.
    const int margin = kOffset + kWidth;
    // Around the widget where there is room; a widget that fills its parent (a screen in
    // its window) gets the ring along its own edge.
    m_ring->setGeometry(target->geometry().adjusted(-margin, -margin, margin, margin) &
                        parent->rect());
    // Raised so that siblings made after it do not cover it.
    m_ring->raise();
    m_ring->show();
}

void FocusRing::hide() {
    if (m_ring)
        m_ring->hide();
}

}  // namespace tallowmere

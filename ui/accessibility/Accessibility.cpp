#include "ui/accessibility/Accessibility.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QWidget>

#include "ui/accessibility/FocusRing.h"

namespace tallowmere::Accessibility {
namespace {

constexpr const char* kRole = "tallowmereAccessibleRole";
constexpr const char* kValue = "tallowmereAccessibleValue";
constexpr const char* kMinimum = "tallowmereAccessibleMinimum";
constexpr const char* kMaximum = "tallowmereAccessibleMaximum";
constexpr const char* kValueText = "tallowmereAccessibleValueText";
constexpr const char* kExpanded = "tallowmereAccessibleExpanded";

// A described widget: its role, name and description from the widget's properties and
// accessible texts, a value where it has one, the open or closed state where it has one,
// and pressing for a button.
class DescribedWidget final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit DescribedWidget(QWidget* widget)
        : QAccessibleWidget(widget,
                            static_cast<QAccessible::Role>(widget->property(kRole).toInt())) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface && widget()->property(kValue).isValid())
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value)
            return widget()->property(kValueText).toString();
        return QAccessibleWidget::text(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (auto* button = qobject_cast<QAbstractButton*>(widget());
            button && button->isCheckable()) {
            // A tab is chosen; anything else that stays down is checked.
            const bool tab = role() == QAccessible::PageTab;
            state.selectable = tab;
            state.selected = tab && button->isChecked();
            state.checkable = !tab;
            state.checked = !tab && button->isChecked();
        }
        if (const QVariant expanded = widget()->property(kExpanded); expanded.isValid()) {
            state.expandable = true;
            state.expanded = expanded.toBool();
            state.collapsed = !expanded.toBool();
        }
        return state;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (qobject_cast<QAbstractButton*>(widget()))
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& name) override {
        auto* button = qobject_cast<QAbstractButton*>(widget());
        if (button && name == pressAction())
            button->click();
        else
            QAccessibleWidget::doAction(name);
    }

    QVariant currentValue() const override { return widget()->property(kValue); }
    // A shown value, not a control: it cannot be set.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return widget()->property(kMaximum); }
    QVariant minimumValue() const override { return widget()->property(kMinimum); }
    QVariant minimumStepSize() const override { return 0; }
};

QAccessibleInterface* describedWidgets(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    // Asked once per class of the widget, most derived first: answering that one puts this
    // interface before the one Qt has for the widget's base class.
    if (!widget || !widget->property(kRole).isValid() ||
        className != QLatin1String(widget->metaObject()->className()))
        return nullptr;
    return new DescribedWidget(widget);
}

}  // namespace

void install() {
    // Taken out first, so that a second call does not ask it twice.
    QAccessible::removeFactory(describedWidgets);
    QAccessible::installFactory(describedWidgets);
    FocusRing::install();
}

void describe(QWidget* widget, QAccessible::Role role, const QString& name,
              const QString& description) {
    widget->setProperty(kRole, static_cast<int>(role));
    widget->setAccessibleName(name);
    widget->setAccessibleDescription(description);
}

void setValue(QWidget* widget, int value, int minimum, int maximum, const QString& text) {
    const bool changed = widget->property(kValue) != QVariant(value) ||
                         widget->property(kValueText).toString() != text;
    widget->setProperty(kValue, value);
    widget->setProperty(kMinimum, minimum);
    widget->setProperty(kMaximum, maximum);
    widget->setProperty(kValueText, text);
    if (changed && QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(widget, value);
        QAccessible::updateAccessibility(&event);
    }
}

void setExpanded(QWidget* widget, bool expanded) {
    const bool changed = widget->property(kExpanded) != QVariant(expanded);
    widget->setProperty(kExpanded, expanded);
    if (changed && QAccessible::isActive()) {
        QAccessible::State states;
        states.expanded = true;
        states.collapsed = true;
        QAccessibleStateChangeEvent event(widget, states);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace tallowmere::Accessibility

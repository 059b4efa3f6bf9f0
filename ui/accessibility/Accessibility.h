#pragma once

#include <QAccessible>
#include <QString>

class QWidget;

// What assistive technology (a screen reader, a switch device) is told about the widgets
// Tallowmere draws itself. Qt describes its own controls (buttons, check boxes, labels);
// a drawn component gets its role, name, value and state here, kept in properties of the
// widget that an interface of ours reads whenever it is asked.
//
// Main thread only.
namespace tallowmere::Accessibility {

// Makes Tallowmere's interfaces known to Qt and starts the focus ring (FocusRing); once per
// application, before its first window. Later calls do nothing.
void install();

// `widget` is, to assistive technology, a `role` called `name` with the longer
// `description`. Call it before the widget is first shown.
void describe(QWidget* widget, QAccessible::Role role, const QString& name,
              const QString& description = {});

// A value of `widget` between `minimum` and `maximum` (a progress, a score), read as `text`.
void setValue(QWidget* widget, int value, int minimum, int maximum, const QString& text);

// `widget` opens and closes something (a collapsible card); it is open now when `expanded`.
void setExpanded(QWidget* widget, bool expanded);

}  // namespace tallowmere::Accessibility

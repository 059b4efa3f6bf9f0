#pragma once

#include <QAccessibleInterface>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

namespace tallowmere {
class AppModel;
class FileChooser;
}  // namespace tallowmere

namespace tallowmere::testing {

// Shows, one after another, every place of Tallowmere a user meets, and calls `visit` while
// each is on screen: each onboarding step; each section of the main window, taken from the
// sidebar's own list (so that a section added later is walked too), with every collapsible
// card opened; the status popover; the settings window. The main window is the one of a
// desktop without a tray, so that its "Tallowmere" menu is there too. Onboarding is marked
// complete by the walk.
void walkEveryPlace(AppModel& model, std::shared_ptr<FileChooser> chooser,
                    const std::function<void(const QString& place, QWidget& window)>& visit);

// Every text the widgets under `window` hold, shown or not: labels, button captions, tool
// tips, accessible names and descriptions, window titles, actions and menus, and the rows
// of item views.
QStringList textsOf(QWidget& window);

// The accessible objects under `window` that are shown, depth first, each with a path of
// roles and names that tells a failure where it is.
void forEachShownAccessible(
    QWidget& window,
    const std::function<void(QAccessibleInterface& node, const QString& path)>& visit);

}  // namespace tallowmere::testing

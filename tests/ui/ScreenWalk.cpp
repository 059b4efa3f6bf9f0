/*
 * Shows the onboarding sheet and then a shell-built main window, popover and settings window in
 * turn, and calls the visitor after each `settle()` so that layout and deferred work have run. The
 * onboarding sheet is walked and destroyed in its own scope before onboarding is marked complete
 * and the shell starts. `textsOf` flattens every string a widget tree carries into one list
 * through `addWidgetTexts` and `addActionTexts`. `forEachShownAccessible` recurses over the
 * accessibility tree and prunes invisible branches.
 */
#include "tests/ui/ScreenWalk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>

#include "app/AppModel.h"
#include "tests/ui/UiTestModel.h"
#include "ui/MainWindow.h"
#include "ui/components/DisclosureButton.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/shell/ApplicationShell.h"

namespace tallowmere::testing {
namespace {

// Recurses into submenus, so a menu's title and the text, tool tip and status tip of each nested
// action all land in the list. Empty strings are kept here and dropped by `textsOf`.
void addActionTexts(const QList<QAction*>& actions, QStringList& texts) {
    for (QAction* action : actions) {
        texts << action->text() << action->toolTip() << action->statusTip();
        if (QMenu* menu = action->menu()) {
            texts << menu->title();
            addActionTexts(menu->actions(), texts);
        }
    }
}

void addWidgetTexts(QWidget& widget, QStringList& texts) {
    texts << widget.toolTip() << widget.accessibleName() << widget.accessibleDescription()
          << widget.whatsThis();
    if (widget.isWindow())
        texts << widget.windowTitle();
    if (auto* label = qobject_cast<QLabel*>(&widget))
        texts << label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(&widget))
        texts << button->text();
    // Item views keep their text in the model, not in child widgets. Only column 0 of each
    // top-level row is read, under four roles, so other columns and the child rows of a tree model
    // are not collected.
    if (auto* view = qobject_cast<QAbstractItemView*>(&widget); view && view->model()) {
        const QAbstractItemModel& model = *view->model();
        for (int row = 0; row < model.rowCount(); ++row) {
            for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole),
                                   int(Qt::AccessibleTextRole), int(Qt::AccessibleDescriptionRole)})
                texts << model.index(row, 0).data(role).toString();
        }
    }
    // Actions attached to the widget itself, with the submenus they open.
    addActionTexts(widget.actions(), texts);
}

}  // namespace

void walkEveryPlace(AppModel& model, std::shared_ptr<FileChooser> chooser,
                    const std::function<void(const QString& place, QWidget& window)>& visit) {
    {
        // A null parent makes the sheet its own window. The block scope destroys it before the
        // shell is built.
        OnboardingSheet sheet(model, nullptr);
        sheet.show();
        settle();
        // With three steps, steps 1 and 2 are each followed by a primary-button click and step 3
        // is visited without one, so the click that would finish onboarding is never made.
        const int steps = static_cast<int>(sheet.view()->steps().size());
        for (int step = 0; step < steps; ++step) {
            visit(QStringLiteral("onboarding step %1").arg(step + 1), sheet);
            if (step + 1 < steps) {
                // The sheet must hold a button with this object name; the result is dereferenced
                // without a check.
                sheet.findChild<QAbstractButton*>(QStringLiteral("onboardingPrimaryButton"))
                    ->click();
                settle();
            }
        }
    }
    // Marked complete only after the sheet is gone; the walk leaves the model in this state.
    model.completeOnboarding();

    // The factory builds the main window with the shared chooser. `systemTray = false` is the
    // tray-less desktop setup under which the main window has its own menu.
    ApplicationShell shell(model, [&] { return new MainWindow(model, chooser); },
                           {.systemTray = false});
    shell.start();
    settle();
    // Sections come from the enum's case table, so each `AppSection` case is visited, named by its
    // display string.
    for (const auto& section : EnumTable<AppSection>::kCases) {
        shell.showSection(section.value);
        settle();
        // Only visible, collapsed cards are clicked. Cards already expanded are not toggled shut,
        // and the single `settle()` runs after all the clicks.
        for (auto* card : shell.mainWindow()->findChildren<DisclosureButton*>()) {
            if (card->isVisible() && !card->isExpanded())
                card->click();
        }
        settle();
        // `display` is a sized view that may not end in a terminator, so its data and size are
        // passed together.
        visit(QString::fromUtf8(section.display.data(),
                                static_cast<qsizetype>(section.display.size())),
              *shell.mainWindow());
    }
    shell.togglePopover();
    settle();
    visit(QStringLiteral("status popover"), *shell.popover());
    shell.popover()->hide();
    shell.showSettings();
    settle();
    visit(QStringLiteral("settings window"), *shell.settingsWindow());
    shell.settingsWindow()->close();
    // Closing the windows and settling once more lets deferred deletes run before the shell goes
    // out of scope.
    shell.mainWindow()->close();
    settle();
}

// The window is read first, then each descendant from the recursive `findChildren`. `removeAll`
// drops the empty strings that unset tips and names leave, so every remaining entry is real text.
QStringList textsOf(QWidget& window) {
    QStringList texts;
    addWidgetTexts(window, texts);
    for (QWidget* widget : window.findChildren<QWidget*>()) addWidgetTexts(*widget, texts);
    texts.removeAll(QString());
    return texts;
}

void forEachShownAccessible(
    QWidget& window,
    const std::function<void(QAccessibleInterface& node, const QString& path)>& visit) {
    // Held in a `std::function` so the lambda can call itself. The reference captures stay valid
    // because it only runs inside this function.
    const std::function<void(QAccessibleInterface*, const QString&, int)> walk =
        [&](QAccessibleInterface* node, const QString& path, int depth) {
            // The depth cap of 64 bounds the recursion. An invisible node is skipped together with
            // its whole subtree.
            if (!node || depth > 64 || node->state().invisible)
                return;
            // The role is printed in hex. For example, window "main" holding a `QLabel` "title"
            // with role 0x29 and name "Hi" gives `main > QLabel#title (role 29) "Hi"`.
            QString here = path + QStringLiteral(" > ");
            if (QObject* object = node->object())
                here += QLatin1String(object->metaObject()->className()) + QLatin1Char('#') +
                        object->objectName();
            here += QStringLiteral(" (role %1) \"%2\"")
                        .arg(QString::number(node->role(), 16), node->text(QAccessible::Name));
            visit(*node, here);
            // Each node is visited before its children, in index order, which gives a depth-first
            // preorder.
            for (int i = 0; i < node->childCount(); ++i) walk(node->child(i), here, depth + 1);
        };
    walk(QAccessible::queryAccessibleInterface(&window), window.objectName(), 0);
}

}  // namespace tallowmere::testing

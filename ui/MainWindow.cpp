#include "ui/MainWindow.h"

#include <QStatusBar>
#include <QToolBar>

#include "app/AppModel.h"
#include "ui/RootView.h"
#include "ui/components/StatusLine.h"
#include "ui/components/Text.h"
#include "ui/dialogs/FileChooser.h"

namespace tallowmere {

MainWindow::MainWindow(AppModel& model, std::shared_ptr<FileChooser> chooser, QWidget* parent)
    : QMainWindow(parent),
      m_root(new RootView(model,
                          chooser ? std::move(chooser) : std::make_shared<DialogFileChooser>())),
      m_toolbar(new QToolBar(QStringLiteral("Window"))),
      m_statusLine(new StatusLine(TextStyle::callout, false)) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Tallowmere"));
    m_toolbar->setObjectName(QStringLiteral("mainToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(QSize(18, 18));
    m_toolbar->toggleViewAction()->setVisible(false);
    m_toolbar->addAction(m_root->sidebarToggleAction());
    // Toolbar buttons take no focus by default; this one must be reachable from the keyboard.
    m_toolbar->widgetForAction(m_root->sidebarToggleAction())->setFocusPolicy(Qt::TabFocus);
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    setUnifiedTitleAndToolBarOnMac(true);
    setCentralWidget(m_root);

    // What the workflows say (confirmations, refusals, failures) is shown for a while
    // at the bottom of the window.
    statusBar()->setObjectName(QStringLiteral("mainStatusBar"));
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(m_statusLine, 1);
    connect(&model, &AppModel::statusMessageAnnounced, m_statusLine,
            [this, &model] { m_statusLine->showMessage(toQString(model.statusMessage())); });
    resize(kDefaultWidth, kDefaultHeight);
}

}  // namespace tallowmere

/*
 * Builds the dashboard screen and keeps it in step with AppModel. The constructor creates every
 * child once, adds them in display order, and hands a RedrawScheduler the model signals that
 * redraw depends on. redraw then reads the model and pushes values into each child, and the
 * children decide for themselves whether anything needs rebuilding. User input goes straight back
 * to the model: the scan button runs or cancels a scan depending on the current state, and an
 * action card performs its action and may then open a sidebar section.
 */
#include "ui/screens/dashboard/DashboardView.h"

#include <QHBoxLayout>
#include <QLabel>

#include "app/AppModel.h"
#include "core/dashboard/DashboardScoreExplainer.h"
#include "ui/components/SymbolView.h"
#include "ui/components/TMActivityTimeline.h"
#include "ui/components/TMButton.h"
#include "ui/components/TMHeader.h"
#include "ui/components/TMPanel.h"
#include "ui/components/Text.h"
#include "ui/screens/FindingNotice.h"
#include "ui/screens/RedrawScheduler.h"
#include "ui/screens/dashboard/DashboardContent.h"
#include "ui/screens/dashboard/DashboardPanels.h"
#include "ui/theme/TMTheme.h"

namespace tallowmere {

// ResponsiveRow receives m_actions and m_score, and members are initialised in declaration order.
// m_actions and m_score must therefore stay declared before m_actionsAndScore in the header.
DashboardView::DashboardView(AppModel& model, std::function<void(AppSection)> onNavigate,
                             QWidget* parent)
    : TMScreen(parent),
      m_model(model),
      m_onNavigate(std::move(onNavigate)),
      m_scheduler(new RedrawScheduler([this] { redraw(); }, this)),
      m_scanButton(
          new TMButton(QStringLiteral("Run Scan"), "arrow.clockwise", TMButton::Kind::prominent)),
      m_startupWarning(new TMPanel(16)),
      m_startupWarningText(new QLabel),
      m_scanLimit(new FindingNotice),
      m_banner(new DashboardHealthBanner),
      m_actions(new NextBestActionsView([this](const NextBestAction& a) { performAction(a); })),
      m_score(new ScoreBreakdownPanel),
      m_actionsAndScore(new ResponsiveRow(m_actions, m_score, kScorePanelWidth, kSideBySideWidth)),
      m_modules(new StatusModulesGrid),
      m_timeline(new TMActivityTimeline(model.formatting())) {
    setObjectName(QStringLiteral("dashboardView"));

    m_scanButton->setObjectName(QStringLiteral("scanButton"));
    // Both button labels share this one handler; pressScanButton chooses between running and
    // cancelling at the moment of the click.
    connect(m_scanButton, &QPushButton::clicked, this, &DashboardView::pressScanButton);
    addWidget(new TMHeader(
        QStringLiteral("Command center"), QStringLiteral("Safety Dashboard"),
        QStringLiteral("A calm view of what is local, what needs attention, and what to do next."),
        m_scanButton));

    m_startupWarning->setObjectName(QStringLiteral("startupWarning"));
    const QColor amber = TMTheme::color(ThemeColor::amber);
    auto* warningSymbol = new SymbolView("exclamationmark.triangle", amber, 18);
    m_startupWarningText->setObjectName(QStringLiteral("startupWarningText"));
    TMTheme::styleLabel(m_startupWarningText, TextStyle::body, amber);
    m_startupWarningText->setWordWrap(true);
    auto* warningRow = new QHBoxLayout;
    warningRow->setSpacing(10);
    warningRow->addWidget(warningSymbol, 0, Qt::AlignTop);
    warningRow->addWidget(m_startupWarningText, 1);
    m_startupWarning->contentLayout()->addLayout(warningRow);
    addWidget(m_startupWarning);

    m_scanLimit->setObjectName(QStringLiteral("scanLimitNotice"));
    addWidget(m_scanLimit);
    addWidget(m_banner);
    m_actionsAndScore->setObjectName(QStringLiteral("actionsAndScore"));
    addWidget(m_actionsAndScore);
    addWidget(m_modules);
    addWidget(m_timeline);

    // Any of these signals schedules a redraw. Every model value that redraw reads should appear
    // in this list, or that part of the screen would stay stale until some other change arrives.
    m_scheduler->watch(model, {
                                  &AppModel::isScanningChanged,
                                  &AppModel::startupErrorMessageChanged,
                                  &AppModel::dashboardSnapshotChanged,
                                  &AppModel::backupDestinationChanged,
                                  &AppModel::iCloudSummaryChanged,
                                  &AppModel::photosSummaryChanged,
                                  &AppModel::backupSnapshotChanged,
                                  &AppModel::verificationSnapshotChanged,
                                  &AppModel::allowLocalBackupTestDestinationChanged,
                                  &AppModel::nextBestActionsChanged,
                                  &AppModel::activityEventsChanged,
                              });
    // Draws the current state at once, so the screen is filled before any model signal fires.
    redraw();
}

// Reads every value from the model on each call and pushes it into each child. The breakdown panel
// and the actions view skip their row rebuilds when their lists have not changed.
void DashboardView::redraw() {
    const Formatting& formatting = m_model.formatting();
    if (m_model.isScanning()) {
        m_scanButton->setText(QStringLiteral("Cancel Scan"));
        m_scanButton->setSymbol("xmark.circle");
    } else {
        m_scanButton->setText(QStringLiteral("Run Scan"));
        m_scanButton->setSymbol("arrow.clockwise");
    }

    const auto& startupError = m_model.startupErrorMessage();
    // The warning panel is shown only while a message exists; otherwise it is hidden and its text
    // cleared.
    m_startupWarning->setVisible(startupError.has_value());
    m_startupWarningText->setText(startupError ? toQString(*startupError) : QString());

    const DashboardSnapshot& snapshot = m_model.dashboardSnapshot();
    // scanLimitFinding yields none unless the latest scan stopped at its entry limit.
    m_scanLimit->setFinding(DashboardContent::scanLimitFinding(snapshot, m_model.iCloudSummary()));
    m_banner->setContent(snapshot, m_model.backupDestination(), formatting);
    m_actions->setActions(m_model.nextBestActions());
    // The score and the ring colour come from the snapshot. The breakdown rows are computed again
    // on every redraw from the model's summaries by DashboardScoreExplainer.
    m_score->setContent(
        snapshot.safetyScore, snapshot.overallState,
        DashboardScoreExplainer::makeBreakdown(
            m_model.iCloudSummary(), m_model.photosSummary(), m_model.backupDestination(),
            m_model.backupSnapshot(), m_model.verificationSnapshot(), formatting));
    m_modules->setModules(DashboardContent::statusModules(
        {snapshot, m_model.iCloudSummary(), m_model.photosSummary(), m_model.backupDestination(),
         m_model.backupSnapshot(), m_model.verificationSnapshot(),
         m_model.allowLocalBackupTestDestination()},
        formatting));
    m_timeline->setEvents(m_model.activityEvents());
}

// Reads isScanning at the moment of the click, so the button's label and its effect follow the
// same model state.
void DashboardView::pressScanButton() {
    if (m_model.isScanning()) {
        m_model.cancelScan();
    } else {
        m_model.runScan(ScanTrigger::manual);
    }
}

// The action is performed on the model first, and only then is the section given by
// sectionOpenedAfter opened, if a navigation callback was supplied.
void DashboardView::performAction(const NextBestAction& action) {
    m_model.perform(action);
    if (m_onNavigate)
        m_onNavigate(sectionOpenedAfter(action.kind));
}

}  // namespace tallowmere

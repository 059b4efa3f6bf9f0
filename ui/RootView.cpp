/*
 * Lays out a sidebar beside a stacked detail area and builds one screen per AppSection, kept in
 * m_views under its section and added to the stack. Selection changes arrive from sidebar clicks
 * and the dashboard's callback. All of them go through setSelection, which keeps the sidebar
 * highlight and the visible page in step. The sidebar toggle drives one animation from 0 to 1 that
 * sets the sidebar's width and opacity together. After the first show, a replaceable presenter
 * opens an onboarding sheet unless the model has completed onboarding. Dismissing the sheet in any
 * way marks onboarding complete.
 */
#include "ui/RootView.h"

#include <QAction>
#include <QDialog>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QVariantAnimation>

#include "app/AppModel.h"
#include "ui/accessibility/Accessibility.h"
#include "ui/components/Text.h"
#include "ui/navigation/AppSidebarView.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/screens/BackupDestinationView.h"
#include "ui/screens/ReportsView.h"
#include "ui/screens/SettingsView.h"
#include "ui/screens/VerificationView.h"
#include "ui/screens/dashboard/DashboardView.h"
#include "ui/screens/safety/ICloudDriveSafetyView.h"
#include "ui/screens/safety/PhotosSafetyView.h"
#include "ui/symbols/Symbols.h"
#include "ui/theme/TMTheme.h"

namespace tallowmere {
namespace {

// The sidebar slides and fades in and out in about a fifth of a second.
constexpr int kSidebarAnimationMilliseconds = 220;

}  // namespace

// The one chooser is shared by the three screens that pick files or folders.
RootView::RootView(AppModel& model, std::shared_ptr<FileChooser> chooser, QWidget* parent)
    : QWidget(parent),
      m_model(model),
      m_sidebar(new AppSidebarView),
      m_stack(new QStackedWidget),
      m_toggleSidebar(new QAction(this)),
      m_sidebarAnimation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("rootView"));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    m_stack->setObjectName(QStringLiteral("detailArea"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_sidebar);
    row->addWidget(m_stack, 1);

    for (const auto& entry : allCases<AppSection>()) {
        QWidget* view = nullptr;
        switch (entry.value) {
            case AppSection::dashboard:
                // The dashboard navigates through setSelection, like a sidebar click.
                view = new DashboardView(model, [this](AppSection s) { setSelection(s); });
                break;
            case AppSection::photosSafety:
                view = new PhotosSafetyView(model, chooser);
                break;
            case AppSection::iCloudDriveSafety:
                view = new ICloudDriveSafetyView(model, chooser);
                break;
            case AppSection::backupDestination:
                view = new BackupDestinationView(model, chooser);
                break;
            case AppSection::verification:
                view = new VerificationView(model);
                break;
            case AppSection::reports:
                view = new ReportsView(model);
                break;
            case AppSection::settings:
                view = new SettingsView(model);
                break;
        }
        // The screen scrolls, and takes the focus for it: a screen reader names it.
        Accessibility::describe(view, QAccessible::Pane, toQString(entry.display));
        // The same widget is in both m_views and the stack. Lookups go through the map, and the
        // stack owns the widgets.
        m_views[entry.value] = view;
        m_stack->addWidget(view);
    }
    connect(m_sidebar, &AppSidebarView::sectionClicked, this, &RootView::setSelection);

    m_toggleSidebar->setObjectName(QStringLiteral("toggleSidebarAction"));
    m_toggleSidebar->setIcon(Symbols::icon("sidebar.leading", TMTheme::color(ThemeColor::label)));
    m_toggleSidebar->setText(QStringLiteral("Hide sidebar"));
    m_toggleSidebar->setToolTip(QStringLiteral("Hide sidebar"));
    connect(m_toggleSidebar, &QAction::triggered, this,
            [this] { setSidebarVisible(!m_isSidebarVisible); });

    // The effect stays disabled at rest. It is enabled only while the animation runs and is
    // disabled again when it finishes.
    auto* fade = new QGraphicsOpacityEffect(m_sidebar);
    fade->setOpacity(1.0);
    fade->setEnabled(false);
    m_sidebar->setGraphicsEffect(fade);
    m_sidebarAnimation->setDuration(kSidebarAnimationMilliseconds);
    m_sidebarAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(
        m_sidebarAnimation, &QVariantAnimation::valueChanged, this,
        [this, fade](const QVariant& value) {
            const double shown = value.toDouble();
            // A value of 0.5 gives half of kWidth, rounded to the nearest pixel, at half opacity.
            m_sidebar->setFixedWidth(static_cast<int>(std::lround(AppSidebarView::kWidth * shown)));
            fade->setOpacity(shown);
        });
    // At the end the full width is restored, and a hidden sidebar is hidden with setVisible rather
    // than left at zero width.
    connect(m_sidebarAnimation, &QVariantAnimation::finished, this, [this, fade] {
        fade->setEnabled(false);
        m_sidebar->setFixedWidth(AppSidebarView::kWidth);
        m_sidebar->setVisible(m_isSidebarVisible);
    });

    // The default presenter holds the model by reference, so the model must outlive this view.
    m_onboardingPresenter = [&model](QWidget* parent) {
        return new OnboardingSheet(model, parent);
    };
    setSelection(AppSection::dashboard);
}

// The sidebar and stack are brought in line even when the section is unchanged. selectionChanged
// is emitted only on a real change.
void RootView::setSelection(AppSection section) {
    const bool changed = section != m_selection;
    m_selection = section;
    m_sidebar->setSelection(section);
    m_stack->setCurrentWidget(m_views.at(section));
    if (changed)
        Q_EMIT selectionChanged(section);
}

void RootView::setSidebarVisible(bool visible) {
    // A request for the current state does nothing, so the labels and animation are left alone.
    if (visible == m_isSidebarVisible)
        return;
    m_isSidebarVisible = visible;
    const QString help = visible ? QStringLiteral("Hide sidebar") : QStringLiteral("Show sidebar");
    m_toggleSidebar->setText(help);
    m_toggleSidebar->setToolTip(help);

    // Reversing mid-animation starts from the current value. Hiding at 0.6 through a show animates
    // from 0.6 to 0.0, with no jump.
    const double from = m_sidebarAnimation->state() == QAbstractAnimation::Running
                            ? m_sidebarAnimation->currentValue().toDouble()
                            : (visible ? 0.0 : 1.0);
    m_sidebarAnimation->stop();
    m_sidebar->graphicsEffect()->setEnabled(true);
    // The sidebar is made visible even when hiding, so the fade-out can be seen. The final hide
    // happens in the finished handler.
    m_sidebar->setVisible(true);
    m_sidebar->setSelection(m_selection);
    m_sidebarAnimation->setStartValue(from);
    m_sidebarAnimation->setEndValue(visible ? 1.0 : 0.0);
    m_sidebarAnimation->start();
}

QWidget* RootView::sectionView(AppSection section) const {
    return m_views.at(section);
}

// Inserting at the old view's index keeps the stack in section order. deleteLater waits for the
// event loop before destroying the old view.
void RootView::setSectionView(AppSection section, QWidget* view) {
    QWidget* old = m_views.at(section);
    const int index = m_stack->indexOf(old);
    m_stack->insertWidget(index, view);
    m_stack->removeWidget(old);
    old->deleteLater();
    m_views[section] = view;
    // The new view shows at once only when its section is the one selected.
    if (section == m_selection)
        m_stack->setCurrentWidget(view);
}

void RootView::setOnboardingPresenter(OnboardingPresenter presenter) {
    m_onboardingPresenter = std::move(presenter);
    // A presenter set after the first show can open the sheet straight away.
    updateOnboardingPresentation();
}

void RootView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show goes on to present onboarding. Later shows just pass through.
    if (m_wasShown)
        return;
    m_wasShown = true;
    // The sheet needs a window on screen to attach to.
    QTimer::singleShot(0, this, [this] {
        m_canPresentOnboarding = true;
        updateOnboardingPresentation();
    });
}

void RootView::updateOnboardingPresentation() {
    // Nothing opens before the first show, after completion, while a sheet is open, or without a
    // presenter. A presenter may also return null.
    if (!m_canPresentOnboarding || m_model.hasCompletedOnboarding() || m_onboardingSheet ||
        !m_onboardingPresenter)
        return;
    QDialog* sheet = m_onboardingPresenter(this);
    if (!sheet)
        return;
    m_onboardingSheet = sheet;
    connect(sheet, &QDialog::finished, this, &RootView::onboardingDismissed);
    // WindowModal blocks only this window. open() returns at once, and the outcome comes through
    // finished.
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
}

void RootView::onboardingDismissed() {
    // This is cleared first, so nothing opens again even before the model records completion.
    m_canPresentOnboarding = false;
    // This runs from the sheet's own finished signal, so it is deleted later, not at once.
    if (m_onboardingSheet)
        m_onboardingSheet->deleteLater();
    m_onboardingSheet = nullptr;
    // Accepting and rejecting the sheet both count as completing onboarding.
    m_model.completeOnboarding();
}

}  // namespace tallowmere

/*
 * Builds the Settings screen as three panels in an adaptive grid plus a support panel below it,
 * with each control wired to a single AppModel setter or action. The model's change signals are
 * connected to three show methods, which copy the model's values back into the controls with the
 * controls' own signals blocked, so a value written by the screen or by anything else ends up
 * displayed the same way. The panels must be built before the first show calls, because those
 * methods dereference the control pointers that the panel builders fill in.
 */
#include "ui/screens/SettingsView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/AppModel.h"
#include "ui/components/AdaptiveGridLayout.h"
#include "ui/components/TMButton.h"
#include "ui/components/TMHeader.h"
#include "ui/components/TMPanel.h"
#include "ui/screens/PanelParts.h"
#include "ui/theme/TMTheme.h"

namespace tallowmere {
namespace {

// Titles and body text share one look across the panels; each helper returns an unparented widget
// that becomes owned by the panel or layout it is added to.
QLabel* panelTitle(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("panelTitle"));
    TMTheme::styleLabel(label, TextStyle::title3, ThemeColor::label);
    return label;
}

// Word wrap lets the long explanations follow the panel's width instead of widening it.
QLabel* bodyText(const QString& text, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    TMTheme::styleLabel(label, TextStyle::body, ThemeColor::secondaryLabel);
    label->setWordWrap(true);
    return label;
}

QCheckBox* toggle(const QString& text, const char* name) {
    auto* box = new QCheckBox(text);
    box->setObjectName(QLatin1String(name));
    return box;
}

// The fixed 28 by 24 size keeps both step buttons identical whatever sign they show.
QToolButton* stepButton(const QString& text, const char* name) {
    auto* button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setFixedSize(28, 24);
    return button;
}

// Every panel uses 18 as its constructor argument and 12 between its rows, so the grid's panels
// line up.
TMPanel* panel(const char* name) {
    auto* result = new TMPanel(18);
    result->setObjectName(QLatin1String(name));
    result->contentLayout()->setSpacing(12);
    return result;
}

}  // namespace

// Controls are created inside the make*Panel calls, and the connections and show calls come
// afterwards, so each show call finds its widgets already in place.
SettingsView::SettingsView(AppModel& model, QWidget* parent) : TMScreen(parent), m_model(model) {
    setObjectName(QStringLiteral("settingsView"));
    addWidget(new TMHeader(QStringLiteral("Preferences"), QStringLiteral("Settings"),
                           QStringLiteral("Local reminders, privacy controls, advanced test mode, "
                                          "and support exports.")));
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("settingsGrid"));
    // The minimum panel width and the spacing are passed to the grid, which is given `grid` as its
    // widget; the support panel is added to the screen directly, below the grid rather than inside
    // it.
    auto* columns = new AdaptiveGridLayout(kMinimumPanelWidth, kPanelSpacing, kPanelSpacing, grid);
    columns->addWidget(makeRemindersPanel());
    columns->addWidget(makePrivacyPanel());
    columns->addWidget(makeTestModePanel());
    addWidget(grid);
    addWidget(makeSupportPanel());

    // Each of the three reminder switches, including start at login, refreshes all three through
    // showReminders, since that method sets every one of them.
    connect(&m_model, &AppModel::localReminderBackupCompletedChanged, this,
            &SettingsView::showReminders);
    connect(&m_model, &AppModel::localReminderDriveMissingChanged, this,
            &SettingsView::showReminders);
    connect(&m_model, &AppModel::startsAtLoginChanged, this, &SettingsView::showReminders);
    connect(&m_model, &AppModel::backupStaleReminderDaysChanged, this,
            &SettingsView::showStaleDays);
    connect(&m_model, &AppModel::allowLocalBackupTestDestinationChanged, this,
            &SettingsView::showTestMode);
    // The first display comes from the model's current values; until these calls run, the boxes
    // and the label show nothing from the model.
    showReminders();
    showStaleDays();
    showTestMode();
}

QWidget* SettingsView::makeRemindersPanel() {
    TMPanel* reminders = panel("remindersPanel");
    reminders->addWidget(panelTitle(QStringLiteral("Local reminders")));
    reminders->addWidget(bodyText(
        QStringLiteral("Tallowmere sends these reminders as desktop notifications: when a copy "
                       "completes, at most once a day when the last completed copy is older than "
                       "the days below, and once when the backup drive has been missing that long. "
                       "Starting at login lets them arrive while the window is closed."),
        "remindersText"));
    m_backupCompleted =
        toggle(QStringLiteral("Backup completed reminder"), "backupCompletedToggle");
    m_driveMissing = toggle(QStringLiteral("Backup drive missing reminder"), "driveMissingToggle");
    // A click goes straight to the model; the box is only updated again when the model's change
    // signal runs showReminders.
    connect(m_backupCompleted, &QCheckBox::toggled, this,
            [this](bool on) { m_model.setLocalReminderBackupCompleted(on); });
    connect(m_driveMissing, &QCheckBox::toggled, this,
            [this](bool on) { m_model.setLocalReminderDriveMissing(on); });
    reminders->addWidget(m_backupCompleted);
    reminders->addWidget(m_driveMissing);

    auto* stepper = new QHBoxLayout;
    stepper->setSpacing(4);
    m_staleDays = new QLabel;
    m_staleDays->setObjectName(QStringLiteral("staleDaysLabel"));
    m_staleDaysDown = stepButton(QStringLiteral("\u2212"), "staleDaysDown");
    m_staleDaysUp = stepButton(QStringLiteral("+"), "staleDaysUp");
    // The signs alone say nothing to a screen reader.
    for (QToolButton* step : {m_staleDaysDown, m_staleDaysUp}) {
        // Each tooltip is chosen by comparing the button pointer with the down button, and the
        // accessible name is copied from that tooltip.
        step->setToolTip(step == m_staleDaysDown ? QStringLiteral("Fewer days")
                                                 : QStringLiteral("More days"));
        step->setAccessibleName(step->toolTip());
    }
    // A stored value outside the range (written by another tool) comes back into it on
    // the first step.
    connect(m_staleDaysDown, &QToolButton::clicked, this, [this] {
        // Worked example: a stored 45 gives min(44, 30), which is 30 on the first click; the up
        // button is already disabled by showStaleDays at that value.
        m_model.setBackupStaleReminderDays(
            std::min(m_model.backupStaleReminderDays() - 1, kMaximumStaleDays));
    });
    connect(m_staleDaysUp, &QToolButton::clicked, this, [this] {
        // Worked example: a stored 0 gives max(1, 1), which is 1; at 1 the down button is
        // disabled, so the value cannot step below the minimum from here.
        m_model.setBackupStaleReminderDays(
            std::max(m_model.backupStaleReminderDays() + 1, kMinimumStaleDays));
    });
    // Only the label is given stretch, so the two step buttons sit together at the right edge.
    stepper->addWidget(m_staleDays, 1);
    stepper->addWidget(m_staleDaysDown);
    stepper->addWidget(m_staleDaysUp);
    reminders->contentLayout()->addLayout(stepper);

    m_startAtLogin =
        toggle(QStringLiteral("Start Tallowmere when you log in"), "startAtLoginToggle");
    // A refused change leaves the model's value as it was; showing it puts the box back.
    connect(m_startAtLogin, &QCheckBox::toggled, this, [this](bool on) {
        m_model.setStartAtLogin(on);
        showReminders();
    });
    reminders->addWidget(m_startAtLogin);
    // The trailing stretch pushes the rows to the top when a neighbouring panel in the grid row is
    // taller.
    reminders->contentLayout()->addStretch(1);
    return reminders;
}

QWidget* SettingsView::makePrivacyPanel() {
    TMPanel* privacy = panel("privacyPanel");
    privacy->addWidget(panelTitle(QStringLiteral("Privacy")));
    privacy->addWidget(bodyText(
        QStringLiteral("Tallowmere does not upload photos, files, filenames, folder paths, scan "
                       "results, manifests, checksums, or reports unless a future explicit opt-in "
                       "adds more diagnostics."),
        "privacyText"));
    auto* reset = new TMButton(QStringLiteral("Show onboarding on next launch"), {},
                               TMButton::Kind::bordered);
    reset->setObjectName(QStringLiteral("resetOnboardingButton"));
    // The button only calls the model; this screen shows no state for the reset.
    connect(reset, &QPushButton::clicked, this, [this] { m_model.resetOnboarding(); });
    privacy->contentLayout()->addLayout(buttonRow({reset}));
    privacy->contentLayout()->addStretch(1);
    return privacy;
}

QWidget* SettingsView::makeTestModePanel() {
    TMPanel* testMode = panel("testModePanel");
    testMode->addWidget(panelTitle(QStringLiteral("Advanced / Test Mode")));
    m_allowLocalTest =
        toggle(QStringLiteral("Allow local test backup destinations"), "allowLocalTestToggle");
    connect(m_allowLocalTest, &QCheckBox::toggled, this,
            [this](bool on) { m_model.setAllowLocalBackupTestDestination(on); });
    testMode->addWidget(m_allowLocalTest);
    m_testModeText = bodyText(
        QStringLiteral("Keep this off for real backups. When enabled, Tallowmere may copy to an "
                       "internal folder for local testing only."),
        "testModeText");
    testMode->addWidget(m_testModeText);
    testMode->contentLayout()->addStretch(1);
    return testMode;
}

QWidget* SettingsView::makeSupportPanel() {
    TMPanel* support = panel("supportPanel");
    support->addWidget(panelTitle(QStringLiteral("Support and updates")));
    support->addWidget(
        bodyText(QStringLiteral("Support diagnostics are privacy-safe by default and omit local "
                                "paths, Photos metadata, manifests, checksums, reports, files, and "
                                "photos."),
                 "supportText"));
    // The support buttons call their model actions directly, with no state shown here; this panel
    // keeps no member pointers.
    auto* updates = new TMButton(QStringLiteral("Check for Updates"), "arrow.down.circle",
                                 TMButton::Kind::bordered);
    updates->setObjectName(QStringLiteral("checkForUpdatesButton"));
    auto* contact = new TMButton(QStringLiteral("Contact Support"), "questionmark.circle",
                                 TMButton::Kind::bordered);
    contact->setObjectName(QStringLiteral("contactSupportButton"));
    auto* diagnostics = new TMButton(QStringLiteral("Export Diagnostics"), "square.and.arrow.down",
                                     TMButton::Kind::bordered);
    diagnostics->setObjectName(QStringLiteral("exportDiagnosticsButton"));
    connect(updates, &QPushButton::clicked, this, [this] { m_model.checkForUpdates(); });
    connect(contact, &QPushButton::clicked, this, [this] { m_model.openSupportPage(); });
    connect(diagnostics, &QPushButton::clicked, this,
            [this] { m_model.exportSupportDiagnostics(); });
    support->contentLayout()->addLayout(buttonRow({updates, contact, diagnostics}));
    return support;
}

// Blocking the signals stops setChecked from emitting toggled and sending the same value back to
// the model's setters; the blockers release when the method returns.
void SettingsView::showReminders() {
    const QSignalBlocker blockCompleted(m_backupCompleted);
    const QSignalBlocker blockMissing(m_driveMissing);
    const QSignalBlocker blockLogin(m_startAtLogin);
    m_backupCompleted->setChecked(m_model.localReminderBackupCompleted());
    m_driveMissing->setChecked(m_model.localReminderDriveMissing());
    m_startAtLogin->setChecked(m_model.startsAtLogin());
}

// The buttons are enabled from the same bounds the click handlers clamp to: at 1 only up works, at
// 30 only down, and a value outside 1 to 30 leaves only the button that brings it back into range
// enabled.
void SettingsView::showStaleDays() {
    const int days = m_model.backupStaleReminderDays();
    m_staleDays->setText(QStringLiteral("Backup stale after %1 days").arg(days));
    m_staleDaysDown->setEnabled(days > kMinimumStaleDays);
    m_staleDaysUp->setEnabled(days < kMaximumStaleDays);
}

void SettingsView::showTestMode() {
    const bool allowed = m_model.allowLocalBackupTestDestination();
    {
        const QSignalBlocker block(m_allowLocalTest);
        m_allowLocalTest->setChecked(allowed);
    }
    // The explanation turns amber while local test destinations are allowed, so the switch and its
    // warning change together.
    TMTheme::styleLabel(m_testModeText, TextStyle::body,
                        allowed ? ThemeColor::amber : ThemeColor::secondaryLabel);
}

}  // namespace tallowmere

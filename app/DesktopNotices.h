#pragma once

#include <QObject>
#include <QTimer>
#include <optional>

#include "core/dashboard/AppSection.h"
#include "core/platform/Uuid.h"
#include "core/secondcopy/BackupJobSnapshot.h"
#include "persistence/SettingsRepository.h"

namespace tallowmere {

class AppModel;
class Notifier;

// What Tallowmere tells the user through the desktop's notifications while it runs, each
// following the user's reminder settings:
//   - "Backup completed", when a copy run completes (setting: backup completed reminder);
//   - "Backup stale", at most once a day, while the last completed copy is older than the
//     "backup stale after" days, with an action that opens the Backup Destination screen;
//   - "Backup drive missing", once for each absence of the selected drive that has lasted
//     longer than those days, counted from when Tallowmere first found it missing
//     (setting: backup drive missing reminder);
//   - "Your backup drive is connected", when the selected drive comes back while the last
//     completed copy is stale, with the action "Start Copy";
//   - once ever, that closing the window leaves Tallowmere running in the tray.
// What must not repeat is remembered in the settings table, so a restart sends nothing
// again. Time comes from the model's clock.
//
// Main thread only; `model` and `notifier` must outlive the object.
class DesktopNotices : public QObject {
    Q_OBJECT
public:
    static constexpr int kCheckIntervalMilliseconds = 60 * 60 * 1000;
    static constexpr double kReminderIntervalSeconds = 86'400;
    static constexpr const char* kStartCopyAction = "start-copy";
    static constexpr const char* kOpenBackupDestinationAction = "open-backup-destination";

    DesktopNotices(AppModel& model, Notifier& notifier, QObject* parent = nullptr);

    // Looks at the time-based reminders (stale copy, missing drive) now. Also runs once the
    // model's start-up check of the destination is through, every hour, and whenever the
    // destination or a reminder setting changes.
    void checkReminders();

    // The main window was closed and the tray keeps Tallowmere running.
    void windowClosedToTray();

Q_SIGNALS:
    // A notification's action asks for this screen of the main window.
    void sectionRequested(AppSection section);

private:
    void copyRunFinished(const BackupJobSnapshot& job);
    void destinationChanged();
    // Remembers when the selected drive was first found missing, and forgets it once the
    // drive is there again.
    void trackAbsence();
    void checkStaleCopy();
    void checkMissingDrive();
    void actionInvoked(const QString& key);
    // The last completed copy's age in whole days when it is older than the setting.
    std::optional<long long> staleCopyAge() const;
    // Settings reads and writes that fail are treated as "nothing remembered" and "not
    // remembered": a reminder may then come again, never crash anything.
    std::optional<std::string> remembered(const char* key) const;
    void remember(const char* key, const std::string& value);
    void forget(const char* key);

    AppModel& m_model;
    Notifier& m_notifier;
    SettingsRepository m_settings;
    QTimer m_checks;
    // The destination as last seen, to tell its arrival from a new selection.
    std::optional<Uuid> m_destinationID;
    bool m_destinationUsable = false;
};

}  // namespace tallowmere

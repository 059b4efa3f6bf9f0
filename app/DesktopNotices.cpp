/*
 * Sends desktop notifications in response to the model. These are: a notice when a copy run
 * completes, a stale-copy reminder limited to one a day, one missing-drive reminder per absence, a
 * drive-connected notice and a one-time tray notice. The constructor records the current
 * destination as a baseline and connects model signals. The hourly timer only starts once the
 * model's start-up destination check has finished. checkReminders does nothing while the timer is
 * inactive, so signals arriving earlier send nothing. Whatever must not repeat is kept in the
 * settings table through remembered, remember and forget. Notification actions come back through
 * actionInvoked and become sectionRequested.
 */
#include "app/DesktopNotices.h"

#include <charconv>

#include "app/AppModel.h"
#include "app/Notifier.h"
#include "app/SettingsKeys.h"
#include "core/dashboard/SecondCopyFinding.h"

namespace tallowmere {
namespace {

bool isUsable(const std::optional<BackupDestination>& destination) {
    // Only a connected or low-storage destination counts as usable; missing and every other status
    // do not.
    return destination && (destination->status == BackupDestinationStatus::connected ||
                           destination->status == BackupDestinationStatus::lowStorage);
}

// Whole days from `earlier` to `now`, never below 0.
long long wholeDaysBetween(Date earlier, Date now) {
    const double seconds = now.secondsSince(earlier);
    // Partial days are dropped: 200000 seconds gives 2, and a now before earlier gives 0.
    return seconds <= 0 ? 0 : static_cast<long long>(seconds / 86'400);
}

// "1 day", "12 days".
QString days(const Formatting& formatting, long long count) {
    return QString::fromStdString(formatting.count(count)) +
           (count == 1 ? QStringLiteral(" day") : QStringLiteral(" days"));
}

std::optional<double> secondsFrom(const std::optional<std::string>& text) {
    if (!text)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The whole text must be a number: "12x" stops parsing early and gives no value rather than
    // 12.
    if (error != std::errc() || end != text->data() + text->size())
        return std::nullopt;
    return value;
}

}  // namespace

DesktopNotices::DesktopNotices(AppModel& model, Notifier& notifier, QObject* parent)
    : QObject(parent),
      m_model(model),
      m_notifier(notifier),
      m_settings(model.database()->queue(), model.clock()) {
    setObjectName(QStringLiteral("desktopNotices"));
    const auto& destination = m_model.backupDestination();
    if (destination)
        m_destinationID = destination->id;
    // This baseline lets destinationChanged tell a returning drive from a newly chosen one.
    m_destinationUsable = isUsable(destination);

    connect(&m_notifier, &Notifier::actionInvoked, this, &DesktopNotices::actionInvoked);
    connect(&m_model, &AppModel::copyRunFinished, this, &DesktopNotices::copyRunFinished);
    connect(&m_model, &AppModel::backupDestinationChanged, this,
            &DesktopNotices::destinationChanged);
    connect(&m_model, &AppModel::localReminderDriveMissingChanged, this,
            &DesktopNotices::checkReminders);
    connect(&m_model, &AppModel::backupStaleReminderDaysChanged, this,
            &DesktopNotices::checkReminders);
    m_checks.setInterval(kCheckIntervalMilliseconds);
    connect(&m_checks, &QTimer::timeout, this, &DesktopNotices::checkReminders);
    // Until the start-up check is through, the destination is what the last run saw.
    QFuture<void> startupCheck = m_model.startupDestinationCheck();
    startupCheck.then(this, [this] {
        m_checks.start();
        // trackAbsence runs here because destinationChanged skips it until the timer is active.
        trackAbsence();
        checkReminders();
    });
}

void DesktopNotices::checkReminders() {
    if (!m_checks.isActive())
        return;
    checkStaleCopy();
    checkMissingDrive();
}

void DesktopNotices::windowClosedToTray() {
    // The marker is written only after notify. If that settings write fails, the notice may appear
    // again next time.
    if (remembered(SettingsKeys::kTrayNoticeShown) == "true")
        return;
    m_notifier.notify({
        .summary = QStringLiteral("Tallowmere is still running"),
        .body = QStringLiteral("Closing the window leaves Tallowmere in the system tray, so that "
                               "its reminders can reach you. Use its icon to open the window "
                               "again or to quit."),
        .actions = {},
    });
    remember(SettingsKeys::kTrayNoticeShown, "true");
}

void DesktopNotices::copyRunFinished(const BackupJobSnapshot& job) {
    const bool completed = job.status == BackupJobStatus::completed ||
                           job.status == BackupJobStatus::completedWithSkipped;
    // Runs that ended any other way send nothing, and no run sends anything while the setting is
    // off.
    if (!completed || !m_model.localReminderBackupCompleted())
        return;
    m_notifier.notify({
        .summary = QStringLiteral("Backup completed"),
        .body = QString::fromStdString(job.message),
        .actions = {},
    });
}

void DesktopNotices::destinationChanged() {
    const auto& destination = m_model.backupDestination();
    const bool usable = isUsable(destination);
    // The same destination becoming usable is its drive arriving; a newly chosen one is not.
    const bool arrived =
        usable && !m_destinationUsable && destination && m_destinationID == destination->id;
    m_destinationID = destination ? std::optional(destination->id) : std::nullopt;
    m_destinationUsable = usable;
    if (m_checks.isActive())
        trackAbsence();
    // arrived needs the same ID going from unusable to usable. A destination that was missing and
    // is now connected arrived; a newly selected connected destination did not.
    if (arrived && !m_model.isBackupRunning()) {
        if (const auto age = staleCopyAge()) {
            m_notifier.notify({
                .summary = QStringLiteral("Your backup drive is connected"),
                .body = QStringLiteral("The last completed copy is %1 old. Start a copy to bring "
                                       "your second copy up to date.")
                            .arg(days(m_model.formatting(), *age)),
                .actions = {{QLatin1String(kStartCopyAction), QStringLiteral("Start Copy")}},
            });
            // It says what the day's stale reminder would.
            remember(SettingsKeys::kLastStaleReminderAt,
                     std::to_string(m_model.now().secondsSince1970()));
        }
    }
    // The arrival notice was just recorded as the last stale reminder, so this check sends no
    // second stale notice within the reminder interval.
    checkReminders();
}

void DesktopNotices::checkStaleCopy() {
    // No stale reminder goes out while a backup runs, and nothing is recorded, so the next check
    // after the run can send it.
    if (m_model.isBackupRunning())
        return;
    const auto age = staleCopyAge();
    if (!age)
        return;
    const Date now = m_model.now();
    if (const auto last = secondsFrom(remembered(SettingsKeys::kLastStaleReminderAt))) {
        // A reminder "sent" in the future means the clock was set back: it no longer counts.
        const double since = now.secondsSince(Date(*last));
        // Example: a reminder recorded 3600 seconds ago blocks this one; one recorded 90000
        // seconds ago does not.
        if (since >= 0 && since < kReminderIntervalSeconds)
            return;
    }
    m_notifier.notify({
        .summary = QStringLiteral("Backup stale"),
        .body = QStringLiteral("The last completed copy is %1 old. Open Backup Destination to "
                               "bring your second copy up to date.")
                    .arg(days(m_model.formatting(), *age)),
        .actions = {{QLatin1String(kOpenBackupDestinationAction),
                     QStringLiteral("Open Backup Destination")}},
    });
    remember(SettingsKeys::kLastStaleReminderAt, std::to_string(now.secondsSince1970()));
}

void DesktopNotices::trackAbsence() {
    const auto& destination = m_model.backupDestination();
    if (!destination || isUsable(destination)) {
        // Forgetting on usability is what ends an absence, so the next absence starts a new
        // record.
        forget(SettingsKeys::kDriveMissingSince);
        return;
    }
    // Statuses that are neither usable nor missing leave any existing record untouched.
    if (destination->status != BackupDestinationStatus::missing)
        return;
    const std::string prefix = destination->id.toString() + " ";
    // The record is "<id> <seconds>". An existing record for this destination keeps its first
    // time, while one for another destination is overwritten.
    if (remembered(SettingsKeys::kDriveMissingSince).value_or("").starts_with(prefix))
        return;
    remember(SettingsKeys::kDriveMissingSince,
             prefix + std::to_string(m_model.now().secondsSince1970()));
}

void DesktopNotices::checkMissingDrive() {
    const auto& destination = m_model.backupDestination();
    if (!m_model.localReminderDriveMissing() || !destination ||
        destination->status != BackupDestinationStatus::missing)
        return;
    const auto absence = remembered(SettingsKeys::kDriveMissingSince);
    const std::string prefix = destination->id.toString() + " ";
    if (!absence || !absence->starts_with(prefix))
        return;
    const auto since = secondsFrom(absence->substr(prefix.size()));
    const Date now = m_model.now();
    // Only an absence longer than the stale window, set in days, is reported.
    if (!since || !SecondCopyFinding::isOlderThanStaleWindow(
                      Date(*since), m_model.backupStaleReminderDays(), now))
        return;
    // One reminder for each absence: the drive being there again ends it.
    if (remembered(SettingsKeys::kDriveMissingReminderSentFor) == absence)
        return;
    // The sent marker holds the whole record, ID and start time, so a later absence with a new
    // start time is reported again.
    m_notifier.notify({
        .summary = QStringLiteral("Backup drive missing"),
        .body = QStringLiteral("Tallowmere has not seen your backup drive for %1. Connect it to "
                               "keep your second copy up to date.")
                    .arg(days(m_model.formatting(), wholeDaysBetween(Date(*since), now))),
        .actions = {},
    });
    remember(SettingsKeys::kDriveMissingReminderSentFor, *absence);
}

void DesktopNotices::actionInvoked(const QString& key) {
    if (key == QLatin1String(kStartCopyAction)) {
        // Start Copy begins preparing a copy and also opens the Backup Destination screen; unknown
        // keys are ignored.
        m_model.startCopyPreparingIfNeeded();
        Q_EMIT sectionRequested(AppSection::backupDestination);
    } else if (key == QLatin1String(kOpenBackupDestinationAction)) {
        Q_EMIT sectionRequested(AppSection::backupDestination);
    }
}

std::optional<long long> DesktopNotices::staleCopyAge() const {
    const auto& lastCopy = m_model.dashboardSnapshot().lastBackupAt;
    const Date now = m_model.now();
    // Without any completed copy there is no age, and so no stale reminder.
    if (!lastCopy || !SecondCopyFinding::isOlderThanStaleWindow(
                         *lastCopy, m_model.backupStaleReminderDays(), now))
        return std::nullopt;
    return wholeDaysBetween(*lastCopy, now);
}

std::optional<std::string> DesktopNotices::remembered(const char* key) const {
    try {
        return m_settings.string(key);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void DesktopNotices::remember(const char* key, const std::string& value) {
    try {
        m_settings.setString(value, key);
    } catch (const std::exception&) {
    }
}

void DesktopNotices::forget(const char* key) {
    // The settings table keeps one row per key; an empty value is no record.
    if (remembered(key).value_or("").empty())
        return;
    remember(key, "");
}

}  // namespace tallowmere

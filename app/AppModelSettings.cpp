/*
 * Setters for user preferences. Each one first publishes the new value on the model with its
 * change signal, then saves it through the settings repository. A thrown save error becomes a
 * status message instead of escaping. Because publishing comes first, a failed save leaves the new
 * value shown for this session while storage keeps the old one. The stale-window setter also
 * reloads from the store after a successful save. The test-destination setter records an activity
 * event. Start-at-login writes the autostart entry first and publishes only after that write
 * succeeds.
 */
#include "app/AppModel.h"
#include "app/SettingsKeys.h"
#include "app/StaleReminderDays.h"

namespace tallowmere {
namespace {

constexpr const char* kOnboardingFailure = "Tallowmere could not save onboarding state.";
constexpr const char* kReminderFailure = "Tallowmere could not save local reminder settings.";

}  // namespace

void AppModel::completeOnboarding() {
    publish(m_hasCompletedOnboarding, true, &AppModel::hasCompletedOnboardingChanged);
    try {
        m_settingsRepository->setBool(true, SettingsKeys::kHasCompletedOnboarding);
    } catch (const std::exception&) {
        setStatusMessage(kOnboardingFailure);
    }
}

void AppModel::resetOnboarding() {
    publish(m_hasCompletedOnboarding, false, &AppModel::hasCompletedOnboardingChanged);
    try {
        m_settingsRepository->setBool(false, SettingsKeys::kHasCompletedOnboarding);
    } catch (const std::exception&) {
        setStatusMessage(kOnboardingFailure);
    }
}

void AppModel::setLocalReminderBackupCompleted(bool enabled) {
    publish(m_localReminderBackupCompleted, enabled,
            &AppModel::localReminderBackupCompletedChanged);
    try {
        m_settingsRepository->setBool(enabled, SettingsKeys::kLocalReminderBackupCompleted);
    } catch (const std::exception&) {
        setStatusMessage(kReminderFailure);
    }
}

void AppModel::setLocalReminderDriveMissing(bool enabled) {
    publish(m_localReminderDriveMissing, enabled, &AppModel::localReminderDriveMissingChanged);
    try {
        m_settingsRepository->setBool(enabled, SettingsKeys::kLocalReminderDriveMissing);
    } catch (const std::exception&) {
        setStatusMessage(kReminderFailure);
    }
}

void AppModel::setBackupStaleReminderDays(int days) {
    // The clamped value, not the raw argument, is both published and stored as text, so the shown
    // and saved numbers agree.
    const int clamped = StaleReminderDays::clamped(days);
    publish(m_backupStaleReminderDays, clamped, &AppModel::backupStaleReminderDaysChanged);
    try {
        m_settingsRepository->setString(std::to_string(clamped),
                                        SettingsKeys::kBackupStaleReminderDays);
    } catch (const std::exception&) {
        setStatusMessage("Tallowmere could not save backup reminder settings.");
        // Returning here skips the reload, so the store is not re-read for a window that was never
        // saved.
        return;
    }
    // The window decides whether the second copy counts as stale.
    refreshFromStore();
}

void AppModel::setAllowLocalBackupTestDestination(bool allowed) {
    publish(m_allowLocalBackupTestDestination, allowed,
            &AppModel::allowLocalBackupTestDestinationChanged);
    try {
        m_settingsRepository->setBool(allowed, SettingsKeys::kAllowLocalBackupTestDestination);
    } catch (const std::exception&) {
        setStatusMessage("Tallowmere could not save backup destination settings.");
        return;
    }
    if (allowed) {
        // The status message has to be set before recordEvent, because the event's detail is read
        // from m_statusMessage.
        setStatusMessage(
            "Local test destinations are enabled for backup copying. Use an external drive for a "
            "real second copy.");
        recordEvent(ActivityEventKind::destination, "Local test destination mode enabled",
                    m_statusMessage, SafetyState::needsAttention, AppSection::settings);
    } else {
        setStatusMessage("Local test destinations are disabled.");
        recordEvent(ActivityEventKind::destination, "Local test destination mode disabled",
                    m_statusMessage, SafetyState::protected_, AppSection::settings);
    }
}

void AppModel::setStartAtLogin(bool enabled) {
    const auto& entry = m_environment.autostart;
    // A missing autostart entry counts as a failed write. Short-circuiting means enable or disable
    // is only called when the entry exists.
    const bool written = entry && (enabled ? entry->enable() : entry->disable());
    if (!written) {
        setStatusMessage("Tallowmere could not change whether it starts when you log in.");
        return;
    }
    // Unlike the other setters, nothing is published unless the entry was actually changed, so the
    // shown value follows the file on disk.
    publish(m_startsAtLogin, enabled, &AppModel::startsAtLoginChanged);
}

}  // namespace tallowmere

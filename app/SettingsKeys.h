#pragma once

// The keys of the user's choices in the settings table.
namespace tallowmere::SettingsKeys {

inline constexpr const char* kHasCompletedOnboarding = "hasCompletedOnboarding";
inline constexpr const char* kLocalReminderBackupCompleted = "localReminderBackupCompleted";
inline constexpr const char* kLocalReminderDriveMissing = "localReminderDriveMissing";
inline constexpr const char* kBackupStaleReminderDays = "backupStaleReminderDays";
inline constexpr const char* kAllowLocalBackupTestDestination = "allowLocalBackupTestDestination";
inline constexpr const char* kSelectedPhotosLibraryPath = "selectedPhotosLibraryPath";

// What the reminders remember, so that none repeats sooner than it should, across runs.
// When the last stale-backup reminder was sent (seconds since 1970, decimal text).
inline constexpr const char* kLastStaleReminderAt = "lastStaleReminderAt";
// Since when the selected destination's drive has been found missing: its id and the time
// (seconds since 1970), a space between them. Absent while the drive is there.
inline constexpr const char* kDriveMissingSince = "driveMissingSince";
// The absence (a value of kDriveMissingSince) that the drive-missing reminder was sent for.
inline constexpr const char* kDriveMissingReminderSentFor = "driveMissingReminderSentFor";
// Whether the user was told once that closing the window leaves Tallowmere in the tray.
inline constexpr const char* kTrayNoticeShown = "trayNoticeShown";

}  // namespace tallowmere::SettingsKeys

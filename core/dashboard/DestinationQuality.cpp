/*
 * Reduces the selected destination, plus whether local test destinations are allowed, to one
 * DestinationQuality. The other functions derive the title, advice sentence and whether preparing
 * or copying is permitted from that value alone.
 */
#include "core/dashboard/DestinationQuality.h"

namespace tallowmere {
namespace {

// Indexed by DestinationQuality in declaration order.
constexpr std::array<std::string_view, 8> kDetails{
    "Select an external drive so your second copy is separate from this computer.",
    "Tallowmere can prepare and copy into its own folder on this destination.",
    "Useful for testing only. Use an external drive for a real second copy.",
    "Choose an external drive, or enable local test destinations in Advanced settings for "
    "testing only.",
    "Reconnect the drive or choose a new destination.",
    "Free up space or choose a larger external drive before copying.",
    "Choose the destination again so Tallowmere can access its backup folder.",
    "Refresh the destination status before preparing or copying.",
};

}  // namespace

DestinationQuality makeDestinationQuality(const std::optional<BackupDestination>& destination,
                                          bool allowLocalTestDestination) {
    // No selection and a stored status of notSelected give the same quality.
    if (!destination)
        return DestinationQuality::notSelected;
    switch (destination->status) {
        case BackupDestinationStatus::notSelected:
            return DestinationQuality::notSelected;
        case BackupDestinationStatus::connected:
            // For a connected internal disk, the setting alone decides between test-only use and
            // blocking.
            if (destination->isRemovable)
                return DestinationQuality::externalReady;
            return allowLocalTestDestination ? DestinationQuality::localTestOnly
                                             : DestinationQuality::localBlocked;
        case BackupDestinationStatus::missing:
            return DestinationQuality::missing;
        case BackupDestinationStatus::lowStorage:
            return DestinationQuality::lowSpace;
        case BackupDestinationStatus::permissionIssue:
            return DestinationQuality::permissionIssue;
        case BackupDestinationStatus::unknown:
            return DestinationQuality::unknown;
    }
    // Reached only when the status holds a value outside the listed cases.
    return DestinationQuality::unknown;
}

std::string_view title(DestinationQuality quality) {
    return displayName(quality);
}

std::string_view detail(DestinationQuality quality) {
    // kDetails has eight entries, matched by position to the DestinationQuality cases.
    return kDetails[caseIndex(quality)];
}

bool requiresUserAction(DestinationQuality quality) {
    // localTestOnly still counts as needing action, even though it may prepare and copy.
    return quality != DestinationQuality::externalReady;
}

bool canPrepare(DestinationQuality quality) {
    return quality == DestinationQuality::externalReady ||
           quality == DestinationQuality::localTestOnly;
}

bool canCopy(DestinationQuality quality) {
    // Copying is allowed in exactly the cases where preparing is.
    return canPrepare(quality);
}

}  // namespace tallowmere

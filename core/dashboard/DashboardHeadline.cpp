/*
 * Maps an overall safety state to the dashboard's icon, colour and headline through a fixed table,
 * and picks the sentence about where backups are kept from the selected destination.
 */
#include "core/dashboard/DashboardHeadline.h"

namespace tallowmere {
namespace {

// One table entry; the headline's title comes from displayName() rather than from the row.
struct Row {
    std::string_view symbol;
    ColorRole color;
    std::string_view headline;
};

// Indexed by SafetyState in declaration order.
constexpr std::array<Row, 6> kRows{{
    {"checkmark.shield.fill", ColorRole::success, "Your checked areas look protected."},
    {"exclamationmark.triangle.fill", ColorRole::amber, "A few safety steps need attention."},
    {"icloud.fill", ColorRole::danger, "Some files may only be in iCloud."},
    {"arrow.triangle.2.circlepath.circle.fill", ColorRole::danger,
     "Some items may be stuck syncing."},
    {"clock.badge.exclamationmark.fill", ColorRole::danger, "Your second copy needs attention."},
    {"questionmark.circle.fill", ColorRole::secondaryLabel,
     "Create your first local safety baseline."},
}};

}  // namespace

DashboardHeadline DashboardHeadline::make(SafetyState overallState) {
    // The table has six rows, so every SafetyState case needs a row in the matching position.
    const Row& row = kRows[caseIndex(overallState)];
    return {displayName(overallState), row.symbol, row.color, row.headline};
}

std::string_view DashboardHeadline::destinationSentence(
    const std::optional<BackupDestination>& selectedDestination) {
    // Only a selected, non-removable destination gets the warning; no selection and a removable
    // drive both get the local-storage sentence.
    if (selectedDestination && !selectedDestination->isRemovable) {
        return "Your selected destination appears to be on the internal disk. Use an external "
               "drive for a real second copy.";
    }
    return "Tallowmere keeps scans, reports, and backup manifests local to this computer.";
}

}  // namespace tallowmere

/*
 * Holds the fixed content of the onboarding flow. It supplies a short name for each step, used in
 * the progress text, and builds the full step records on demand: title, subtitle, symbol, bullet
 * points and primary button. The two lists are matched by index and have five entries each, so
 * they must keep the same order and count. Only the two scan steps carry a primaryAction, and its
 * handler comes from the caller's OnboardingHandlers. The other steps leave the action empty, so
 * their primary button just advances.
 */
#include "ui/onboarding/OnboardingSteps.h"

namespace tallowmere {

const std::vector<std::string>& onboardingStepNames() {
    // A function-local static is built on the first call and returned by reference, so callers can
    // hold the reference for the rest of the program.
    static const std::vector<std::string> names{"Privacy", "iCloud", "Photos", "Destination",
                                                "Verify"};
    return names;
}

// A new vector is built on every call. A step whose action has an empty handler behaves like a
// step with no action, because primaryPressed checks the handler before calling it.
std::vector<OnboardingStep> onboardingSteps(const OnboardingHandlers& handlers) {
    std::vector<OnboardingStep> steps;
    // With no action, the primary button moves on to the next step.
    steps.push_back({
        .title = "Tallowmere stays local first.",
        .subtitle = "Scans, reports, paths, manifests, checksums, files, and photos stay on this "
                    "computer unless you explicitly export diagnostics.",
        .systemImage = "lock.shield.fill",
        .points = {"iCloud scans read metadata only.", "Photos scans read photo metadata only.",
                   "Backup workflows never delete, move, or edit originals."},
        .primaryTitle = "Continue",
        .primaryImage = "arrow.right",
        .primaryAction = std::nullopt,
    });
    // The action's title and image repeat primaryTitle and primaryImage. The view reads the
    // button's label and symbol from the step fields, not from the action.
    steps.push_back({
        .title = "Start with iCloud Drive Safety.",
        .subtitle = "A read-only scan separates files that appear local from files that may only "
                    "exist in iCloud.",
        .systemImage = "icloud.fill",
        .points = {"No downloads are forced.", "Cloud-only files are explained before backup.",
                   "Some iCloud server-side issues remain unknowable from your computer."},
        .primaryTitle = "Run iCloud Scan",
        .primaryImage = "arrow.clockwise",
        .primaryAction =
            OnboardingAction{"Run iCloud Scan", "arrow.clockwise", handlers.runICloudScan},
    });
    steps.push_back({
        .title = "Photos Safety is optional.",
        .subtitle = "Tallowmere asks for Photos access only when you choose to scan Photos "
                    "metadata.",
        .systemImage = "photo.on.rectangle.angled",
        .points = {"No originals are exported or copied.",
                   "No iCloud Photos downloads are triggered.",
                   "Local-original status remains clearly labeled when unknown."},
        .primaryTitle = "Scan Photos",
        .primaryImage = "photo.stack",
        .primaryAction = OnboardingAction{"Scan Photos", "photo.stack", handlers.runPhotosScan},
    });
    steps.push_back({
        .title = "Choose a real second-copy destination.",
        .subtitle = "An external drive is strongly recommended. Internal folders are for "
                    "explicit local testing only.",
        .systemImage = "externaldrive.fill",
        .points = {"Tallowmere writes only inside its own Tallowmere Backup folder.",
                   "Cloud-only and uncertain files are skipped until they are local.",
                   "Existing destination conflicts are recorded, not overwritten."},
        .primaryTitle = "Continue",
        .primaryImage = "arrow.right",
        .primaryAction = std::nullopt,
    });
    steps.push_back({
        .title = "Verification proves readability.",
        .subtitle = "After copying, Tallowmere can check the second copy and run a sample "
                    "restore test into a temporary folder.",
        .systemImage = "checkmark.seal.fill",
        .points = {"Quick verification checks a sample.",
                   "Full verification checks every copied file.",
                   "Restore tests never write into original source folders."},
        .primaryTitle = "Continue",
        .primaryImage = "arrow.right",
        .primaryAction = std::nullopt,
    });
    // Returns the steps in display order; index 0 is the first step shown.
    return steps;
}

}  // namespace tallowmere

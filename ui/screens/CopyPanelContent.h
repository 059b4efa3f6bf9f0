#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/platform/Formatting.h"
#include "core/secondcopy/BackupJobSnapshot.h"
#include "core/secondcopy/BackupProgressSnapshot.h"

// What the "Backup Preparation" panel says. The published job is the one last stored by a
// finished step, so while a copy runs it still reads as prepared or paused; the running
// copy's own progress speaks for it then. Pure functions; the panel only shows the result.
namespace tallowmere::CopyPanelContent {

struct Content {
    // At the right of the heading: "Preparing", "Running", "Pausing", "Cancelling", or
    // the stored job's status.
    std::string status;
    // Below the heading.
    std::string message;
    // "Ready", "Copied", "Skipped", "Conflicts", "Failed".
    std::array<std::int64_t, 5> counts{};
    // The bar and the lines below it, shown while a step runs.
    bool showsProgress = false;
    // Bytes copied of the bytes to copy when the copy knows them, else files; a total
    // of 0 draws an indeterminate bar.
    std::int64_t barDone = 0;
    std::int64_t barTotal = 0;
    // "12 MB of 80 MB copied" while bytes are known, else empty.
    std::string bytes;
    // The file being copied, or the step's message.
    std::string detail;
    // The start button reads "Resume Copy".
    bool resumes = false;

    bool operator==(const Content&) const = default;
};

Content make(const BackupJobSnapshot& job, const BackupProgressSnapshot& progress,
             bool isBackupRunning, const Formatting& formatting);

}  // namespace tallowmere::CopyPanelContent

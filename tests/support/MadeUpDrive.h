#pragma once

#include <filesystem>
#include <optional>

#include "platform/linux/LinuxVolumes.h"

namespace tallowmere::testing {

// A made-up machine around real folders, for the tests of mounts: a USB drive whose file
// system is the device 8:17 ("sdz1", UUID ABCD-1234), mounted wherever the fixture's
// mountinfo says, beside a root file system 8:99. paths() points the Linux layer (volumes,
// bookmarks) at the fixture's files instead of the machine's.
class MadeUpDrive {
public:
    // Makes the fixture's files under `folder`, with the drive mounted nowhere.
    explicit MadeUpDrive(const std::filesystem::path& folder);

    const linux_fs::SystemPaths& paths() const { return m_paths; }

    // Rewrites the mountinfo in place, as the kernel's table changes: the root, and the
    // drive at `mountPoint` when there is one.
    void mountAt(const std::optional<std::filesystem::path>& mountPoint) const;

private:
    linux_fs::SystemPaths m_paths;
};

}  // namespace tallowmere::testing

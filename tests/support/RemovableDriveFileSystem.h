#pragma once

#include <memory>
#include <string>

#include "tests/support/ForwardingFileSystem.h"

namespace tallowmere::testing {

// Another file system (this machine's, usually), except that everything below `drive`
// sits on a removable volume named "Backup Drive", as a folder on a USB drive would.
class RemovableDriveFileSystem final : public ForwardingFileSystem {
public:
    RemovableDriveFileSystem(std::shared_ptr<FileSystem> inner, std::string drive)
        : ForwardingFileSystem(std::move(inner)), m_drive(std::move(drive)) {}

    FileResult<VolumeValues> volumeValues(const std::string& path) const override {
        if (path.rfind(m_drive, 0) == 0)
            return VolumeValues{.volumeIsRemovable = true, .volumeName = "Backup Drive"};
        return ForwardingFileSystem::volumeValues(path);
    }

private:
    const std::string m_drive;
};

}  // namespace tallowmere::testing

/*
 * Lays out a made-up drive under a test folder, as sysfs links, a by-uuid link and a mountinfo
 * table, so Linux volume code reads them through SystemPaths. The constructor builds the tree
 * once; mountAt may rewrite the table any number of times afterwards.
 */
#include "tests/support/MadeUpDrive.h"

#include <fstream>

namespace tallowmere::testing {

namespace fs = std::filesystem;

MadeUpDrive::MadeUpDrive(const fs::path& folder) {
    m_paths.mountInfo = (folder / "mountinfo").string();
    m_paths.sysDevBlock = (folder / "sys" / "dev" / "block").string();
    m_paths.diskByLabel = (folder / "by-label").string();
    m_paths.diskByUuid = (folder / "by-uuid").string();
    const fs::path partition = folder / "sys" / "devices" / "usb1" / "block" / "sdz" / "sdz1";
    fs::create_directories(partition);
    fs::create_directories(m_paths.sysDevBlock);
    // The major:minor link 8:17 leads to the partition's folder under a usb1 path.
    fs::create_symlink(partition, fs::path(m_paths.sysDevBlock) / "8:17");
    fs::create_directories(m_paths.diskByUuid);
    fs::create_symlink("../../sdz1", fs::path(m_paths.diskByUuid) / "ABCD-1234");
    mountAt(std::nullopt);
}

void MadeUpDrive::mountAt(const std::optional<fs::path>& mountPoint) const {
    // Truncating makes each call replace the whole table; the root line is always written.
    std::ofstream out(m_paths.mountInfo, std::ios::trunc);
    out << "28 1 8:99 / / rw - ext4 /dev/fakeroot rw\n";
    if (mountPoint)
        out << "90 28 8:17 / " << mountPoint->string() << " rw - ext4 /dev/sdz1 rw\n";
}

}  // namespace tallowmere::testing

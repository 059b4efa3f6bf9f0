/*
 * Works out the volume of a path: which mount holds it, which block device backs it, whether that
 * disk is removable and what its label is. The mount table text is split into fields and its octal
 * escapes decoded. The entry holding the path is then chosen, preferring one of the path's own
 * device. From that entry's source device the sysfs block folder is found, and the disk's
 * removable flag is read from it, following device-mapper slaves down. The label comes from the
 * link in the by-label folder that points at the device.
 */
#include "platform/linux/LinuxVolumes.h"

#include "platform/linux/TextHelpers.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace tallowmere::linux_fs {
namespace {

// Splits on single spaces and drops empty runs, so "a  b " gives exactly "a" and "b", never an
// empty field.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t end = line.find(' ', start);
        const std::size_t stop = end == std::string_view::npos ? line.size() : end;
        if (stop > start)
            fields.push_back(line.substr(start, stop - start));
        start = stop + 1;
    }
    return fields;
}

// Reads the whole file as bytes; none only when it cannot be opened, an empty file gives an empty
// string.
std::optional<std::string> readSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// realpath with a null buffer allocates the result, which is copied and then freed; none when any
// component fails to resolve.
std::optional<std::string> canonical(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return std::nullopt;
    std::string result(resolved);
    std::free(resolved);
    return result;
}

std::string lastComponent(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "/sys/block/sda/sda1" gives "/sys/block/sda"; a path with no slash or a single top-level slash
// ("/x") gives "/".
std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

// "/a/b" lies under "/a" and under "/", not under "/a/bc".
bool isUnder(const std::string& path, const std::string& mountPoint) {
    if (mountPoint == "/")
        return true;
    if (path.compare(0, mountPoint.size(), mountPoint) != 0)
        return false;
    return path.size() == mountPoint.size() || path[mountPoint.size()] == '/';
}

// The sysfs folder of a whole disk, given the folder of a disk or of a partition.
std::string wholeDiskFolder(const std::string& deviceFolder) {
    // A partition's sysfs folder holds a "partition" file, and its parent folder is the whole
    // disk.
    struct stat st {};
    if (::stat((deviceFolder + "/partition").c_str(), &st) == 0)
        return parentOf(deviceFolder);
    return deviceFolder;
}

// `depth` caps the recursion through slaves at eight levels. A resolved sysfs path containing
// "/usb" counts as removable before the disk's own flag is read.
bool isRemovableDisk(const std::string& deviceFolder, int depth) {
    if (depth > 8)
        return false;
    if (deviceFolder.find("/usb") != std::string::npos)
        return true;
    const std::string disk = wholeDiskFolder(deviceFolder);
    if (const auto flag = readSmallFile(disk + "/removable");
        flag && !flag->empty() && (*flag)[0] == '1') {
        return true;
    }
    // A device-mapper or RAID device (an encrypted drive, for one) is as removable as the
    // disks beneath it.
    std::error_code ec;
    // A missing "slaves" folder only sets `ec`, so the loop runs zero times. Each slave link is
    // resolved before recursing so that "/usb" can be seen in its real path.
    for (const auto& slave : std::filesystem::directory_iterator(disk + "/slaves", ec)) {
        const auto resolved = canonical(slave.path().string());
        if (resolved && isRemovableDisk(*resolved, depth + 1))
            return true;
    }
    return false;
}

}  // namespace

// Returns the name of the first link in `folder` whose target ends in `kernelName`, for example a
// link to "../../sda1" for "sda1". Unreadable entries are skipped, and an unreadable folder gives
// none.
std::optional<std::string> linkNamePointingAt(const std::string& kernelName,
                                              const std::string& folder) {
    std::error_code ec;
    for (const auto& link : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code readError;
        const auto target = std::filesystem::read_symlink(link.path(), readError);
        if (!readError && target.filename().string() == kernelName)
            return link.path().filename().string();
    }
    return std::nullopt;
}

// Only a backslash followed by three octal digits, the first of them 0 to 3 so the value fits a
// byte, is decoded: "\040" gives 4*8 = 32, a space. Any other backslash is kept as written.
std::string decodeOctalEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3' &&
            text[i + 2] >= '0' && text[i + 2] <= '7' && text[i + 3] >= '0' && text[i + 3] <= '7') {
            out.push_back(static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                                            (text[i + 3] - '0')));
            i += 3;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// "\x" followed by two hex digits becomes one byte, so "My\x20Disk" gives "My Disk"; anything else
// is copied unchanged.
std::string decodeHexEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
            hexDigit(text[i + 2]) >= 0 && hexDigit(text[i + 3]) >= 0) {
            out.push_back(static_cast<char>(hexDigit(text[i + 2]) * 16 + hexDigit(text[i + 3])));
            i += 3;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// A final line without a newline is still parsed. Lines that are too short, lack the "-" separator
// with two fields after it, or carry a malformed major:minor pair are skipped rather than failing
// the whole table.
std::vector<MountInfoEntry> parseMountInfo(std::string_view text) {
    std::vector<MountInfoEntry> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const auto fields = splitFields(text.substr(start, end - start));
        start = end + 1;

        // id parent major:minor root mount-point options [optional...] - type source options
        std::size_t separator = 6;
        while (separator < fields.size() && fields[separator] != "-") ++separator;
        // For "25 1 8:2 / /home rw shared:3 - ext4 /dev/sda2 rw" the search starts at field 6
        // ("shared:3") and stops at 7. The type is then field 8 and the source field 9.
        if (fields.size() < 6 || separator + 2 >= fields.size())
            continue;
        const std::string_view device = fields[2];
        const std::size_t colon = device.find(':');
        if (colon == std::string_view::npos)
            continue;
        MountInfoEntry entry;
        const auto majorText = device.substr(0, colon);
        const auto minorText = device.substr(colon + 1);
        // from_chars must succeed on both halves of "8:2"; a pair such as ":2" fails and the line
        // is skipped.
        if (std::from_chars(majorText.data(), majorText.data() + majorText.size(), entry.major)
                    .ec != std::errc() ||
            std::from_chars(minorText.data(), minorText.data() + minorText.size(), entry.minor)
                    .ec != std::errc()) {
            continue;
        }
        entry.root = decodeOctalEscapes(fields[3]);
        entry.mountPoint = decodeOctalEscapes(fields[4]);
        entry.fileSystemType = decodeOctalEscapes(fields[separator + 1]);
        entry.source = decodeOctalEscapes(fields[separator + 2]);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// None only when the table file cannot be opened; an empty file gives an empty list.
std::optional<std::vector<MountInfoEntry>> readMountInfo(const std::string& path) {
    const auto text = readSmallFile(path);
    if (!text)
        return std::nullopt;
    return parseMountInfo(*text);
}

// With "/" on 8:1 and "/home" on 8:2, "/home/u/x" on device 8:2 picks "/home". Between entries
// equally matched on device, the longer mount point wins, and on a tie the later entry wins, as
// the later mount lies on top.
std::optional<MountInfoEntry> mountContaining(const std::string& path, dev_t device,
                                              const std::vector<MountInfoEntry>& mounts) {
    std::optional<MountInfoEntry> best;
    bool bestMatchesDevice = false;
    for (const auto& entry : mounts) {
        if (!isUnder(path, entry.mountPoint))
            continue;
        const bool matchesDevice = entry.major == major(device) && entry.minor == minor(device);
        // The deepest mount containing the path is the one it is on; a mount of the path's
        // own device wins over one that merely contains the path (stacked mounts).
        const bool better = !best || (matchesDevice && !bestMatchesDevice) ||
                            (matchesDevice == bestMatchesDevice &&
                             entry.mountPoint.size() >= best->mountPoint.size());
        if (better) {
            best = entry;
            bestMatchesDevice = matchesDevice;
        }
    }
    return best;
}

dev_t blockDeviceOf(dev_t device, const std::optional<MountInfoEntry>& mount) {
    // A file system on a block device reports that device; others (btrfs, for one) report an
    // anonymous number, so the mount's source device is asked first.
    if (mount && mount->source.rfind("/dev/", 0) == 0) {
        struct stat source {};
        if (::stat(mount->source.c_str(), &source) == 0 && S_ISBLK(source.st_mode)) {
            return source.st_rdev;
        }
    }
    return device;
}

// Resolves the sysfs "major:minor" link and keeps its last component, such as "sda1"; none when
// the link does not resolve.
std::optional<std::string> kernelNameOf(dev_t device, const std::string& sysDevBlock) {
    const auto folder = canonical(sysDevBlock + "/" + std::to_string(major(device)) + ":" +
                                  std::to_string(minor(device)));
    if (!folder)
        return std::nullopt;
    return lastComponent(*folder);
}

// stat follows links, so the values are those of the link's target. A stat failure returns its
// errno, and every later failure only leaves values unset.
FileResult<VolumeValues> volumeValuesOf(const std::string& path, const SystemPaths& paths) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::error_code(errno, std::generic_category());
    // Mount points are compared against the resolved path. The given path is kept when it cannot
    // be resolved.
    const std::string resolved = canonical(path).value_or(path);
    std::optional<MountInfoEntry> mount;
    // Without a readable mount table, mount stays absent and the device from stat is used as is.
    if (const auto mounts = readMountInfo(paths.mountInfo))
        mount = mountContaining(resolved, st.st_dev, *mounts);
    const dev_t blockDevice = blockDeviceOf(st.st_dev, mount);

    VolumeValues values;
    values.volumeIsRemovable = false;
    const std::string sysLink = paths.sysDevBlock + "/" + std::to_string(major(blockDevice)) + ":" +
                                std::to_string(minor(blockDevice));
    std::optional<std::string> label;
    // When the device has no sysfs folder, the volume stays non-removable and has no label.
    if (const auto deviceFolder = canonical(sysLink)) {
        values.volumeIsRemovable = isRemovableDisk(*deviceFolder, 0);
        if (const auto name = linkNamePointingAt(lastComponent(*deviceFolder), paths.diskByLabel))
            label = decodeHexEscapes(*name);
    }
    // An empty or missing label falls back to the mount point's last component. The root mount
    // then leaves the name unset.
    if (label && !label->empty()) {
        values.volumeName = *label;
    } else if (mount && mount->mountPoint != "/") {
        values.volumeName = lastComponent(mount->mountPoint);
    }
    return values;
}

}  // namespace tallowmere::linux_fs

/*
 * Helpers shared by the sync clients: bounded file reading, expansion of configured folder paths
 * and conflict marking by name.
 */
#include "platform/linux/SyncClient.h"

#include <fstream>
#include <iterator>

namespace tallowmere::linux_fs {

std::optional<std::string> readSmallFile(const std::string& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text;
    char buffer[16384];
    // read() fails on the last short chunk, but gcount() still holds its bytes; checking the size
    // after each chunk stops reading a large file as soon as it passes the limit.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > limit)
            return std::nullopt;
    }
    if (in.bad())
        return std::nullopt;
    return text;
}

std::string expandedFolderPath(std::string_view path, const std::string& home) {
    std::string result;
    // Only "~" and "~/" expand, so "~user/x" stays relative and yields empty. With home "/home/a",
    // "~/Docs//" gives "/home/a/Docs", and "/" stays "/".
    if (path == "~" || path.substr(0, 2) == "~/") {
        result = home + std::string(path.substr(1));
    } else {
        result = std::string(path);
    }
    while (result.size() > 1 && result.back() == '/') result.pop_back();
    if (result.empty() || result.front() != '/')
        return {};
    return result;
}

void markConflictWhenNamed(ResourceValues& values,
                           std::initializer_list<std::string_view> markers) {
    for (const std::string_view marker : markers) {
        // Sets the flag at the first matching marker and never clears it.
        if (values.name.find(marker) != std::string::npos) {
            values.hasUnresolvedConflicts = true;
            return;
        }
    }
}

}  // namespace tallowmere::linux_fs

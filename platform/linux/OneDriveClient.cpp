/*
 * Finds the OneDrive client's folder and builds its folder evidence from the client's "config"
 * file. Both folders() and evidence() read the options afresh through readOptions, which tells a
 * client that is not set up (no options) apart from one running on its defaults (an empty map).
 * folders() takes "sync_dir", else "~/OneDrive"; evidence() splits "skip_file", or the default
 * list, into glob patterns that OneDriveEvidence tests against each entry's name, next to the
 * "-safeBackup-" conflict marker.
 */
#include "platform/linux/OneDriveClient.h"

#include <sys/stat.h>

#include <map>
#include <optional>

#include "platform/linux/GlobPattern.h"
#include "platform/linux/TextHelpers.h"

namespace tallowmere::linux_fs {
namespace {

// Used when the options can't be read or have no "skip_file"; it is split on "|" like a configured
// value.
constexpr std::string_view kDefaultSkipFile = "~*|.~*|*.tmp|*.swp|*.partial";

// The options of the config file; none when a line is not of its form.
std::optional<std::map<std::string, std::string>> parseConfig(std::string_view text) {
    std::map<std::string, std::string> options;
    bool wellFormed = true;
    // A repeated key keeps its last value; once a line fails, the remaining lines are ignored and
    // the whole file yields none.
    forEachLine(completeLines(text), [&](std::string_view rawLine) {
        const std::string_view line = trimmedBlanks(rawLine);
        if (!wellFormed || line.empty() || line.front() == '#')
            return;
        const std::size_t equals = line.find('=');
        const std::string_view key =
            trimmedBlanks(line.substr(0, equals == std::string_view::npos ? 0 : equals));
        const std::string_view value = equals == std::string_view::npos
                                           ? std::string_view()
                                           : trimmedBlanks(line.substr(equals + 1));
        // A line without "=" gets an empty key and fails here; `a = "x"` stores a → x, while `a =
        // x` or a lone `a = "` makes the file malformed.
        if (key.empty() || value.size() < 2 || value.front() != '"' || value.back() != '"') {
            wellFormed = false;
            return;
        }
        options[std::string(key)] = std::string(value.substr(1, value.size() - 2));
    });
    if (!wellFormed)
        return std::nullopt;
    return options;
}

std::optional<std::map<std::string, std::string>> readOptions(const UserFolders& user) {
    const std::string folder = user.configHome + "/onedrive";
    // Without the configuration folder the client is not set up, so none rather than defaults.
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    // A config file that can't be read or is over readSmallFile's limit also falls into the
    // defaults case below.
    const auto text = readSmallFile(folder + "/config");
    if (!text) {
        // Never configured by hand: the client runs on its defaults.
        return std::map<std::string, std::string>();
    }
    return parseConfig(*text);
}

class OneDriveEvidence final : public FolderEvidence {
public:
    explicit OneDriveEvidence(std::string_view skipFile) {
        std::size_t start = 0;
        // `<=` lets the piece after the last "|" be read; "a||b|" gives the patterns a and b,
        // empty pieces being skipped.
        while (start <= skipFile.size()) {
            std::size_t end = skipFile.find('|', start);
            if (end == std::string_view::npos)
                end = skipFile.size();
            const std::string_view pattern = trimmedBlanks(skipFile.substr(start, end - start));
            if (!pattern.empty())
                m_skipFile.emplace_back(pattern, false);
            start = end + 1;
        }
    }

    void apply(std::string_view, ResourceValues& values) const override {
        markConflictWhenNamed(values, {"-safeBackup-"});
        // Directories can be marked as conflict copies but are never matched against the skip_file
        // patterns.
        if (values.isDirectory)
            return;
        for (const GlobPattern& pattern : m_skipFile) {
            if (pattern.matches(values.name)) {
                values.isExcludedFromSync = true;
                return;
            }
        }
    }

private:
    std::vector<GlobPattern> m_skipFile;
};

}  // namespace

std::vector<ClientFolder> OneDriveClient::folders(const UserFolders& user) const {
    const auto options = readOptions(user);
    if (!options)
        return {};
    const auto syncDir = options->find("sync_dir");
    ClientFolder folder;
    folder.path =
        expandedFolderPath(syncDir == options->end() ? "~/OneDrive" : syncDir->second, user.home);
    // A "sync_dir" that is still relative after "~" expansion comes back empty, and then no folder
    // is reported.
    if (folder.path.empty())
        return {};
    return {folder};
}

std::unique_ptr<FolderEvidence> OneDriveClient::evidence(const ClientFolder&,
                                                         const UserFolders& user) const {
    const auto options = readOptions(user);
    // Defaults apply when the client is not set up or its config is malformed; a configured but
    // empty "skip_file" gives no patterns at all.
    std::string skipFile(kDefaultSkipFile);
    if (options) {
        if (const auto found = options->find("skip_file"); found != options->end())
            skipFile = found->second;
    }
    return std::make_unique<OneDriveEvidence>(skipFile);
}

}  // namespace tallowmere::linux_fs

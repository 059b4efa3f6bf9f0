#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/FileSystem.h"

namespace tallowmere::linux_fs {

// Where the current user's and the system's configuration lives. Tests point it at a
// temporary home.
struct UserFolders {
    std::string home;
    // $XDG_CONFIG_HOME, else ~/.config.
    std::string configHome;
    // $XDG_STATE_HOME, else ~/.local/state.
    std::string stateHome;
    // The system's configuration folder, where clients install their fixed lists.
    std::string systemConfig = "/etc";
    std::string mountInfo = "/proc/self/mountinfo";
};

// One folder a client syncs, as its configuration describes it.
struct ClientFolder {
    // Absolute, "~" expanded, without trailing separator.
    std::string path;
    // The client's own name for the folder; may be empty.
    std::string label;
    // The name of the service, when it is not the client's own (a cloud mount's).
    std::string clientName;
    bool paused = false;
    // Nextcloud and ownCloud: placeholders are files with the client's suffix.
    bool suffixPlaceholders = false;
    // Nextcloud and ownCloud: the sync journal's path as the configuration names it (relative
    // to the folder, or absolute); empty when it names none.
    std::string journalPath;

    bool operator==(const ClientFolder&) const = default;
};

// What one client's traces say about the entries of one of its folders: made once per walk
// of the folder (ignore rules and journal are read then), asked for every entry. It reads
// names and the client's own files only, never a user's file.
//
// Thread safety: apply() is const and touches no shared state, so one evidence may serve
// concurrent callers.
class FolderEvidence {
public:
    virtual ~FolderEvidence() = default;

    // Adds what the client's traces say to the values of the entry at `relativePath` (below
    // the folder, without leading "/"; its last component is values.name). The values
    // already say the entry is a synced item that is current.
    virtual void apply(std::string_view relativePath, ResourceValues& values) const = 0;
};

// One sync client: which folders it syncs, and what its traces say about their entries.
//
// Thread safety: implementations hold constant data only.
class SyncClient {
public:
    virtual ~SyncClient() = default;

    // The client's name as a user knows it.
    virtual std::string name() const = 0;
    // The folders in its configuration; none when the configuration is missing, unreadable,
    // malformed or of a version this reader does not know. Never throws.
    virtual std::vector<ClientFolder> folders(const UserFolders& user) const = 0;
    // Null when the client leaves no traces worth reading. Never throws.
    virtual std::unique_ptr<FolderEvidence> evidence(const ClientFolder& folder,
                                                     const UserFolders& user) const = 0;
};

// Small helpers the clients share.

// The whole file, when it can be read and is at most `limit` bytes long.
std::optional<std::string> readSmallFile(const std::string& path, std::size_t limit = 1 << 20);

// "~" and "~/..." in a client's configuration stand for the home folder; trailing
// separators are dropped. Empty for a path that is still not absolute.
std::string expandedFolderPath(std::string_view path, const std::string& home);

// An entry whose name carries one of `markers` (a client's mark of a conflict copy) has
// unresolved conflicts.
void markConflictWhenNamed(ResourceValues& values, std::initializer_list<std::string_view> markers);

}  // namespace tallowmere::linux_fs

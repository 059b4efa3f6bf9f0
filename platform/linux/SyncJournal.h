#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallowmere::linux_fs {

// The rows of a Nextcloud or ownCloud sync journal (".sync_<id>.db" in the synced folder):
// what the client last synced, one row per item, read in one pass and kept.
//
// The journal is the client's live database. It is opened read-only, its shared-memory
// index read-only too, with no waiting on a lock: no write lock is ever taken, nothing is
// checkpointed, rolled back or created, and the journal, its "-wal" and its "-shm" are left
// exactly as they were. Rows that live only in the write-ahead log are read too (from the
// index the running client keeps, or from the log itself when the client is not running).
// The connection is closed before read() returns.
//
// Thread safety: an immutable value after read().
class SyncJournal {
public:
    struct Row {
        // Seconds since 1970, as the client recorded the file's modification time.
        std::int64_t modificationTime = 0;
        std::int64_t size = 0;
        // The client's item type: 0 file, 1 link, 2 folder, 4 to 6 placeholders.
        int type = 0;
    };

    // None when the journal cannot be opened or read at once (missing, locked, damaged, of an
    // unknown layout); the caller then has no upload evidence. Never retries, never waits.
    static std::optional<SyncJournal> read(const std::string& path);

    // The row of the item at `relativePath` (below the folder, no leading "/"); null when it
    // has none.
    const Row* find(std::string_view relativePath) const;

    std::size_t size() const { return m_entries.size(); }

private:
    // The rows sit in one flat table with their paths in one block of text, found through
    // an open-addressed index: a journal of tens of thousands of rows is read and looked up
    // without an allocation per row.
    struct Entry {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        Row row;
    };

    std::string_view pathOf(const Entry& entry) const {
        return std::string_view(m_paths).substr(entry.offset, entry.length);
    }
    void buildIndex();

    std::string m_paths;
    std::vector<Entry> m_entries;
    // Entry index + 1 per slot; 0 for an empty slot. A power of two in size.
    std::vector<std::uint32_t> m_slots;
};

}  // namespace tallowmere::linux_fs

#include "platform/linux/SyncJournal.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace tallowmere::linux_fs {
namespace {

// A file name as a URI path: every byte that is not plainly safe is percent-encoded.
std::string uriPath(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
            c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        }
    }
    return out;
}

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

}  // namespace

std::optional<SyncJournal> SyncJournal::read(const std::string& path) {
    // mode=ro: never a write lock, never a rollback of someone else's hot journal.
    // readonly_shm=1: the shared-memory index is mapped read-only, so it is neither
    // rebuilt nor given a read mark; without a running client the log is read into memory
    // instead. The open never creates a file.
    // A journal in WAL mode whose log is gone (the client closed it cleanly) would have
    // SQLite create an empty log beside it; with no log there is nothing but the file to
    // read, and reading it as unchanging takes no lock and creates nothing.
    struct stat log {};
    const bool hasLog = ::stat((path + "-wal").c_str(), &log) == 0;
    const std::string uri =
        "file:" + uriPath(path) + (hasLog ? "?mode=ro&readonly_shm=1" : "?mode=ro&immutable=1");
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(
        uri.c_str(), &raw,
        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
        nullptr);
    const std::unique_ptr<sqlite3, CloseDatabase> db(raw);
    if (opened != SQLITE_OK)
        return std::nullopt;
    // Busy means the client is in the middle of something: no evidence this time.
    sqlite3_busy_timeout(db.get(), 0);
    // The last connection to close would otherwise fold the log into the journal.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Pages read through a read-only mapping rather than a call each.
    sqlite3_exec(db.get(), "PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr);

    sqlite3_stmt* rawStatement = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT path, modtime, filesize, type FROM metadata", -1,
                           &rawStatement, nullptr) != SQLITE_OK) {
        return std::nullopt;
    }
    const std::unique_ptr<sqlite3_stmt, FinalizeStatement> statement(rawStatement);
    SyncJournal journal;
    for (;;) {
        const int step = sqlite3_step(statement.get());
        if (step == SQLITE_DONE)
            break;
        if (step != SQLITE_ROW)
            return std::nullopt;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        if (text == nullptr)
            continue;
        const auto length = static_cast<std::size_t>(sqlite3_column_bytes(statement.get(), 0));
        if (journal.m_paths.size() + length > UINT32_MAX)
            return std::nullopt;
        journal.m_entries.push_back(Entry{
            static_cast<std::uint32_t>(journal.m_paths.size()), static_cast<std::uint32_t>(length),
            Row{sqlite3_column_int64(statement.get(), 1), sqlite3_column_int64(statement.get(), 2),
                sqlite3_column_int(statement.get(), 3)}});
        journal.m_paths.append(text, length);
    }
    journal.buildIndex();
    return journal;
}

namespace {

std::size_t hashOf(std::string_view text) {
    return std::hash<std::string_view>()(text);
}

}  // namespace

void SyncJournal::buildIndex() {
    std::size_t size = 16;
    while (size < m_entries.size() * 2) size *= 2;
    m_slots.assign(size, 0);
    for (std::uint32_t i = 0; i < m_entries.size(); ++i) {
        const std::string_view path = pathOf(m_entries[i]);
        for (std::size_t slot = hashOf(path) & (size - 1);; slot = (slot + 1) & (size - 1)) {
            // A path twice (it cannot be, by the client's own key) keeps its last row.
            if (m_slots[slot] == 0 || pathOf(m_entries[m_slots[slot] - 1]) == path) {
                m_slots[slot] = i + 1;
                break;
            }
        }
    }
}

const SyncJournal::Row* SyncJournal::find(std::string_view relativePath) const {
    if (m_slots.empty())
        return nullptr;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hashOf(relativePath) & mask; m_slots[slot] != 0;
         slot = (slot + 1) & mask) {
        const Entry& entry = m_entries[m_slots[slot] - 1];
        if (pathOf(entry) == relativePath)
            return &entry.row;
    }
    return nullptr;
}

}  // namespace tallowmere::linux_fs

/*
 * Builds the model's environment from the test's fields and gives tests helpers that break or
 * inspect one store table, run the event loop until a condition holds, and read a file whole.
 * make() copies the shared pointers, so the fakes and the store a test keeps are the very objects
 * the model uses. The table helpers change the schema through the store's write queue.
 */
#include "tests/app/AppTestSupport.h"

#include <fstream>
#include <sstream>

#include <QTest>

namespace tallowmere::testing {

// The home and data folders lie under /nonexistent, so a default environment does not reach this
// user's real folders.
TestEnvironment::TestEnvironment()
    : fileSystem(linuxFileSystemWith("/nonexistent/home", "/nonexistent/data")) {}

AppEnvironment TestEnvironment::make() const {
    AppEnvironment environment;
    auto store = database;
    // The lambda holds its own copy of the pointer, so every call returns the store the test kept
    // in `database`, and that store outlives the TestEnvironment if the environment does.
    environment.openStore = [store] {
        return store;
    };
    environment.fileSystem = fileSystem;
    environment.bookmarks = bookmarks;
    environment.photoLibrary = photoLibrary;
    environment.clock = clock;
    environment.formatting = std::make_shared<EnglishFormatting>();
    environment.scanLimits = scanLimits;
    environment.prompts = prompts;
    environment.desktop = desktop;
    environment.environment = processEnvironment;
    environment.bundle = bundle;
    environment.operatingSystemVersion = "Test OS 1.0 (6.1.0-test)";
    environment.mountTablePath = mountTablePath;
    return environment;
}

void failWritesTo(TallowmereDatabase& database, const std::string& table) {
    database.queue()->write([&](SQLite::Database& db) {
        for (const char* event : {"INSERT", "UPDATE"}) {
            // Table "jobs" gives triggers fail_INSERT_jobs and fail_UPDATE_jobs, and each aborts
            // its statement with 'injected'. A second call for the same table fails, because those
            // trigger names already exist.
            db.exec("CREATE TRIGGER fail_" + std::string(event) + "_" + table + " BEFORE " + event +
                    " ON " + table + " BEGIN SELECT RAISE(ABORT, 'injected'); END");
        }
    });
}

void failReadsOf(TallowmereDatabase& database, const std::string& table) {
    database.queue()->write([&](SQLite::Database& db) {
        // With the legacy setting, the rename leaves triggers and views that name the old table as
        // they are, so a query by the old name finds no table.
        db.exec("PRAGMA legacy_alter_table = ON");
        db.exec("ALTER TABLE " + table + " RENAME TO hidden_" + table);
    });
}

std::int64_t rowCount(TallowmereDatabase& database, const std::string& table) {
    return database.queue()->read([&](SQLite::Database& db) {
        return db.execAndGet("SELECT count(*) FROM " + table).getInt64();
    });
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    return QTest::qWaitFor(condition, static_cast<int>(timeout.count()));
}

std::optional<std::string> fileBytes(const std::string& path) {
    // Binary mode keeps the bytes as they are. An empty file gives an empty string, not none.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

}  // namespace tallowmere::testing

/*
 * Tests LinuxFileSystem against a fresh temporary folder: enumeration, per-item resource values,
 * copies, atomic writes, folder creation and removal, and folders derived from the environment.
 * The helpers build fixtures and capture results. `walk` records every visited entry, every
 * reported error and the enumerate result, so a test can assert the exact visit order with one
 * comparison. Cases that need a file size limit or dropped privileges run in `runInChild` and hand
 * back a string for the parent to compare, so those limits never reach the test process. Some
 * tests call `linux_fs` functions directly with hand-built `statx` records to reach cases a local
 * disk cannot produce.
 */
#include "platform/linux/LinuxFileSystem.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "tests/platform/ChildProcess.h"
#include "tests/support/TemporaryDirectory.h"

namespace tallowmere {
namespace {

using testing::runInChild;
using testing::TemporaryDirectory;
namespace fs = std::filesystem;

// Everything one enumeration reported.
struct WalkRecord {
    // Entries in the order the visitor received them; several tests compare this order exactly.
    std::vector<DirectoryEntry> entries;
    // Each path passed to the error handler, with its code. The walk still goes on after these
    // errors, so entries can be present alongside them.
    std::vector<std::pair<std::string, std::error_code>> errors;
    // The return value of `enumerate` itself. The stop test shows it holds no error when the
    // visitor ends the walk early.
    std::error_code result;

    // Linear search by exact path string. Returns nullptr when nothing matches, which is why
    // callers `ASSERT_NE` before dereferencing. The pointer is valid only while `entries` is not
    // modified.
    const DirectoryEntry* find(const std::string& path) const {
        for (const auto& entry : entries) {
            if (entry.path == path)
                return &entry;
        }
        return nullptr;
    }
    // Paths in visit order, so a whole expected ordering can be checked with a single `EXPECT_EQ`.
    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const auto& entry : entries) out.push_back(entry.path);
        return out;
    }
};

// Runs one enumeration and captures everything it reports. With no `decide` function, every entry
// gets `WalkAction::descend`, so the whole tree is walked.
WalkRecord walk(const FileSystem& fileSystem, const std::string& root,
                const std::function<WalkAction(const DirectoryEntry&)>& decide = {}) {
    WalkRecord record;
    // Both lambdas capture `record` by reference, so they are valid only for the duration of this
    // call.
    record.result = fileSystem.enumerate(
        root,
        [&](const DirectoryEntry& entry) {
            record.entries.push_back(entry);
            // The entry is stored before `decide` runs, so an entry that answers stop or
            // skipDescendants still shows up in the record.
            return decide ? decide(entry) : WalkAction::descend;
        },
        [&](const std::string& path, std::error_code error) {
            record.errors.emplace_back(path, error);
        });
    return record;
}

// Renders bytes for SCOPED_TRACE. Printable ASCII passes through unchanged; any other byte becomes
// \x plus unpadded lowercase hex, so a newline byte shows as "\xa". This keeps names with control
// bytes or non-UTF-8 bytes legible in failure output.
std::string printable(const std::string& bytes) {
    std::ostringstream out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f) {
            out << c;
        } else {
            // `std::dec` resets the base after each escape, so the stream is left in decimal
            // between characters.
            out << "\\x" << std::hex << static_cast<int>(c) << std::dec;
        }
    }
    return out.str();
}

// Binary mode, so the bytes land on disk unchanged. An ASSERT inside a void helper returns only
// from the helper; the calling test keeps running after it.
void writeFile(const fs::path& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary);
    out << contents;
    ASSERT_TRUE(out.good()) << path;
}

// Reads the whole file through its stream buffer in binary mode, so the comparison is byte for
// byte.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Deterministic filler: the same size and seed always give the same bytes, so a failing case
// reproduces. Each 32-bit draw contributes only its low byte.
std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(generator() & 0xff);
    return bytes;
}

// Uses `lstat`, so for a symbolic link this returns the link's own time, not its target's; the
// modification-date test depends on that. It uses EXPECT because the function returns a value; on
// failure the caller gets a zeroed time.
struct timespec modificationTime(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mtim;
}

// Sorted so comparisons do not depend on directory order. Dot-names are included; only . and ..
// are left out by the iterator.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// `rfind(prefix, 0) == 0` is a starts-with test. Used to prove that a failed or finished copy left
// no partial file behind.
bool hasPartialFile(const fs::path& folder) {
    for (const auto& name : namesIn(folder)) {
        if (name.rfind(FileSystem::kPartialFilePrefix, 0) == 0)
            return true;
    }
    return false;
}

// Each test gets its own empty temporary folder and a LinuxFileSystem built with default options.
// Tests that need other options construct their own instance.
class LinuxFileSystemTest : public ::testing::Test {
protected:
    // Joins a relative path onto the temporary folder and returns a plain string, e.g. "a/b"
    // becomes the folder's path + "/a/b".
    std::string path(const std::string& relative) const { return (m_temp / relative).string(); }
    fs::path root() const { return m_temp.path(); }

    TemporaryDirectory m_temp;
    LinuxFileSystem m_fileSystem;
};

// ---------------------------------------------------------------- enumeration

TEST_F(LinuxFileSystemTest, WalkReportsEveryEntryAndNeverFollowsLinks) {
    // One tree covering hidden items, a package-named folder, nesting, several kinds of link and a
    // FIFO.
    const fs::path r = root() / "root";
    fs::create_directories(r / ".hiddenFolder");
    fs::create_directories(r / "Notes.app" / "Contents");
    fs::create_directories(r / "docs" / "sub");
    writeFile(r / ".hidden.txt", "h");
    writeFile(r / ".hiddenFolder" / "inner.txt", "i");
    writeFile(r / "Notes.app" / "Contents" / "Info.plist", "p");
    writeFile(r / "docs" / "a.txt", "aaa");
    writeFile(r / "docs" / "sub" / "b.txt", "bb");
    // The links cover four cases: a link to a folder, a link to its own folder, two links pointing
    // at each other, and a link with no target. Any of these would duplicate or loop the walk if
    // followed, so each must be listed as a link and not entered.
    fs::create_directory_symlink(r / "docs", r / "linkToDocs");
    fs::create_directory_symlink(".", r / "self");
    fs::create_symlink(r / "loopB", r / "loopA");
    fs::create_symlink(r / "loopA", r / "loopB");
    fs::create_symlink(r / "missing", r / "dangling");
    // A FIFO would block whoever opens it for reading. It must be listed without being opened, as
    // the `other` kind.
    ASSERT_EQ(::mkfifo((r / "pipe").c_str(), 0600), 0);

    // `other` means none of regular file, folder or link; here only the FIFO.
    enum Kind { file, folder, link, other };
    struct Expected {
        std::string relative;
        int depth;
        Kind kind;
        bool hidden = false;
        bool package = false;
    };
    // Sorted bytewise within each folder; a folder's entry comes before its contents.
    const std::vector<Expected> expected = {
        {".hidden.txt", 1, file, true},
        {".hiddenFolder", 1, folder, true},
        {".hiddenFolder/inner.txt", 2, file},
        {"Notes.app", 1, folder, false, true},
        {"Notes.app/Contents", 2, folder},
        {"Notes.app/Contents/Info.plist", 3, file},
        {"dangling", 1, link},
        {"docs", 1, folder},
        {"docs/a.txt", 2, file},
        {"docs/sub", 2, folder},
        {"docs/sub/b.txt", 3, file},
        {"linkToDocs", 1, link},
        {"loopA", 1, link},
        {"loopB", 1, link},
        {"pipe", 1, other},
        {"self", 1, link},
    };

    // Walks from `r` itself. `r` is not among the entries; only what lies below it is reported.
    const WalkRecord record = walk(m_fileSystem, r.string());
    EXPECT_FALSE(record.result);
    EXPECT_TRUE(record.errors.empty());
    std::vector<std::string> expectedPaths;
    for (const auto& e : expected) expectedPaths.push_back((r / e.relative).string());
    // Checks order as well as content: names are sorted bytewise, so uppercase "Notes.app"
    // precedes lowercase "dangling". Each folder appears right before its own contents.
    EXPECT_EQ(record.paths(), expectedPaths);

    for (const auto& e : expected) {
        SCOPED_TRACE(e.relative);
        const DirectoryEntry* entry = record.find((r / e.relative).string());
        ASSERT_NE(entry, nullptr);
        // `values` is a result that may hold an error; `ok()` must be true before it is
        // dereferenced.
        ASSERT_TRUE(entry->values.ok());
        const ResourceValues& v = *entry->values;
        EXPECT_EQ(entry->depth, e.depth);
        // `name` is only the last path component, never the full path.
        EXPECT_EQ(v.name, fs::path(e.relative).filename().string());
        EXPECT_EQ(v.isRegularFile, e.kind == file);
        EXPECT_EQ(v.isDirectory, e.kind == folder);
        EXPECT_EQ(v.isSymbolicLink, e.kind == link);
        EXPECT_EQ(v.isHidden, e.hidden);
        EXPECT_EQ(v.isPackage, e.package);
        // A local disk has no sync state, so `isUbiquitousItem` is absent for every kind here.
        EXPECT_FALSE(v.isUbiquitousItem.has_value());
        // Regular files carry a downloading status; folders, links and the FIFO carry none.
        EXPECT_EQ(v.downloadingStatus.has_value(), e.kind == file);
    }
    // "aaa" was written, so fileSize is 3.
    EXPECT_EQ(record.find((r / "docs" / "a.txt").string())->values->fileSize, 3);
}

// The root is a link to a folder, and it is followed.
TEST_F(LinuxFileSystemTest, WalkOfARootThatIsALinkToAFolderListsTheFolder) {
    fs::create_directories(root() / "real");
    writeFile(root() / "real" / "a.txt", "a");
    fs::create_directory_symlink(root() / "real", root() / "alias");

    // The root is given with a trailing slash. The entry is reported under the alias path, not
    // under "real", and with no slash doubled.
    const WalkRecord record = walk(m_fileSystem, path("alias") + "/");
    EXPECT_FALSE(record.result);
    EXPECT_EQ(record.paths(), std::vector<std::string>{path("alias/a.txt")});
}

TEST_F(LinuxFileSystemTest, VisitorCanSkipAFoldersContentsOrStopTheWalk) {
    for (const char* folder : {"a", "b", "c"}) {
        fs::create_directories(root() / "r" / folder);
        writeFile(root() / "r" / folder / "inside.txt", folder);
    }
    const std::string r = path("r");

    // Skipping "b" still reports "b" itself but not b/inside.txt, and the walk carries on to "c".
    const WalkRecord skipped = walk(m_fileSystem, r, [&](const DirectoryEntry& entry) {
        return entry.path == r + "/b" ? WalkAction::skipDescendants : WalkAction::descend;
    });
    EXPECT_EQ(skipped.paths(), (std::vector<std::string>{r + "/a", r + "/a/inside.txt", r + "/b",
                                                         r + "/c", r + "/c/inside.txt"}));

    // Stop ends the walk right after a/inside.txt, so "b" and "c" are never visited. `result`
    // still holds no error.
    const WalkRecord stopped = walk(m_fileSystem, r, [&](const DirectoryEntry& entry) {
        return entry.path == r + "/a/inside.txt" ? WalkAction::stop : WalkAction::descend;
    });
    EXPECT_FALSE(stopped.result);
    EXPECT_EQ(stopped.paths(), (std::vector<std::string>{r + "/a", r + "/a/inside.txt"}));
}

// A root that cannot be listed is reported only through `result`: neither the visitor nor the
// error handler is called.
TEST_F(LinuxFileSystemTest, WalkOfAMissingOrNonFolderRootFailsWithoutReporting) {
    writeFile(root() / "file.txt", "x");
    struct Case {
        std::string root;
        std::errc error;
        bool notFound;
    };
    for (const Case& c : {Case{path("missing"), std::errc::no_such_file_or_directory, true},
                          Case{path("file.txt"), std::errc::not_a_directory, true},
                          Case{"", std::errc::no_such_file_or_directory, true}}) {
        SCOPED_TRACE(c.root);
        const WalkRecord record = walk(m_fileSystem, c.root);
        EXPECT_EQ(record.result, std::make_error_code(c.error));
        // Per these cases, `isNotFound` counts ENOTDIR as well as ENOENT.
        EXPECT_EQ(isNotFound(record.result), c.notFound);
        EXPECT_TRUE(record.entries.empty());
        EXPECT_TRUE(record.errors.empty());
    }
}

TEST_F(LinuxFileSystemTest, UnusualNamesAreOrdinaryNames) {
    // A name is a byte string here: none of these is rejected or re-encoded, including bytes that
    // are not UTF-8 and an embedded newline.
    const std::vector<std::string> names = {
        "caf\xe9 (latin-1).txt",  // not UTF-8
        "line\nbreak.txt",
        std::string(251, 'n') + ".txt",  // 255 bytes, the longest a name may be
        "colon: and \\ back",
        "\xff\xfe",
    };
    fs::create_directories(root() / "src");
    fs::create_directories(root() / "dst");
    for (const auto& name : names) writeFile(root() / "src" / name, "contents of " + name);

    const WalkRecord record = walk(m_fileSystem, path("src"));
    EXPECT_TRUE(record.errors.empty());
    // Exactly one entry per name, so no name was split at its newline or merged with another.
    ASSERT_EQ(record.entries.size(), names.size());
    for (const auto& name : names) {
        SCOPED_TRACE(printable(name));
        const std::string source = path("src") + "/" + name;
        const DirectoryEntry* entry = record.find(source);
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->values.ok());
        EXPECT_EQ(entry->values->name, name);
        EXPECT_TRUE(entry->values->isRegularFile);

        // `resourceValues` on a single path must give back the same raw name as the walk does.
        const auto values = m_fileSystem.resourceValues(source);
        ASSERT_TRUE(values.ok());
        EXPECT_EQ(values->name, name);

        const std::string copy = path("dst") + "/" + name;
        // Success is an empty error_code, which tests false. Each name then goes through copy,
        // read, remove and an existence check.
        EXPECT_FALSE(m_fileSystem.copyFile(source, copy));
        EXPECT_EQ(readFile(copy), "contents of " + name);
        EXPECT_FALSE(m_fileSystem.remove(copy));
        EXPECT_FALSE(m_fileSystem.exists(copy));
    }
}

// Three folders give three kinds of access trouble: an open folder, a folder that cannot be
// listed, and one whose names can be listed but not looked up.
TEST_F(LinuxFileSystemTest, UnreadableFoldersGoToTheErrorHandlerAndTheWalkGoesOn) {
    const fs::path r = root() / "r";
    fs::create_directories(r / "a-open");
    fs::create_directories(r / "b-locked");
    fs::create_directories(r / "c-listable-only");
    writeFile(r / "a-open" / "x.txt", "x");
    writeFile(r / "b-locked" / "y.txt", "y");
    writeFile(r / "c-listable-only" / "z.txt", "z");
    writeFile(r / "d.txt", "d");
    writeFile(r / "secret.txt", "s");
    // With no permissions, "b-locked" cannot be listed. Its own entry is still fine, because the
    // parent is readable; the listing failure goes to the error handler.
    fs::permissions(r / "b-locked", fs::perms::none);
    // Names can be listed but not looked up.
    fs::permissions(r / "c-listable-only", fs::perms::owner_read);
    // "secret.txt" still gets ok values, since only its parent's permissions matter for those;
    // reading its contents is what fails.
    fs::permissions(r / "secret.txt", fs::perms::none);

    // Root ignores permissions, so the walk runs in a child that gave that power up.
    const auto output = runInChild([&]() -> std::string {
        // The first check gives up the override. The second confirms it took effect, by trying to
        // open the locked folder.
        if (!testing::dropPermissionOverride())
            return "cannot drop";
        if (::open((r / "b-locked").c_str(), O_RDONLY | O_DIRECTORY) >= 0)
            return "still privileged";
        std::vector<std::string> lines;
        const WalkRecord record = walk(m_fileSystem, r.string());
        // A result value of 0 means no error.
        lines.push_back("result " + std::to_string(record.result.value()));
        for (const auto& entry : record.entries) {
            lines.push_back("entry " + entry.path + " " +
                            (entry.values.ok() ? std::string("ok")
                                               : std::to_string(entry.values.error().value())));
        }
        for (const auto& [path, error] : record.errors) {
            lines.push_back("error " + path + " " + std::to_string(error.value()));
        }
        // Walking from the locked folder fails at once with EACCES. The trailing count adds
        // entries and errors together and must come out 0.
        const WalkRecord lockedRoot = walk(m_fileSystem, (r / "b-locked").string());
        lines.push_back("locked root " + std::to_string(lockedRoot.result.value()) + " " +
                        std::to_string(lockedRoot.entries.size() + lockedRoot.errors.size()));
        // `isReadable` reflects the permission bits once the child is bound by them, while "d.txt"
        // stays readable.
        lines.push_back(std::string("readable secret ") +
                        (m_fileSystem.isReadable((r / "secret.txt").string()) ? "yes" : "no"));
        lines.push_back(std::string("readable d ") +
                        (m_fileSystem.isReadable((r / "d.txt").string()) ? "yes" : "no"));
        auto reader = m_fileSystem.openForReading((r / "secret.txt").string());
        lines.push_back("open secret " + std::to_string(reader.ok() ? 0 : reader.error().value()));
        // A list of lines crosses the process boundary as one string; `splitRecords` rebuilds it
        // in the parent.
        return testing::joinRecords(lines);
    });
    ASSERT_TRUE(output.has_value());
    // A process that cannot be made to obey permissions makes the test meaningless, so it is
    // skipped rather than failed.
    if (*output == "cannot drop" || *output == "still privileged") {
        GTEST_SKIP() << "this process cannot be made to obey file permissions: " << *output;
    }
    // The error line comes after all entries only because WalkRecord keeps errors in a separate
    // list; it says nothing about when the error happened.
    const std::string denied = std::to_string(EACCES);
    EXPECT_THAT(
        testing::splitRecords(*output),
        ::testing::ElementsAre("result 0", "entry " + (r / "a-open").string() + " ok",
                               "entry " + (r / "a-open" / "x.txt").string() + " ok",
                               "entry " + (r / "b-locked").string() + " ok",
                               "entry " + (r / "c-listable-only").string() + " ok",
                               "entry " + (r / "c-listable-only" / "z.txt").string() + " " + denied,
                               "entry " + (r / "d.txt").string() + " ok",
                               "entry " + (r / "secret.txt").string() + " ok",
                               "error " + (r / "b-locked").string() + " " + denied,
                               "locked root " + denied + " 0", "readable secret no",
                               "readable d yes", "open secret " + denied));
}

// Makes `levels` nested folders with long names, each also holding a file sorted after the
// folder, without ever using a path longer than one name.
void makeDeepTree(const fs::path& top, int levels) {
    // The top folder is made by path; everything below it is made through descriptors.
    fs::create_directories(top);
    // Each step works relative to an open folder descriptor with `*at` calls. That way no path
    // handed to the kernel is longer than one name, even though the full path exceeds PATH_MAX.
    int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    for (int level = 1; level <= levels; ++level) {
        // "level-" plus the number plus 40 'd' bytes: 47 bytes at level 1. With the slash that is
        // about 48 bytes per level, so 200 levels come to roughly 9,800 bytes.
        const std::string folder = "level-" + std::to_string(level) + std::string(40, 'd');
        ASSERT_EQ(::mkdirat(fd, folder.c_str(), 0755), 0);
        // "z-file" sorts after "level-…" because 'z' follows 'l'. In a sorted walk it therefore
        // comes after the whole subtree below its folder.
        const int file = ::openat(fd, "z-file", O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(file, 0);
        ASSERT_EQ(::write(file, "z", 1), 1);
        ::close(file);
        // The child is opened before the parent is closed, so at most two descriptors are open at
        // any point in the loop.
        const int next = ::openat(fd, folder.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(next, 0);
        ::close(fd);
        fd = next;
    }
    ::close(fd);
}

TEST_F(LinuxFileSystemTest, DeepTreesAreWalkedAndRemovedBeyondThePathLimitAndDescriptorBudget) {
    constexpr int kLevels = 200;  // about 10,000 bytes of path, more than the kernel accepts
    const fs::path top = root() / "deep";
    makeDeepTree(top, kLevels);
    LinuxFileSystem::Options options;
    // A budget of 4 open folders against 200 levels. The walk has to let go of ancestors'
    // descriptors and reopen them on the way back up.
    options.maxOpenFolders = 4;
    LinuxFileSystem fileSystem(options);

    const WalkRecord record = walk(fileSystem, top.string());
    EXPECT_FALSE(record.result);
    EXPECT_TRUE(record.errors.empty());
    // One folder and one z-file per level: 400 entries.
    ASSERT_EQ(record.entries.size(), static_cast<std::size_t>(2 * kLevels));
    std::string expectedFolder = top.string();
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE(level);
        // All folders come first, on the way down, at index level - 1.
        const DirectoryEntry& folder = record.entries[static_cast<std::size_t>(level - 1)];
        expectedFolder += "/level-" + std::to_string(level) + std::string(40, 'd');
        EXPECT_EQ(folder.path, expectedFolder);
        EXPECT_EQ(folder.depth, level);
        EXPECT_TRUE(folder.values.ok() && folder.values->isDirectory);
        // The files come on the way back up, each read from a folder whose descriptor had
        // been given up meanwhile.
        const DirectoryEntry& file = record.entries[static_cast<std::size_t>(2 * kLevels - level)];
        EXPECT_EQ(file.depth, level);
        EXPECT_TRUE(file.values.ok() && file.values->fileSize == 1);
    }
    // Confirms the final path really is longer than PATH_MAX, so the walk could not have worked
    // with absolute paths.
    EXPECT_GT(expectedFolder.size(), static_cast<std::size_t>(PATH_MAX));

    // Removal has to cope with the same depth.
    EXPECT_FALSE(fileSystem.remove(top.string()));
    EXPECT_FALSE(fs::exists(top));
}

TEST_F(LinuxFileSystemTest, EntriesRemovedOrAddedDuringTheWalk) {
    const fs::path r = root() / "r";
    fs::create_directories(r / "a");
    fs::create_directories(r / "c");
    writeFile(r / "b.txt", "b");
    writeFile(r / "c" / "old.txt", "o");

    // Every change is made from inside the visitor, at "a", before the walk has entered "a" or
    // reached "b.txt" or "c".
    const WalkRecord record = walk(m_fileSystem, r.string(), [&](const DirectoryEntry& entry) {
        if (entry.path == (r / "a").string()) {
            // "a" is gone when the walk goes to descend into it; the expectations show this is not
            // reported as an error.
            fs::remove(r / "a");  // walked into after it is gone
            fs::remove(r / "b.txt");
            fs::remove(r / "c" / "old.txt");
            writeFile(r / "c" / "new.txt", "n");
        }
        return WalkAction::descend;
    });
    EXPECT_FALSE(record.result);
    EXPECT_TRUE(record.errors.empty());
    // "b.txt" existed when the walk began but is missing from the result, so a vanished entry is
    // dropped without an error. "c" shows only the file added during the walk.
    EXPECT_EQ(record.paths(), (std::vector<std::string>{(r / "a").string(), (r / "c").string(),
                                                        (r / "c" / "new.txt").string()}));
}

// ---------------------------------------------------------------- values of one item

TEST_F(LinuxFileSystemTest, ResourceValuesOfLocalItems) {
    writeFile(root() / "plain.txt", "12345");
    writeFile(root() / "empty", "");
    writeFile(root() / ".dotfile", "d");
    fs::create_directories(root() / "folder");
    fs::create_directories(root() / "Report.PAGES");
    fs::create_directories(root() / ".app");
    // The link's target text "plain.txt" is 9 bytes long. The case table expects fileSize 9 for
    // the link, its own size, not the target's 5.
    fs::create_symlink("plain.txt", root() / "link");
    {
        // Size without data: on a local disk this is still a complete local file.
        const int fd = ::open(path("sparse").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        // Sets a length of 1,048,576 bytes without writing any data.
        ASSERT_EQ(::ftruncate(fd, 1 << 20), 0);
        ::close(fd);
    }
    // UTIME_OMIT leaves the access time as it is; the modification time becomes 1,700,000,000 s
    // plus 250,000,000 ns.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {1'700'000'000, 250'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path("plain.txt").c_str(), times, 0), 0);

    enum Kind { file, folder, link };
    struct Case {
        std::string name;
        Kind kind;
        std::optional<std::int64_t> size;
        bool hidden = false;
        bool package = false;
    };
    for (const Case& c :
         {Case{"plain.txt", file, 5}, Case{"empty", file, 0}, Case{"sparse", file, 1 << 20},
          Case{".dotfile", file, 1, true}, Case{"folder", folder, std::nullopt},
          Case{"Report.PAGES", folder, std::nullopt, false, true},
          Case{".app", folder, std::nullopt, true, false}, Case{"link", link, 9}}) {
        SCOPED_TRACE(c.name);
        const auto values =
            m_fileSystem.resourceValues(path(c.name) + (c.kind == folder ? "/" : ""));
        ASSERT_TRUE(values.ok()) << values.error().message();
        EXPECT_EQ(values->name, c.name);
        EXPECT_EQ(values->isRegularFile, c.kind == file);
        EXPECT_EQ(values->isDirectory, c.kind == folder);
        EXPECT_EQ(values->isSymbolicLink, c.kind == link);
        EXPECT_EQ(values->isHidden, c.hidden);
        // "Report.PAGES" is a package despite the capitals. ".app" is hidden but not a package,
        // since it has no name before its extension.
        EXPECT_EQ(values->isPackage, c.package);
        EXPECT_EQ(values->fileSize, c.size);
        EXPECT_TRUE(values->contentModificationDate.has_value());
        EXPECT_EQ(values->isUbiquitousItem, std::nullopt);
        if (c.kind == file) {
            // Every regular file on a local disk, the sparse one included, counts as current.
            EXPECT_EQ(values->downloadingStatus, DownloadingStatus::current());
        } else {
            EXPECT_EQ(values->downloadingStatus, std::nullopt);
        }
        // Sync flags have no value on a local disk.
        for (const auto& flag :
             {values->isDownloading, values->downloadRequested, values->isUploaded,
              values->isUploading, values->hasUnresolvedConflicts}) {
            EXPECT_EQ(flag, std::nullopt);
        }
        EXPECT_FALSE(values->isExcludedFromSync);
        EXPECT_EQ(values->downloadingError, std::nullopt);
        EXPECT_EQ(values->uploadingError, std::nullopt);
    }

    const auto plain = m_fileSystem.resourceValues(path("plain.txt"));
    ASSERT_TRUE(plain.ok());
    // The quarter second set above must come back within a microsecond.
    EXPECT_NEAR(plain->contentModificationDate->secondsSince1970(), 1'700'000'000.25, 1e-6);

    const auto missing = m_fileSystem.resourceValues(path("missing"));
    EXPECT_TRUE(missing.notFound());
}

// Hand-built `statx` records let remote kinds be tested without such a mount being present.
TEST(LinuxResourceValuesTest, SyncedFileSystemsReportPlaceholdersAsNotDownloaded) {
    using Remote = linux_fs::RemoteKind;
    struct Case {
        const char* label;
        Remote remote;
        mode_t type;
        std::uint64_t size;
        // Worked rules from these cases, all for 10-byte files. On otherRemote, 0 blocks means
        // notDownloaded, while a 0-byte file is downloaded because it has nothing to hold. Unknown
        // blocks give no status at all. A cloudMount file is notDownloaded whatever its blocks. A
        // networkShare sparse file counts as downloaded.
        std::optional<std::uint64_t> blocks;  // absent: not reported
        std::optional<bool> ubiquitous;
        std::optional<DownloadingStatus> status;
    };
    const std::vector<Case> cases = {
        {"local file", Remote::none, S_IFREG, 10, 8, std::nullopt, DownloadingStatus::current()},
        {"local sparse file", Remote::none, S_IFREG, 10, 0, std::nullopt,
         DownloadingStatus::current()},
        {"remote file with data", Remote::otherRemote, S_IFREG, 10, 8, true,
         DownloadingStatus::downloaded()},
        {"remote placeholder", Remote::otherRemote, S_IFREG, 10, 0, true,
         DownloadingStatus::notDownloaded()},
        {"remote empty file", Remote::otherRemote, S_IFREG, 0, 0, true,
         DownloadingStatus::downloaded()},
        {"remote file, blocks unknown", Remote::otherRemote, S_IFREG, 10, std::nullopt, true,
         std::nullopt},
        // A cloud mount reports blocks for data it does not hold.
        {"cloud mount file with blocks", Remote::cloudMount, S_IFREG, 10, 8, true,
         DownloadingStatus::notDownloaded()},
        {"cloud mount file, blocks unknown", Remote::cloudMount, S_IFREG, 10, std::nullopt, true,
         DownloadingStatus::notDownloaded()},
        // A sparse file on a file server is still there.
        {"network share sparse file", Remote::networkShare, S_IFREG, 10, 0, true,
         DownloadingStatus::downloaded()},
        {"remote folder", Remote::cloudMount, S_IFDIR, 4096, 0, true, std::nullopt},
        {"remote link", Remote::otherRemote, S_IFLNK, 5, 0, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        struct statx record {};
        // The mask says which fields are valid. STATX_BLOCKS is added only when a case gives
        // blocks, so "blocks unknown" means the field is absent from the mask, not zero.
        record.stx_mask = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME;
        record.stx_mode = static_cast<std::uint16_t>(c.type | 0644);
        record.stx_size = c.size;
        if (c.blocks) {
            record.stx_mask |= STATX_BLOCKS;
            record.stx_blocks = *c.blocks;
        }
        // The function takes the record, the item's name and the remote kind, and returns values
        // without touching the disk.
        const ResourceValues values = linux_fs::resourceValuesFrom(record, "item", c.remote);
        EXPECT_EQ(values.isUbiquitousItem, c.ubiquitous);
        EXPECT_EQ(values.downloadingStatus, c.status);
    }
}

TEST(LinuxResourceValuesTest, NetworkAndFuseFileSystemsAreSynced) {
    // The file system type numbers are labelled in the line comments; the first three must count
    // as synced, the last two must not.
    EXPECT_TRUE(linux_fs::isSyncedFileSystemType(0x65735546));  // FUSE
    EXPECT_TRUE(linux_fs::isSyncedFileSystemType(0x6969));      // NFS
    // CIFS's magic number has its top bit set; a 32-bit field hands it over negative.
    EXPECT_TRUE(
        linux_fs::isSyncedFileSystemType(static_cast<long>(static_cast<std::int32_t>(0xFF534D42))));
    EXPECT_FALSE(linux_fs::isSyncedFileSystemType(0xEF53));      // ext4
    EXPECT_FALSE(linux_fs::isSyncedFileSystemType(0x01021994));  // tmpfs
}

TEST(LinuxResourceValuesTest, PackagesAreFoldersWithABundleExtension) {
    // Expected rule per these cases: the last extension alone decides ("Archive.tar.key"),
    // matching ignores case ("Disk.SparseBundle"), and both the stem and the extension must be
    // non-empty (".app" and "Mail." are not packages).
    for (const auto& [name, package] :
         std::vector<std::pair<std::string, bool>>{{"Mail.app", true},
                                                   {"Photos Library.photoslibrary", true},
                                                   {"Disk.SparseBundle", true},
                                                   {"Archive.tar.key", true},
                                                   {".app", false},
                                                   {"app", false},
                                                   {"Mail.app.txt", false},
                                                   {"Mail.apps", false},
                                                   {"Mail.", false}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(linux_fs::isPackageName(name), package);
    }
}

TEST_F(LinuxFileSystemTest, ExistenceFollowsLinksLikeTheFileManager) {
    writeFile(root() / "file", "f");
    fs::create_directories(root() / "folder");
    fs::create_directory_symlink(root() / "folder", root() / "folderLink");
    fs::create_symlink(root() / "nothing", root() / "dangling");
    struct Case {
        std::string name;
        bool exists;
        bool folder;
    };
    for (const Case& c :
         {Case{"file", true, false}, Case{"folder", true, true}, Case{"folderLink", true, true},
          Case{"dangling", false, false}, Case{"missing", false, false}}) {
        SCOPED_TRACE(c.name);
        // `exists` and `isDirectory` follow links: "folderLink" counts as a folder, while
        // "dangling" does not exist.
        EXPECT_EQ(m_fileSystem.exists(path(c.name)), c.exists);
        EXPECT_EQ(m_fileSystem.isDirectory(path(c.name)), c.folder);
    }
    EXPECT_TRUE(m_fileSystem.isWritable(path("folder")));
    // `isWritable` returns false for a missing path rather than failing.
    EXPECT_FALSE(m_fileSystem.isWritable(path("missing")));
    EXPECT_TRUE(m_fileSystem.isReadable(path("file")));
}

// ---------------------------------------------------------------- copies

TEST_F(LinuxFileSystemTest, CopyKeepsDataTimeAndPermissionsAndLeavesTheSourceAlone) {
    fs::create_directories(root() / "dst");
    // 3 MiB plus 17 bytes, an odd size well past a megabyte.
    const std::string data = randomBytes(3 * (1 << 20) + 17, 1);
    writeFile(root() / "source.bin", data);
    ::chmod(path("source.bin").c_str(), 0640);
    // The nanosecond part, 123,456,789, must survive the copy exactly.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {1'600'000'000, 123'456'789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path("source.bin").c_str(), times, 0), 0);

    ASSERT_FALSE(m_fileSystem.copyFile(path("source.bin"), path("dst/copy.bin")));

    EXPECT_EQ(readFile(root() / "dst" / "copy.bin"), data);
    const struct timespec copied = modificationTime(root() / "dst" / "copy.bin");
    EXPECT_EQ(copied.tv_sec, 1'600'000'000);
    EXPECT_EQ(copied.tv_nsec, 123'456'789);
    struct stat st {};
    ASSERT_EQ(::stat(path("dst/copy.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Only "copy.bin" is in dst, so no partial file was left beside it.
    EXPECT_EQ(namesIn(root() / "dst"), std::vector<std::string>{"copy.bin"});
    // The original is untouched.
    EXPECT_EQ(readFile(root() / "source.bin"), data);
    const struct timespec original = modificationTime(root() / "source.bin");
    EXPECT_EQ(original.tv_sec, 1'600'000'000);
    EXPECT_EQ(original.tv_nsec, 123'456'789);
}

TEST_F(LinuxFileSystemTest, CopyNeverReplacesWhatIsAtTheDestination) {
    fs::create_directories(root() / "dst");
    writeFile(root() / "source.txt", "new contents");
    writeFile(root() / "dst" / "taken.txt", "old");
    fs::create_symlink(root() / "nowhere", root() / "dst" / "dangling");

    // An existing file and a dangling link both count as taken, and both get file_exists.
    for (const std::string name : {"taken.txt", "dangling"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(m_fileSystem.copyFile(path("source.txt"), path("dst/" + name)),
                  std::make_error_code(std::errc::file_exists));
    }
    EXPECT_EQ(readFile(root() / "dst" / "taken.txt"), "old");
    EXPECT_TRUE(fs::is_symlink(root() / "dst" / "dangling"));
    // "nowhere" was not created, which shows the copy did not write through the dangling link.
    EXPECT_FALSE(fs::exists(root() / "nowhere"));
    EXPECT_EQ(namesIn(root() / "dst"), (std::vector<std::string>{"dangling", "taken.txt"}));
}

// The copy looks before it starts, but only the final step can close the gap to an item
// that appears while the data is being copied.
TEST_F(LinuxFileSystemTest, PublishingAFinishedCopyNeverReplacesAnItemThatAppearedMeanwhile) {
    // The partial file is created by hand; `publishWithoutReplacing` only renames it within the
    // folder.
    writeFile(root() / ".tallowmere-partial-1", "copy");
    writeFile(root() / "arrived.txt", "someone else's");
    fs::create_symlink(root() / "nowhere", root() / "arrivedLink");
    // `publishWithoutReplacing` works on a folder descriptor plus two names relative to it.
    const int folder = ::open(root().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);

    for (const std::string name : {"arrived.txt", "arrivedLink"}) {
        SCOPED_TRACE(name);
        // Both refusals leave the existing item and the partial file where they are.
        EXPECT_EQ(linux_fs::publishWithoutReplacing(folder, ".tallowmere-partial-1", name),
                  std::make_error_code(std::errc::file_exists));
    }
    EXPECT_EQ(readFile(root() / "arrived.txt"), "someone else's");
    EXPECT_TRUE(fs::is_symlink(root() / "arrivedLink"));
    // Success returns no error. The partial file is renamed to "free.txt", so afterwards no
    // partial name remains among the folder's names.
    EXPECT_FALSE(linux_fs::publishWithoutReplacing(folder, ".tallowmere-partial-1", "free.txt"));
    EXPECT_EQ(readFile(root() / "free.txt"), "copy");
    EXPECT_EQ(namesIn(root()),
              (std::vector<std::string>{"arrived.txt", "arrivedLink", "free.txt"}));
    ::close(folder);
}

TEST_F(LinuxFileSystemTest, CopyRefusesWhatIsNotARegularFile) {
    fs::create_directories(root() / "dst");
    fs::create_directories(root() / "folder");
    writeFile(root() / "target.txt", "t");
    fs::create_symlink(root() / "target.txt", root() / "link");
    struct Case {
        std::string source;
        std::string destination;
        bool notFound;
    };
    // Expected outcomes: a missing source and a missing destination folder are not-found; a
    // folder, and a link even to a regular file, are refused with some other error.
    for (const Case& c :
         {Case{"missing", "dst/a", true}, Case{"folder", "dst/b", false},
          Case{"link", "dst/c", false}, Case{"target.txt", "no-such-folder/d", true}}) {
        SCOPED_TRACE(c.source + " -> " + c.destination);
        const std::error_code error = m_fileSystem.copyFile(path(c.source), path(c.destination));
        EXPECT_TRUE(error);
        EXPECT_EQ(isNotFound(error), c.notFound) << error.message();
    }
    // Failed copies leave nothing in dst.
    EXPECT_TRUE(namesIn(root() / "dst").empty());
}

TEST_F(LinuxFileSystemTest, ACopyThatFailsHalfwayLeavesNothingBehind) {
    fs::create_directories(root() / "dst");
    const std::string data = randomBytes(1 << 20, 2);
    writeFile(root() / "big.bin", data);

    // A file size limit makes the disk "fill up" after 64 KiB, in a child process only.
    const auto output = runInChild([&]() -> std::string {
        // SIGXFSZ is ignored so that going over the limit makes a write fail with EFBIG instead of
        // killing the child.
        std::signal(SIGXFSZ, SIG_IGN);
        // A 64 KiB limit against a 1 MiB source ensures the copy fails partway through.
        const struct rlimit limit = {64 * 1024, 64 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return "no limit";
        // The error code travels back to the parent as decimal text.
        return std::to_string(m_fileSystem.copyFile(path("big.bin"), path("dst/big.bin")).value());
    });
    ASSERT_TRUE(output.has_value());
    EXPECT_EQ(*output, std::to_string(EFBIG));
    // The parent sees an empty dst, so the child's copy removed its own partial file before
    // returning.
    EXPECT_TRUE(namesIn(root() / "dst").empty());
    EXPECT_FALSE(hasPartialFile(root() / "dst"));
    EXPECT_EQ(readFile(root() / "big.bin"), data);
}

// A copy made in two steps gets its name only when asked, and never over anything.
TEST_F(LinuxFileSystemTest, TwoStepCopyKeepsTheDataUnnamedUntilPublished) {
    fs::create_directories(root() / "dst");
    // 2 MiB plus 5 bytes.
    const std::string data = randomBytes(2 * (1 << 20) + 5, 4);
    writeFile(root() / "source.bin", data);
    ::chmod(path("source.bin").c_str(), 0604);
    const struct timespec times[2] = {{0, UTIME_OMIT}, {1'500'000'000, 5}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path("source.bin").c_str(), times, 0), 0);

    // Returns the path of a partial file in the destination's folder, named with the partial
    // prefix. The destination name itself stays unused.
    const auto temporary = m_fileSystem.copyToTemporaryFile(path("source.bin"), path("dst/a.bin"));
    ASSERT_TRUE(temporary.ok()) << temporary.error().message();
    EXPECT_EQ(fs::path(*temporary).parent_path(), root() / "dst");
    EXPECT_EQ(fs::path(*temporary).filename().string().rfind(FileSystem::kPartialFilePrefix, 0),
              0u);
    EXPECT_FALSE(fs::exists(root() / "dst" / "a.bin"));
    EXPECT_EQ(readFile(*temporary), data);
    EXPECT_EQ(modificationTime(*temporary).tv_sec, 1'500'000'000);
    EXPECT_EQ(modificationTime(*temporary).tv_nsec, 5);

    // Someone else's file takes the name first: it stays, and so does the copy.
    writeFile(root() / "dst" / "a.bin", "theirs");
    // A name taken in the meantime gives file_exists, and both files stay as they were.
    EXPECT_EQ(m_fileSystem.publishTemporaryFile(*temporary, path("dst/a.bin")),
              std::make_error_code(std::errc::file_exists));
    EXPECT_EQ(readFile(root() / "dst" / "a.bin"), "theirs");
    EXPECT_EQ(readFile(*temporary), data);
    // Only within one folder.
    fs::create_directories(root() / "other");
    // Publishing into another folder is refused with invalid_argument.
    EXPECT_EQ(m_fileSystem.publishTemporaryFile(*temporary, path("other/b.bin")),
              std::make_error_code(std::errc::invalid_argument));

    // A free name succeeds and consumes the partial file: afterwards dst holds only "a.bin" and
    // "b.bin".
    ASSERT_FALSE(m_fileSystem.publishTemporaryFile(*temporary, path("dst/b.bin")));
    EXPECT_EQ(readFile(root() / "dst" / "b.bin"), data);
    struct stat st {};
    ASSERT_EQ(::stat(path("dst/b.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
    EXPECT_EQ(namesIn(root() / "dst"), (std::vector<std::string>{"a.bin", "b.bin"}));
    EXPECT_EQ(readFile(root() / "source.bin"), data);

    // Nothing is copied for a name that is taken already.
    EXPECT_EQ(m_fileSystem.copyToTemporaryFile(path("source.bin"), path("dst/a.bin")).error(),
              std::make_error_code(std::errc::file_exists));
    EXPECT_FALSE(hasPartialFile(root() / "dst"));
}

// Same limit setup as the one-step copy, here for the first step of a two-step copy.
TEST_F(LinuxFileSystemTest, AFirstStepThatFailsHalfwayLeavesNothingBehind) {
    fs::create_directories(root() / "dst");
    const std::string data = randomBytes(1 << 20, 5);
    writeFile(root() / "big.bin", data);
    const auto output = runInChild([&]() -> std::string {
        std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit = {64 * 1024, 64 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return "no limit";
        return std::to_string(
            m_fileSystem.copyToTemporaryFile(path("big.bin"), path("dst/big.bin")).error().value());
    });
    ASSERT_TRUE(output.has_value());
    EXPECT_EQ(*output, std::to_string(EFBIG));
    // The failed first step leaves no partial file in dst.
    EXPECT_TRUE(namesIn(root() / "dst").empty());
    EXPECT_EQ(readFile(root() / "big.bin"), data);
}

// Expected rules: the base must already exist and is never created; missing folders between the
// base and the path are created; a link inside the base counts as a non-folder and is not entered.
TEST_F(LinuxFileSystemTest, CreatingBelowAFolderNeverMakesTheFolderOrLeavesIt) {
    fs::create_directories(root() / "drive" / "backup");
    fs::create_directories(root() / "outside");
    fs::create_symlink(root() / "outside", root() / "drive" / "backup" / "link");
    writeFile(root() / "drive" / "backup" / "file", "f");

    EXPECT_FALSE(
        m_fileSystem.createDirectoryBelow(path("drive/backup"), path("drive/backup/a/b/c")));
    EXPECT_TRUE(fs::is_directory(root() / "drive" / "backup" / "a" / "b" / "c"));
    // An existing folder and the base itself both succeed.
    EXPECT_FALSE(m_fileSystem.createDirectoryBelow(path("drive/backup"), path("drive/backup/a/b")));
    EXPECT_FALSE(m_fileSystem.createDirectoryBelow(path("drive/backup"), path("drive/backup")));

    struct Case {
        std::string base;
        std::string path;
        std::error_code error;
    };
    const auto code = [](std::errc e) {
        return std::make_error_code(e);
    };
    for (const Case& c : {
             // The drive went away: its folder is not made again.
             Case{"gone/backup", "gone/backup/a", code(std::errc::no_such_file_or_directory)},
             Case{"drive/backup", "drive/elsewhere", code(std::errc::invalid_argument)},
             Case{"drive/backup", "drive/backup/../x", code(std::errc::invalid_argument)},
             Case{"drive/backup", "drive/backup/link/x", code(std::errc::not_a_directory)},
             Case{"drive/backup", "drive/backup/link", code(std::errc::file_exists)},
             Case{"drive/backup", "drive/backup/file", code(std::errc::file_exists)},
             Case{"drive/backup", "drive/backup/file/x", code(std::errc::not_a_directory)},
         }) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(m_fileSystem.createDirectoryBelow(path(c.base), path(c.path)), c.error);
    }
    EXPECT_FALSE(fs::exists(root() / "gone"));
    EXPECT_FALSE(fs::exists(root() / "drive" / "elsewhere"));
    // "outside" stays empty, so nothing was created through the link.
    EXPECT_TRUE(namesIn(root() / "outside").empty());
}

// ---------------------------------------------------------------- other changes

TEST_F(LinuxFileSystemTest, AtomicWriteReplacesWholeOrNotAtAll) {
    const std::string target = path("manifest.json");
    const std::string first = "{\"a\": 1, \"long\": \"" + std::string(1000, 'x') + "\"}";
    const std::string second = "{\"b\": 2}";
    // A byte view over the string's own storage, valid only while that string lives.
    const auto bytes = [](const std::string& text) {
        return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                             text.size());
    };

    // The first call creates the file and the second replaces it.
    ASSERT_FALSE(m_fileSystem.writeFileAtomically(target, bytes(first)));
    EXPECT_EQ(readFile(target), first);
    ASSERT_FALSE(m_fileSystem.writeFileAtomically(target, bytes(second)));
    EXPECT_EQ(readFile(target), second);

    // 256 KiB against a 64 KiB limit.
    const std::string tooBig = randomBytes(256 * 1024, 3);
    const auto output = runInChild([&]() -> std::string {
        std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit = {64 * 1024, 64 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return "no limit";
        return std::to_string(m_fileSystem.writeFileAtomically(target, bytes(tooBig)).value());
    });
    ASSERT_TRUE(output.has_value());
    EXPECT_EQ(*output, std::to_string(EFBIG));
    // After the failed write the old contents are intact and no temporary file remains, since
    // "manifest.json" is the only name.
    EXPECT_EQ(readFile(target), second);
    EXPECT_EQ(namesIn(root()), std::vector<std::string>{"manifest.json"});

    // A missing parent folder gives not-found.
    EXPECT_TRUE(
        isNotFound(m_fileSystem.writeFileAtomically(path("missing/file.json"), bytes(first))));
}

TEST_F(LinuxFileSystemTest, CreateDirectoryMakesIntermediatesAndRefusesFiles) {
    // A trailing slash is accepted, and the missing intermediate folders are created.
    EXPECT_FALSE(m_fileSystem.createDirectory(path("a/b/c/")));
    EXPECT_TRUE(fs::is_directory(root() / "a" / "b" / "c"));
    // An existing folder is not an error.
    EXPECT_FALSE(m_fileSystem.createDirectory(path("a/b")));

    writeFile(root() / "a" / "file", "f");
    EXPECT_EQ(m_fileSystem.createDirectory(path("a/file")),
              std::make_error_code(std::errc::file_exists));
    EXPECT_EQ(m_fileSystem.createDirectory(path("a/file/sub")),
              std::make_error_code(std::errc::not_a_directory));
    EXPECT_EQ(readFile(root() / "a" / "file"), "f");
}

// A link inside the tree points at "keep", and a second link points at a file inside it.
TEST_F(LinuxFileSystemTest, RemoveTakesFoldersWithEverythingInsideButNeverFollowsLinks) {
    fs::create_directories(root() / "keep");
    writeFile(root() / "keep" / "precious.txt", "p");
    fs::create_directories(root() / "tree" / "x" / "y");
    writeFile(root() / "tree" / "x" / "y" / "f.txt", "f");
    writeFile(root() / "tree" / "top.txt", "t");
    fs::create_directory_symlink(root() / "keep", root() / "tree" / "x" / "linkToKeep");
    fs::create_symlink(root() / "keep" / "precious.txt", root() / "fileLink");

    // Removing the tree removes the link inside it, but "keep" and its file survive, so the link
    // was not followed.
    EXPECT_FALSE(m_fileSystem.remove(path("tree")));
    EXPECT_FALSE(fs::exists(root() / "tree"));
    // Removing a file link removes only the link.
    EXPECT_FALSE(m_fileSystem.remove(path("fileLink")));
    EXPECT_EQ(readFile(root() / "keep" / "precious.txt"), "p");
    EXPECT_EQ(namesIn(root()), std::vector<std::string>{"keep"});

    // Removing something already gone reports not-found.
    const std::error_code missing = m_fileSystem.remove(path("tree"));
    EXPECT_TRUE(isNotFound(missing)) << missing.message();
}

TEST_F(LinuxFileSystemTest, SetModificationDateKeepsTheFraction) {
    writeFile(root() / "file", "f");
    writeFile(root() / "target", "t");
    fs::create_symlink(root() / "target", root() / "link");
    const struct timespec targetBefore = modificationTime(root() / "target");

    // 1,500,000,000.75 s must come back as about 750,000,000 ns; the 1,000 ns tolerance allows for
    // double rounding.
    ASSERT_FALSE(m_fileSystem.setModificationDate(path("file"), Date(1'500'000'000.75)));
    const struct timespec set = modificationTime(root() / "file");
    EXPECT_EQ(set.tv_sec, 1'500'000'000);
    EXPECT_NEAR(static_cast<double>(set.tv_nsec), 750'000'000.0, 1000.0);

    // Setting the date on a link changes the link's own time, read with `lstat`; the target keeps
    // its time.
    ASSERT_FALSE(m_fileSystem.setModificationDate(path("link"), Date(1'000'000'000)));
    EXPECT_EQ(modificationTime(root() / "link").tv_sec, 1'000'000'000);
    EXPECT_EQ(modificationTime(root() / "target").tv_sec, targetBefore.tv_sec);

    EXPECT_TRUE(isNotFound(m_fileSystem.setModificationDate(path("missing"), Date(1))));
}

TEST_F(LinuxFileSystemTest, ReadsAFileInChunks) {
    // 2 MiB plus 5 bytes against a 1 MiB buffer: at least three reads (1 MiB, 1 MiB, 5 bytes)
    // before a read returns 0.
    const std::string data = randomBytes(2 * (1 << 20) + 5, 4);
    writeFile(root() / "data.bin", data);
    fs::create_directories(root() / "folder");

    auto reader = m_fileSystem.openForReading(path("data.bin"));
    ASSERT_TRUE(reader.ok());
    std::vector<std::uint8_t> buffer(1 << 20);
    std::string read;
    int chunks = 0;
    for (;;) {
        const auto count = (*reader)->read(buffer);
        ASSERT_TRUE(count.ok());
        // A count of zero marks the end of the file.
        if (*count == 0)
            break;
        read.append(reinterpret_cast<const char*>(buffer.data()), *count);
        ++chunks;
    }
    EXPECT_EQ(read, data);
    // EXPECT_GE because a read may return fewer bytes than the buffer holds.
    EXPECT_GE(chunks, 3);

    EXPECT_TRUE(m_fileSystem.openForReading(path("missing")).notFound());
    const auto folder = m_fileSystem.openForReading(path("folder"));
    // Opening a folder fails with is_a_directory, which is not a not-found error.
    EXPECT_EQ(folder.error(), std::make_error_code(std::errc::is_a_directory));
    EXPECT_FALSE(folder.notFound());
}

// ---------------------------------------------------------------- folders and volumes

TEST(LinuxFileSystemFoldersTest, HomeAndApplicationSupportFollowTheEnvironment) {
    // The account's home from the password database is the expected fallback when HOME is unset or
    // empty.
    struct passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    const std::string accountHome = account->pw_dir;

    struct Case {
        const char* label;
        std::map<std::string, std::string> environment;
        std::string home;
        std::string support;
    };
    // Expected rules: a trailing slash is trimmed from HOME, and XDG_DATA_HOME is used only when
    // it is non-empty and absolute. An account home of "/" gives "/.local/share", not
    // "//.local/share".
    const std::vector<Case> cases = {
        {"defaults", {{"HOME", "/home/ann"}}, "/home/ann", "/home/ann/.local/share"},
        {"trailing slash", {{"HOME", "/home/ann/"}}, "/home/ann", "/home/ann/.local/share"},
        {"data home set",
         {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/data/ann"}},
         "/home/ann",
         "/data/ann"},
        {"relative data home ignored",
         {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "data"}},
         "/home/ann",
         "/home/ann/.local/share"},
        {"empty data home ignored",
         {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", ""}},
         "/home/ann",
         "/home/ann/.local/share"},
        {"no HOME", {}, accountHome, (accountHome == "/" ? "" : accountHome) + "/.local/share"},
        {"empty HOME",
         {{"HOME", ""}},
         accountHome,
         (accountHome == "/" ? "" : accountHome) + "/.local/share"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LinuxFileSystem::Options options;
        // The injected environment replaces the real one, so the process environment is never
        // changed. The lambda captures `c` by reference and is used only within the same
        // iteration.
        options.environment = [&](const char* name) -> std::optional<std::string> {
            const auto found = c.environment.find(name);
            if (found == c.environment.end())
                return std::nullopt;
            return found->second;
        };
        const LinuxFileSystem fileSystem(options);
        EXPECT_EQ(fileSystem.homeDirectory().value(), c.home);
        EXPECT_EQ(fileSystem.applicationSupportDirectory().value(), c.support);
    }
}

TEST_F(LinuxFileSystemTest, FreeSpaceAndVolumeOfAnExistingFolder) {
    // Free space must lie between zero and the volume's total size, f_blocks × f_frsize.
    const auto free = m_fileSystem.freeSpace(root().string());
    ASSERT_TRUE(free.ok());
    struct statvfs record {};
    ASSERT_EQ(::statvfs(root().c_str(), &record), 0);
    EXPECT_GE(*free, 0);
    EXPECT_LE(*free, static_cast<std::int64_t>(record.f_blocks * record.f_frsize));

    // A missing path gives not-found for both the free-space and the volume queries.
    EXPECT_TRUE(m_fileSystem.freeSpace(path("missing")).notFound());
    const auto volume = m_fileSystem.volumeValues(root().string());
    ASSERT_TRUE(volume.ok());
    // A local folder has a removability answer.
    EXPECT_TRUE(volume->volumeIsRemovable.has_value());
    EXPECT_TRUE(m_fileSystem.volumeValues(path("missing")).notFound());
}

TEST_F(LinuxFileSystemTest, AllocatedSizeIsTheSpaceTakenOnDisk) {
    writeFile(root() / "small", "12345");
    writeFile(root() / "larger", randomBytes(100'000, 3));
    {
        // A megabyte long with nothing written: next to no space taken.
        const int fd = ::open(path("sparse").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, 1 << 20), 0);
        ::close(fd);
    }
    fs::create_directories(root() / "folder");
    std::map<std::string, std::int64_t> walked;
    // Allocated sizes are collected by name during a walk, to compare them with single-item
    // queries.
    walk(m_fileSystem, root().string(), [&](const DirectoryEntry& entry) {
        if (entry.values.ok() && entry.values->allocatedSize)
            walked[entry.values->name] = *entry.values->allocatedSize;
        return WalkAction::descend;
    });
    for (const char* name : {"small", "larger", "sparse", "folder"}) {
        SCOPED_TRACE(name);
        struct stat st {};
        ASSERT_EQ(::lstat(path(name).c_str(), &st), 0);
        const auto values = m_fileSystem.resourceValues(path(name));
        ASSERT_TRUE(values.ok());
        // Both routes must give st_blocks × 512.
        EXPECT_EQ(values->allocatedSize, std::int64_t(st.st_blocks) * 512);
        EXPECT_EQ(walked[name], std::int64_t(st.st_blocks) * 512);
    }
    // 100,000 bytes of real data need at least that much space; the sparse file takes less than
    // its 1 MiB length.
    EXPECT_GE(*m_fileSystem.resourceValues(path("larger"))->allocatedSize, 100'000);
    EXPECT_LT(*m_fileSystem.resourceValues(path("sparse"))->allocatedSize, 1 << 20);

    // statx counts 512-byte units; a record without them has no allocated size.
    struct statx record {};
    // Without STATX_BLOCKS in the mask, the record has no allocated size.
    record.stx_mask = STATX_TYPE | STATX_MODE | STATX_SIZE;
    record.stx_mode = S_IFREG | 0644;
    record.stx_size = 10;
    EXPECT_EQ(linux_fs::resourceValuesFrom(record, "f", linux_fs::RemoteKind::none).allocatedSize,
              std::nullopt);
    record.stx_mask |= STATX_BLOCKS;
    record.stx_blocks = 8;
    // 8 units × 512 bytes = 4096.
    EXPECT_EQ(linux_fs::resourceValuesFrom(record, "f", linux_fs::RemoteKind::none).allocatedSize,
              4096);
}

TEST(LinuxFileSystemFoldersTest, PicturesFolderFollowsTheUserDirectoriesFile) {
    TemporaryDirectory temp;
    const std::string home = (temp / "home").string();
    const std::string config = (temp / "config").string();
    fs::create_directories(temp / "home" / ".config");
    fs::create_directories(temp / "config");
    struct Case {
        const char* label;
        std::optional<std::string> homeFile;    // ~/.config/user-dirs.dirs
        std::optional<std::string> configFile;  // $XDG_CONFIG_HOME/user-dirs.dirs
        bool useConfigHome;
        std::string pictures;
    };
    // Expected rules: $HOME is replaced only as a whole token, escaped quotes are unescaped, a
    // trailing slash is trimmed, and the last assignment wins. Relative or unquoted values,
    // comment lines and longer keys are ignored, and the result then falls back to ~/Pictures.
    // When XDG_CONFIG_HOME is set, the file found there is read instead of ~/.config.
    const std::vector<Case> cases = {
        {"no file", std::nullopt, std::nullopt, false, home + "/Pictures"},
        {"home relative", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         std::nullopt, false, home + "/Bilder"},
        {"absolute, with a trailing slash", "XDG_PICTURES_DIR=\"/srv/photos/\"\n", std::nullopt,
         false, "/srv/photos"},
        {"escaped quote and spaces", "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n", std::nullopt,
         false, home + "/My \"Pics\""},
        {"the last assignment wins",
         "XDG_PICTURES_DIR=\"$HOME/One\"\nXDG_PICTURES_DIR=\"$HOME/Two\"\n", std::nullopt, false,
         home + "/Two"},
        {"home itself", "XDG_PICTURES_DIR=\"$HOME\"\n", std::nullopt, false, home},
        {"comments and other keys only",
         "# XDG_PICTURES_DIR=\"$HOME/No\"\nXDG_MUSIC_DIR=\"$HOME/M\"\n", std::nullopt, false,
         home + "/Pictures"},
        {"relative paths are not allowed", "XDG_PICTURES_DIR=\"Pictures2\"\n", std::nullopt, false,
         home + "/Pictures"},
        {"unquoted values are not allowed", "XDG_PICTURES_DIR=$HOME/Raw\n", std::nullopt, false,
         home + "/Pictures"},
        {"a longer key is another key", "XDG_PICTURES_DIRS=\"$HOME/No\"\n", std::nullopt, false,
         home + "/Pictures"},
        {"$HOMEX is not $HOME", "XDG_PICTURES_DIR=\"$HOMEX/No\"\n", std::nullopt, false,
         home + "/Pictures"},
        {"config home set", "XDG_PICTURES_DIR=\"$HOME/Ignored\"\n",
         "XDG_PICTURES_DIR=\"$HOME/Chosen\"\n", true, home + "/Chosen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Both files are removed before each case so it sees only its own; removing a file that is
        // missing is not an error.
        fs::remove(temp / "home" / ".config" / "user-dirs.dirs");
        fs::remove(temp / "config" / "user-dirs.dirs");
        if (c.homeFile)
            writeFile(temp / "home" / ".config" / "user-dirs.dirs", *c.homeFile);
        if (c.configFile)
            writeFile(temp / "config" / "user-dirs.dirs", *c.configFile);
        LinuxFileSystem::Options options;
        // Only HOME is ever set, plus XDG_CONFIG_HOME in the one case that asks for it.
        options.environment = [&](const char* name) -> std::optional<std::string> {
            if (std::string(name) == "HOME")
                return home;
            if (std::string(name) == "XDG_CONFIG_HOME" && c.useConfigHome)
                return config;
            return std::nullopt;
        };
        EXPECT_EQ(LinuxFileSystem(options).picturesDirectory().value(), c.pictures);
    }
}

}  // namespace
}  // namespace tallowmere

/*
 * Checks, case by case, the Linux layer's readers of sync clients' rules: glob matching, Syncthing
 * ignore files, exclude lists, the real names behind partial downloads and the parsing of Qt
 * settings text. Each table-driven test loops over its cases under SCOPED_TRACE, so a failing
 * expectation names its input. The tests share no state; each builds its own parser or list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/ExcludeList.h"
#include "platform/linux/GlobPattern.h"
#include "platform/linux/NextcloudClient.h"
#include "platform/linux/QtSettingsFile.h"
#include "platform/linux/SyncthingClient.h"
#include "platform/linux/SyncthingIgnore.h"

namespace tallowmere::linux_fs {
namespace {

// The table expects * to stop at '/', ** to cross it, each ? to take exactly one non-slash
// character, [!..] and [^..] to negate, an unclosed [ to match itself literally, a backslash to
// escape, and a false flag to fold case both ways.
TEST(GlobPatternTest, MatchesLikeTheClientsIgnoreLists) {
    struct Case {
        const char* pattern;
        bool caseSensitive;
        const char* text;
        bool matches;
    };
    // Example: "a*b*c*d" against "aXbYcZ" fails because no 'd' is left after the 'c'.
    const std::vector<Case> cases = {
        {"te*st", true, "telerest", true},
        {"te*st", true, "tele/rest", false},
        {"te**st", true, "tele/sub/dir/rest", true},
        {"te??st", true, "tebest", true},
        {"te??st", true, "teb/st", false},
        {"te??st", true, "test", false},
        {"[a-c]x", true, "bx", true},
        {"[a-c]x", true, "dx", false},
        {"[!a-c]x", true, "dx", true},
        {"[^a-c]x", true, "ax", false},
        {"[]]x", true, "]x", true},
        {"[a-c", true, "[a-c", true},
        {"\\*.txt", true, "*.txt", true},
        {"\\*.txt", true, "a.txt", false},
        {"THUMBS.db", false, "thumbs.DB", true},
        {"[A-C].jpg", false, "b.JPG", true},
        {"THUMBS.db", true, "thumbs.db", false},
        {"*", true, "", true},
        {"a*b*c*d", true, "aXbYcZ", false},
        {"*~", true, "draft.txt~", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.text);
        EXPECT_EQ(GlobPattern(c.pattern, c.caseSensitive).matches(c.text), c.matches);
    }
}

// One text mixes CRLF and LF lines, // comments, ! exceptions, a leading / that anchors to the
// top, (?d) and (?i) prefixes, nested {} alternatives, a blank line and an #include line.
TEST(SyncthingIgnoreTest, FirstMatchingPatternDecides) {
    const SyncthingIgnore ignore = SyncthingIgnore::parse(
        "// comment\r\n!important.log\n*.log\n/top\n(?d)(?i)desktop.ini\n!(?i)KEEP*\n*.bak\n"
        "docs/*.tmp\n{a,b{c,d}}.x\n\n#include other\n");
    struct Case {
        const char* path;
        bool ignored;
    };
    // Traced: "important.log" meets !important.log before *.log, so it is kept. "keepme.bak" meets
    // !(?i)KEEP* before *.bak. "sub/top" misses the anchored /top. "bx.x" fails because {a,b{c,d}}
    // gives only a, bc and bd. "docs/sub/a.tmp" fails because * stops at the slash.
    const std::vector<Case> cases = {
        {"x.log", true},        {"deep/er/x.log", true},   {"important.log", false},
        {"top", true},          {"sub/top", false},        {"Desktop.INI", true},
        {"keepme.bak", false},  {"other.bak", true},       {"docs/a.tmp", true},
        {"x/docs/a.tmp", true}, {"docs/sub/a.tmp", false}, {"a.x", true},
        {"bd.x", true},         {"bx.x", false},           {"#include other", false},
        {"comment", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ignore.isIgnored(c.path), c.ignored);
    }
    // Empty text is expected to give a rule set that reports itself empty.
    EXPECT_TRUE(SyncthingIgnore::parse("").empty());
}

TEST(ExcludeListTest, NamesAnywherePathsFromTheTopAndFoldersOnly) {
    ExcludeList list;
    // A leading ] marks a pattern, here "]Icon\\r*" is expected to match a name holding a carriage
    // return. A trailing / limits a pattern to folders, and a leading / ties it to the top.
    list.addPatterns("# comment\n*~\n]*.~*\n]Icon\\r*\n\\#*#\n/top/\nbuild/\nsub/exact.txt\n");
    struct Case {
        const char* path;
        const char* name;
        bool folder;
        bool excluded;
    };
    // "build" as a file is kept but "x/build" as a folder is excluded. "sub/exact.txt" holds a
    // slash, so only that path from the top matches.
    const std::vector<Case> cases = {
        {"a/b/draft~", "draft~", false, true},
        {".x.~1f", ".x.~1f", false, true},
        {"Icon\r", "Icon\r", false, true},
        {"#tmp#", "#tmp#", false, true},
        {"comment", "comment", false, false},
        {"top", "top", true, true},
        {"a/top", "top", true, false},
        {"build", "build", false, false},
        {"x/build", "build", true, true},
        {"sub/exact.txt", "exact.txt", false, true},
        {"other/sub/exact.txt", "exact.txt", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(list.isExcluded(c.path, c.name, c.folder), c.excluded);
    }
}

TEST(SyncClientNamesTest, PartialDownloadsShowTheirRealName) {
    struct Case {
        const char* name;
        std::string syncthing;
        std::string nextcloud;
    };
    // An empty result marks a name that is not a partial download. Nextcloud names need a leading
    // dot and 1 to 8 hex digits after ".~"; nine digits, non-hex, no dot or nothing before the
    // suffix all fail.
    const std::vector<Case> cases = {
        {".syncthing.report.pdf.tmp", "report.pdf", ""},
        {"~syncthing~report.pdf.tmp", "report.pdf", ""},
        {".syncthing..tmp", "", ""},
        {".report.pdf.~1a2b3c4d", "", "report.pdf"},
        {".report.pdf.~f", "", "report.pdf"},
        {".report.pdf.~1a2b3c4d5", "", ""},
        {".report.pdf.~XYZ", "", ""},
        {"report.pdf.~1a", "", ""},
        {".~1a", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(syncthingPartialDownloadName(c.name), c.syncthing);
        EXPECT_EQ(nextcloudPartialDownloadName(c.name), c.nextcloud);
    }
}

TEST(QtSettingsFileTest, ReadsTextValuesAsQtWritesThem) {
    // Keys before any section are expected under General. Each key is "section/key" with its
    // backslashes kept, and ';' lines are skipped.
    const auto values = parseQtSettings(
        "key=outside\n[General]\nclientVersion=3.7\n; comment\n[Accounts]\n"
        "0\\Folders\\1\\localPath=\"/home/ann/My Files, 2024/\"\n"
        "0\\Folders\\2\\localPath=/home/ann/Caf\\xe9 \\x4e2d/\n"
        "0\\Folders\\3\\localPath=@Variant(\\0\\0\\0)\n"
        "0\\Folders\\4\\localPath=a,b\n"
        "version=2\n");
    // ASSERT stops here because the lines below dereference the result.
    ASSERT_TRUE(values);
    EXPECT_EQ(values->at("General/key"), "outside");
    EXPECT_EQ(values->at("Accounts/0\\Folders\\1\\localPath"), "/home/ann/My Files, 2024/");
    EXPECT_EQ(values->at("Accounts/0\\Folders\\2\\localPath"),
              "/home/ann/Caf\xC3\xA9 \xE4\xB8\xAD/");
    // An @Variant value and an unquoted value holding a comma are expected to leave no entry.
    EXPECT_EQ(values->count("Accounts/0\\Folders\\3\\localPath"), 0u);
    EXPECT_EQ(values->count("Accounts/0\\Folders\\4\\localPath"), 0u);
    EXPECT_EQ(values->at("Accounts/version"), "2");

    // Cut short in its last line: that line is not read.
    EXPECT_EQ(parseQtSettings("[Accounts]\nversion=13\nx=1")->count("Accounts/x"), 0u);
    // An unclosed section header, a line with no '=' or an unclosed quote make the whole parse
    // fail.
    EXPECT_FALSE(parseQtSettings("[Accounts\nversion=2\n"));
    EXPECT_FALSE(parseQtSettings("[Accounts]\nversion\n"));
    EXPECT_FALSE(parseQtSettings("[Accounts]\nx=\"open\n"));
}

}  // namespace
}  // namespace tallowmere::linux_fs

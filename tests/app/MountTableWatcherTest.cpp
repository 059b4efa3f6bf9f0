/*
 * Checks a watcher that emits changed when a mount table's contents change. It is tested on a
 * plain file rewritten in place, on a path that cannot be opened, and on a real process's
 * mountinfo. A signal spy counts the reports. After each change the test waits three settling
 * periods, so a late or repeated report would still be counted. Each real change must give exactly
 * one report, and an identical rewrite none.
 */
#include "app/MountTableWatcher.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <fstream>

#include "tests/support/TemporaryDirectory.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRoot = "28 1 8:99 / / rw - ext4 /dev/fakeroot rw\n";
// Two lines in mountinfo format. The table with both lines differs from kRoot alone by the mount
// at /media/drive.
constexpr const char* kDrive = "90 28 8:17 / /media/drive rw - ext4 /dev/sdz1 rw\n";

void write(const fs::path& path, const std::string& text) {
    // Truncates and rewrites in place, as a writer that empties the file first does.
    std::ofstream(path, std::ios::trunc) << text;
}

// Long enough for a change to have been gathered and reported.
void waitPastSettling() {
    // Three settling periods, so anything the watcher gathered has been reported.
    QTest::qWait(MountTableWatcher::kSettleMilliseconds * 3);
}

TEST(MountTableWatcherTest, ReportsEachRealChangeOfATableWrittenInPlaceOnce) {
    const testing::TemporaryDirectory temp;
    const fs::path table = temp / "mountinfo";
    write(table, kRoot);
    MountTableWatcher watcher(QString::fromStdString(table.string()));
    ASSERT_TRUE(watcher.isWatching());
    QSignalSpy changed(&watcher, &MountTableWatcher::changed);

    struct Step {
        const char* what;
        std::function<void()> change;
        int reports;
    };
    const Step steps[] = {
        {"the drive is mounted", [&] { write(table, std::string(kRoot) + kDrive); }, 1},
        {"the same table is written again", [&] { write(table, std::string(kRoot) + kDrive); }, 0},
        // Emptied first and then filled, as a writer that truncates does: one change.
        {"the table is rewritten in two steps",
         [&] {
             write(table, "");
             write(table, kRoot);
         },
         1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        changed.clear();
        step.change();
        // The test waits for a signal only when one is expected. Waiting when none is expected
        // would just time out.
        if (step.reports > 0) {
            ASSERT_TRUE(changed.wait(5000));
        }
        // The test waits past settling even after a signal, so a second report would be counted.
        waitPastSettling();
        EXPECT_EQ(changed.count(), step.reports);
    }
}

TEST(MountTableWatcherTest, ATableThatCannotBeOpenedIsNotWatched) {
    MountTableWatcher watcher(QStringLiteral("/nonexistent/mountinfo"));
    EXPECT_FALSE(watcher.isWatching());
}

// The kernel's own table: a shell in a mount namespace of its own (so nothing of this
// machine is touched) mounts and unmounts a small in-memory file system while the watcher
// reads that process's mountinfo.
TEST(MountTableWatcherTest, SeesTheKernelMountAndUnmountAFileSystem) {
    const testing::TemporaryDirectory temp;
    const QString mountPoint = QString::fromStdString((temp / "drive").string());
    fs::create_directories(temp / "drive");
    QStringList arguments;
    // Without root, mounting needs a user namespace that maps this user to root.
    if (::geteuid() != 0)
        arguments << QStringLiteral("--user") << QStringLiteral("--map-root-user");
    // Private propagation keeps the mount from reaching this machine's namespace. The shell
    // reports each step and waits for a line before the next, and the mount point arrives as $0.
    arguments << QStringLiteral("--mount") << QStringLiteral("--propagation")
              << QStringLiteral("private") << QStringLiteral("sh") << QStringLiteral("-c")
              << QStringLiteral(
                     "echo ready; read a; mount -t tmpfs tallowmere-test \"$0\" && "
                     "echo mounted; read b; umount \"$0\" && echo unmounted; read c")
              << mountPoint;
    QProcess shell;
    shell.start(QStringLiteral("unshare"), arguments);
    // Waits up to ten seconds when no full line is buffered yet.
    const auto answer = [&shell] {
        if (!shell.canReadLine())
            shell.waitForReadyRead(10'000);
        return QString::fromUtf8(shell.readLine()).trimmed();
    };
    // The test is skipped, not failed, when unshare cannot start or the namespace is refused.
    if (!shell.waitForStarted(10'000) || answer() != QLatin1String("ready")) {
        shell.waitForFinished(5000);
        GTEST_SKIP() << "No mount namespace for this test: "
                     << shell.readAllStandardError().toStdString();
    }

    // The shell's own mountinfo under /proc shows its namespace.
    MountTableWatcher watcher(QStringLiteral("/proc/%1/mountinfo").arg(shell.processId()));
    ASSERT_TRUE(watcher.isWatching());
    QSignalSpy changed(&watcher, &MountTableWatcher::changed);
    for (const char* expected : {"mounted", "unmounted"}) {
        SCOPED_TRACE(expected);
        changed.clear();
        // A newline releases the shell's next read, so it mounts or unmounts.
        shell.write("\n");
        ASSERT_EQ(answer(), QLatin1String(expected)) << shell.readAllStandardError().toStdString();
        ASSERT_TRUE(changed.wait(5000));
        waitPastSettling();
        EXPECT_EQ(changed.count(), 1);
    }
    // The last newline lets the shell exit.
    shell.write("\n");
    EXPECT_TRUE(shell.waitForFinished(10'000));
}

}  // namespace
}  // namespace tallowmere

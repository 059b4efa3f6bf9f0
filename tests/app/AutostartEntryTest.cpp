/*
 * Tests AutostartEntry, which writes, reads and removes a desktop entry in the folder it is given,
 * and the model's start-at-login switch built on it. The fixture tests work in a temporary folder
 * that does not exist yet. entry() builds a fresh AutostartEntry on each call, so whether an entry
 * counts as on can only come from the file on disk. The cases check the written lines against the
 * installed template and the desktop's validator, entries switched off by other tools, refusals,
 * quoting of the Exec line, and the setting across a model restart.
 */
#include "app/AutostartEntry.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <filesystem>
#include <fstream>

#include "app/AppModel.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/TemporaryDirectory.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;

QString text(const fs::path& path) {
    QFile file(QString::fromStdString(path.string()));
    // An unreadable file gives an empty string, so the line checks fail on it instead of throwing.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Gives the value after "key=" on the first line with that key; "Exec=a --background" with key
// "Exec" gives "a --background".
QString lineStarting(const QString& entry, const QString& key) {
    for (const QString& line : entry.split(QLatin1Char('\n'))) {
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    // The marker makes a missing key show up plainly in a failed comparison.
    return QStringLiteral("<none>");
}

class AutostartEntryTest : public ::testing::Test {
protected:
    const testing::TemporaryDirectory temp;
    const fs::path folder = temp / "config" / "autostart";
    const fs::path file = folder / "tallowmere.desktop";

    AutostartEntry entry(const QString& program = QStringLiteral("/usr/bin/tallowmere")) const {
        return AutostartEntry(QString::fromStdString(folder.string()), program);
    }
};

TEST_F(AutostartEntryTest, WritesAnEntryThatStartsThisProgramInTheBackgroundAndRemovesIt) {
    // The space in the path forces the Exec value to be quoted.
    const AutostartEntry autostart = entry(QStringLiteral("/opt/Tallowmere Beta/tallowmere"));
    EXPECT_FALSE(autostart.isEnabled());
    ASSERT_TRUE(autostart.enable());
    ASSERT_TRUE(fs::exists(file));
    EXPECT_TRUE(autostart.isEnabled());

    const QString written = text(file);
    EXPECT_EQ(lineStarting(written, "Exec"), "\"/opt/Tallowmere Beta/tallowmere\" --background");
    EXPECT_EQ(lineStarting(written, "Type"), "Application");
    EXPECT_EQ(lineStarting(written, "Name"), "Tallowmere");
    EXPECT_EQ(lineStarting(written, "NoDisplay"), "true");
    // Everything but the Exec line is the installed template's.
    QFile installed(
        QStringLiteral(TALLOWMERE_SOURCE_DIR "/ui/desktop/tallowmere-autostart.desktop"));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    QStringList expected = QString::fromUtf8(installed.readAll()).split(QLatin1Char('\n'));
    QStringList actual = written.split(QLatin1Char('\n'));
    // With equal line counts, each line is compared by position; a trailing newline adds an empty
    // last element to both lists alike.
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        if (!expected[i].startsWith(QLatin1String("Exec="))) {
            EXPECT_EQ(actual[i], expected[i]);
        }
    }

    // The desktop's own checker accepts it.
    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // Fails instead of skipping when the validator is not installed.
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-utils is in the Makefile's DEPS";
    QProcess validate;
    validate.start(validator, {QString::fromStdString(file.string())});
    ASSERT_TRUE(validate.waitForFinished(30'000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();

    EXPECT_TRUE(autostart.disable());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(autostart.isEnabled());
    // Disabling an entry that is already absent still succeeds.
    EXPECT_TRUE(autostart.disable());  // already absent
}

TEST_F(AutostartEntryTest, AnEntryTurnedOffByTheDesktopsOwnToolCountsAsOffUntilWrittenAgain) {
    for (const char* line : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
        SCOPED_TRACE(line);
        ASSERT_TRUE(entry().enable());
        // Append mode keeps the written entry and adds the line at its end. The following enable()
        // rewrites the file, which drops the line again.
        std::ofstream(file, std::ios::app) << line << "\n";
        EXPECT_FALSE(entry().isEnabled());
        ASSERT_TRUE(entry().enable());
        EXPECT_TRUE(entry().isEnabled());
    }
}

TEST_F(AutostartEntryTest, AnEntryThatCannotBeWrittenOrSaidIsRefused) {
    // A file where the folder should be: even root cannot make the folder.
    fs::create_directories(temp / "config");
    // A regular file at the folder's path means enable() cannot create the folder, whatever the
    // permissions.
    std::ofstream(folder) << "not a folder";
    EXPECT_FALSE(entry().enable());
    EXPECT_FALSE(entry().isEnabled());

    const testing::TemporaryDirectory other;
    const AutostartEntry unsayable(QString::fromStdString((other / "autostart").string()),
                                   QString::fromUtf8("/opt/\xff/tallowmere"));
    EXPECT_FALSE(unsayable.enable());
    EXPECT_FALSE(fs::exists(other / "autostart" / "tallowmere.desktop"));
}

TEST(AutostartEntryExecTest, QuotesAndEscapesAProgramPathAsAnExecArgument) {
    // A plain path stays bare. A space, a single quote, a double quote, a dollar sign or a
    // backslash forces double quotes. Inside the quotes, a single backslash gets a backslash of
    // its own, and the value escaping doubles both, so it ends up as four. A percent sign becomes
    // %% whether or not the path is quoted.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/tallowmere", "/usr/bin/tallowmere"},
        {"/home/ann/My Apps/tallowmere", "\"/home/ann/My Apps/tallowmere\""},
        // Inside quotes $ is escaped with a backslash, which the value's own escaping doubles.
        {"/opt/a$b/tallowmere", "\"/opt/a\\\\$b/tallowmere\""},
        {"/opt/say \"hi\"/tallowmere", "\"/opt/say \\\\\"hi\\\\\"/tallowmere\""},
        {"/opt/back\\slash/tallowmere", "\"/opt/back\\\\\\\\slash/tallowmere\""},
        {"/opt/100%/tallowmere", "/opt/100%%/tallowmere"},
        {"/opt/it's/tallowmere", "\"/opt/it's/tallowmere\""},
    };
    for (const auto& [program, expected] : cases) {
        SCOPED_TRACE(program);
        EXPECT_EQ(AutostartEntry::execArgument(QString::fromUtf8(program)).toStdString(), expected);
    }
}

TEST(AppModelStartAtLoginTest, TheSettingWritesAndRemovesTheEntryAndSurvivesARestart) {
    const testing::TemporaryDirectory temp;
    const fs::path folder = temp / "autostart";
    testing::TestEnvironment test;
    auto environment = test.make();
    // The entry is set after make(), so both models built below share this one entry and folder.
    environment.autostart = std::make_shared<AutostartEntry>(
        QString::fromStdString(folder.string()), QStringLiteral("/usr/bin/tallowmere"));
    {
        AppModel model(environment);
        EXPECT_FALSE(model.startsAtLogin());
        model.setStartAtLogin(true);
        EXPECT_TRUE(model.startsAtLogin());
        EXPECT_TRUE(fs::exists(folder / "tallowmere.desktop"));
    }
    // The first model is gone before this one is built from the same environment, so it sees only
    // what the store and the folder kept.
    AppModel restarted(environment);
    EXPECT_TRUE(restarted.startsAtLogin());
    restarted.setStartAtLogin(false);
    EXPECT_FALSE(restarted.startsAtLogin());
    EXPECT_FALSE(fs::exists(folder / "tallowmere.desktop"));

    // Where the entry cannot be written the switch stays off and the user is told.
    fs::remove_all(folder);
    // Replacing the folder with a file makes enable() fail, as in the refusal test above.
    std::ofstream(folder) << "not a folder";
    restarted.setStartAtLogin(true);
    EXPECT_FALSE(restarted.startsAtLogin());
    EXPECT_EQ(restarted.statusMessage(),
              "Tallowmere could not change whether it starts when you log in.");
}

}  // namespace
}  // namespace tallowmere

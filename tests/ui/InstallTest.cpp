// Installs the built program into a folder of the test's own, as a packager would.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <map>

#include "tests/support/TemporaryDirectory.h"

namespace tallowmere {
namespace {

// The groups of a desktop entry file, each a map of its keys.
struct DesktopEntry {
    std::map<QString, std::map<QString, QString>> groups;
    QStringList problems;

    QString value(const QString& group, const QString& key) const {
        const auto found = groups.find(group);
        if (found == groups.end() || !found->second.count(key))
            return QStringLiteral("<none>");
        return found->second.at(key);
    }
};

// Every line must be a comment, empty, a "[Group]" (the first "[Desktop Entry]", none
// twice) or "Key=Value" with a key that appears once in its group.
DesktopEntry readDesktopEntry(const QString& path) {
    DesktopEntry entry;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        entry.problems << QStringLiteral("cannot be read");
        return entry;
    }
    QString group;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (group.isEmpty() && line != QLatin1String("[Desktop Entry]"))
                entry.problems << QStringLiteral("first group is ") + line;
            group = line.mid(1, line.size() - 2);
            if (entry.groups.count(group))
                entry.problems << QStringLiteral("repeated group: ") + line;
            entry.groups[group];
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0 || line.at(equals - 1).isSpace()) {
            entry.problems << QStringLiteral("not a key: ") + line;
            continue;
        }
        if (group.isEmpty()) {
            entry.problems << QStringLiteral("outside a group: ") + line;
            continue;
        }
        if (!entry.groups[group].emplace(line.left(equals), line.mid(equals + 1)).second)
            entry.problems << QStringLiteral("repeated: ") + line.left(equals);
    }
    return entry;
}

// Runs a checker of the desktop's own on `file`; its output when it fails.
void expectAcceptedBy(const char* tool, QStringList arguments, const QString& file) {
    const QString program = QStandardPaths::findExecutable(QLatin1String(tool));
    ASSERT_FALSE(program.isEmpty()) << tool << " is missing: its package is in the Makefile's DEPS";
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(program, arguments << file);
    ASSERT_TRUE(check.waitForFinished(60'000));
    EXPECT_EQ(check.exitCode(), 0) << tool << ": " << check.readAll().toStdString();
}

TEST(InstallTest, PutsTheProgramItsDesktopFilesIconAndMetadataWhereTheDesktopFindsThem) {
    const testing::TemporaryDirectory prefix;
    const QString root = QString::fromStdString(prefix.path().string());
    QProcess install;
    install.start(QStringLiteral(TALLOWMERE_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(TALLOWMERE_BUILD_DIR),
                   QStringLiteral("--prefix"), root});
    ASSERT_TRUE(install.waitForFinished(120'000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const QString program = root + QStringLiteral("/bin/tallowmere");
    const QString desktopFile = root + QStringLiteral("/share/applications/tallowmere.desktop");
    const QString icon = root + QStringLiteral("/share/icons/hicolor/scalable/apps/tallowmere.svg");
    EXPECT_TRUE(QFileInfo(program).isExecutable());

    const DesktopEntry entry = readDesktopEntry(desktopFile);
    EXPECT_TRUE(entry.problems.isEmpty()) << entry.problems.join(QLatin1String("; ")).toStdString();
    const QString main = QStringLiteral("Desktop Entry");
    const std::pair<const char*, const char*> required[] = {
        {"Type", "Application"}, {"Name", "Tallowmere"}, {"Exec", "tallowmere"},
        {"Icon", "tallowmere"},  {"Terminal", "false"},  {"Actions", "run-scan;open-dashboard;"},
    };
    for (const auto& [key, value] : required) {
        SCOPED_TRACE(key);
        EXPECT_EQ(entry.value(main, QLatin1String(key)), QLatin1String(value));
    }
    // A list ends with ";" and names a main category.
    const QString categories = entry.value(main, QStringLiteral("Categories"));
    EXPECT_TRUE(categories.endsWith(QLatin1Char(';'))) << categories.toStdString();
    EXPECT_TRUE(categories.split(QLatin1Char(';')).contains(QStringLiteral("Utility")))
        << categories.toStdString();
    // The menu entry's two actions.
    EXPECT_EQ(entry.value(QStringLiteral("Desktop Action run-scan"), QStringLiteral("Name")),
              "Run Scan");
    EXPECT_EQ(entry.value(QStringLiteral("Desktop Action run-scan"), QStringLiteral("Exec")),
              "tallowmere --run-scan");
    EXPECT_EQ(entry.value(QStringLiteral("Desktop Action open-dashboard"), QStringLiteral("Name")),
              "Open Dashboard");
    EXPECT_EQ(entry.value(QStringLiteral("Desktop Action open-dashboard"), QStringLiteral("Exec")),
              "tallowmere");
    expectAcceptedBy("desktop-file-validate", {}, desktopFile);

    // The icon is a square picture that can be drawn.
    QSvgRenderer renderer(icon);
    EXPECT_TRUE(renderer.isValid()) << icon.toStdString();
    EXPECT_EQ(renderer.defaultSize().width(), renderer.defaultSize().height());

    // The AppStream metadata names this menu entry and this version, and passes the
    // software centres' own checker (without the network: the home page is made up).
    const QString metainfo =
        root + QStringLiteral("/share/metainfo/example.tallowmere.Tallowmere.metainfo.xml");
    expectAcceptedBy("appstreamcli", {QStringLiteral("validate"), QStringLiteral("--no-net")},
                     metainfo);
    QFile metadata(metainfo);
    ASSERT_TRUE(metadata.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(metadata.readAll());
    EXPECT_TRUE(xml.contains(
        QStringLiteral("<launchable type=\"desktop-id\">tallowmere.desktop</launchable>")));
    EXPECT_TRUE(xml.contains(
        QStringLiteral("<release version=\"%1\"").arg(QLatin1String(TALLOWMERE_PROJECT_VERSION))))
        << "the metainfo's newest release is this build's version";

    // The autostart template, for packagers: the program in the background.
    const QString autostart =
        root + QStringLiteral("/share/tallowmere/autostart/tallowmere.desktop");
    const DesktopEntry template_ = readDesktopEntry(autostart);
    EXPECT_TRUE(template_.problems.isEmpty())
        << template_.problems.join(QLatin1String("; ")).toStdString();
    EXPECT_EQ(template_.value(main, QStringLiteral("Exec")), "tallowmere --background");
    expectAcceptedBy("desktop-file-validate", {}, autostart);

    // The installed program is the one built here: it runs and says its version.
    QProcess version;
    version.start(program, {QStringLiteral("--version")});
    ASSERT_TRUE(version.waitForFinished(20'000));
    EXPECT_EQ(version.exitCode(), 0);
    EXPECT_EQ(version.readAllStandardOutput().trimmed().toStdString(),
              "Tallowmere " TALLOWMERE_VERSION_TEXT);
}

}  // namespace
}  // namespace tallowmere

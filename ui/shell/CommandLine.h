#pragma once

#include <QString>
#include <QStringList>

namespace tallowmere {

// What the command line asks of Tallowmere: --help and --version, which print and end;
// --background, the start at login, which leaves the window closed; --run-scan, the desktop
// entry's "Run Scan". The window system's own options (-platform, -style, ...) are taken
// out by the application object before the second reading.
struct CommandLineRequest {
    enum class Action {
        run,    // start the application
        print,  // write `text` to standard output and end successfully
        refuse  // write `text` to standard error and end with kExitCodeForBadUsage
    };
    Action action = Action::run;
    QString text;
    // With Action::run: start in the tray without showing the window.
    bool background = false;
    // With Action::run: start an iCloud Drive safety scan.
    bool runScan = false;
};

inline constexpr int kExitCodeForBadUsage = 2;

// "Tallowmere <version> (build <number>)", from the values compiled into this build.
QString versionText();

// Reads `arguments` (the program's name first). Help wins over version, and both over an
// unknown option or a stray argument, so that they work even beside options only the
// window system knows.
CommandLineRequest readCommandLine(const QStringList& arguments);

}  // namespace tallowmere

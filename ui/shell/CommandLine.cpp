/*
 * Turns the program's arguments into one CommandLineRequest: print help or version text, refuse
 * with a message for standard error, or run with the background and run-scan flags.
 * readCommandLine builds a fresh parser on each call, registers its own help option, the version
 * option and the two flags, and parses once. It then checks the results in a fixed order, so help
 * and version still answer when parsing failed. versionText reads the short version and the build
 * from the compiled bundle information.
 */
#include "ui/shell/CommandLine.h"

#include <QCommandLineParser>

#include "app/BundleInformation.h"

namespace tallowmere {

QString versionText() {
    const BundleInformation bundle = compiledBundleInformation();
    // %1 takes the short version and %2 the build number, each read from the compiled bundle and
    // turned into a string with toString.
    return QStringLiteral("Tallowmere %1 (build %2)")
        .arg(bundle.value(QLatin1String(BundleKeys::kShortVersion)).toString(),
             bundle.value(QLatin1String(BundleKeys::kBuild)).toString());
}

CommandLineRequest readCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Tallowmere tells you how safe your files and photos are and helps you "
                       "make and check a second copy. It only reads your originals."));
    // Our own help option: Qt's would also offer a help on options this program leaves to Qt.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help."));
    parser.addOption(help);
    // Registers -v and --version; what gets printed for it is versionText below, not Qt's own
    // version output.
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption background(
        QStringLiteral("background"),
        QStringLiteral("Starts in the system tray without opening the window, as when "
                       "Tallowmere starts at login."));
    parser.addOption(background);
    const QCommandLineOption runScan(
        QStringLiteral("run-scan"),
        QStringLiteral("Starts an iCloud Drive safety scan, in the Tallowmere that is already "
                       "running if there is one."));
    parser.addOption(runScan);
    // parse, unlike process, neither prints nor exits, so its result is kept and acted on only
    // after help and version have had their turn.
    const bool understood = parser.parse(arguments);

    if (parser.isSet(help)) {
        // The usage line names the program as it is installed, whatever path started it.
        QString text = parser.helpText();
        // The usage line is the first line of helpText, so replacing from 0 up to the first
        // newline swaps only that line and keeps the newline and everything after it.
        const qsizetype usageEnd = text.indexOf(QLatin1Char('\n'));
        text.replace(0, usageEnd, QStringLiteral("Usage: tallowmere [options]"));
        return {CommandLineRequest::Action::print, text};
    }
    // Checked after help, so --help --version prints the help.
    if (parser.isSet(version))
        return {CommandLineRequest::Action::print, versionText() + QLatin1Char('\n')};
    if (!understood)
        return {
            CommandLineRequest::Action::refuse,
            QStringLiteral("tallowmere: %1\nTry 'tallowmere --help'.\n").arg(parser.errorText())};
    // No positional arguments are declared, so any word that is not an option lands here; the
    // program's name in arguments[0] is not counted, and only the first stray word is named.
    if (!parser.positionalArguments().isEmpty())
        return {CommandLineRequest::Action::refuse,
                QStringLiteral("tallowmere: unexpected argument '%1'\nTry 'tallowmere --help'.\n")
                    .arg(parser.positionalArguments().constFirst())};
    // Starts as Action::run with empty text, so only the two flags need filling in.
    CommandLineRequest request;
    request.background = parser.isSet(background);
    request.runScan = parser.isSet(runScan);
    return request;
}

}  // namespace tallowmere

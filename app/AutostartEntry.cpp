/*
 * Writes, reads and removes the user's XDG autostart desktop entry. enable builds the text from
 * the installed template, rewriting the Exec line to quote and escape the program path. It then
 * replaces the file in one step through QSaveFile. disable deletes the file. isEnabled reads it
 * back, looking for the lines that switch an entry off.
 */
#include "app/AutostartEntry.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "app/AutostartTemplate.h"

namespace tallowmere {

AutostartEntry::AutostartEntry(QString folder, QString program)
    : m_folder(std::move(folder)), m_program(std::move(program)) {}

QString AutostartEntry::userFolder() {
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored in favour of HOME. For example, "cfg" with
    // HOME=/home/u gives /home/u/.config/autostart.
    if (!configHome.isEmpty() && QDir::isAbsolutePath(configHome))
        return configHome + QStringLiteral("/autostart");
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty())
        return home + QStringLiteral("/.config/autostart");
    return {};
}

QString AutostartEntry::filePath() const {
    return m_folder + QLatin1Char('/') + QLatin1String(kFileName);
}

bool AutostartEntry::isEnabled() const {
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QByteArray trimmed = line.trimmed();
        // Lines are compared after trimming. Any other content, including an empty file, counts as
        // enabled, while a file that cannot be opened counts as disabled.
        if (trimmed == "Hidden=true" || trimmed == "X-GNOME-Autostart-enabled=false")
            return false;
    }
    return true;
}

bool AutostartEntry::enable() const {
    if (m_folder.isEmpty() || m_program.isEmpty())
        return false;
    if (!QDir().mkpath(m_folder))
        return false;
    const QString text = entryText();
    if (text.isEmpty())
        return false;
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    // A short write returns before commit, so QSaveFile discards its temporary file and any
    // earlier entry stays in place.
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

bool AutostartEntry::disable() const {
    if (m_folder.isEmpty())
        return false;
    QFile file(filePath());
    // An entry that was never there counts as removed.
    return !file.exists() || file.remove();
}

QString AutostartEntry::entryText() const {
    // A path whose bytes are not UTF-8 cannot be written into a desktop entry.
    const QByteArray programBytes = m_program.toUtf8();
    if (m_program.contains(QChar::ReplacementCharacter) || programBytes.isEmpty())
        return {};
    QStringList lines = QString::fromUtf8(kAutostartTemplate).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        // Every Exec line of the template is replaced, and the program always gets the
        // --background argument.
        if (line.startsWith(QLatin1String("Exec=")))
            line =
                QStringLiteral("Exec=") + execArgument(m_program) + QStringLiteral(" --background");
    }
    return lines.join(QLatin1Char('\n'));
}

QString AutostartEntry::execArgument(const QString& program) {
    static const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = false;
    for (const QChar c : program) needsQuotes = needsQuotes || kReserved.contains(c);
    QString argument;
    if (needsQuotes) {
        argument += QLatin1Char('"');
        for (const QChar c : program) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                c == QLatin1Char('\\'))
                argument += QLatin1Char('\\');
            argument += c;
        }
        argument += QLatin1Char('"');
    } else {
        argument = program;
    }
    // Percent signs are doubled whether or not the path was quoted; for example, /x%y becomes
    // /x%%y.
    argument.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // The escapes of every string value of a desktop entry come on top.
    QString value;
    // Example: /a$b needs quotes and had its $ escaped as \$ above. This pass turns that backslash
    // into two, giving "/a\\$b".
    for (const QChar c : argument) {
        if (c == QLatin1Char('\\'))
            value += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            value += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            value += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            value += QStringLiteral("\\r");
        else
            value += c;
    }
    return value;
}

}  // namespace tallowmere

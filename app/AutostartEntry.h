#pragma once

#include <QString>

namespace tallowmere {

// The XDG autostart entry that starts Tallowmere in the system tray, without its window,
// when the user logs in: "tallowmere.desktop" in the desktop's autostart folder
// ($XDG_CONFIG_HOME/autostart). Its text is the installed template with the Exec line
// naming the program that wrote it, so that a program outside the search path also starts.
//
// Holds only constant configuration; call from one thread at a time.
class AutostartEntry {
public:
    static constexpr const char* kFileName = "tallowmere.desktop";

    // `folder`: the autostart folder; `program`: the absolute path of the program to start.
    AutostartEntry(QString folder, QString program);

    // The autostart folder of this user: $XDG_CONFIG_HOME/autostart, or ~/.config/autostart
    // when that variable is empty or not absolute; empty when neither is known.
    static QString userFolder();

    QString filePath() const;

    // True when the entry is there and the desktop will start it: a desktop's own tool that
    // turns an entry off (Hidden=true, X-GNOME-Autostart-enabled=false) counts as absent.
    bool isEnabled() const;
    // Writes the entry (creating the folder), replacing an earlier one in one step. False
    // when it cannot be written, or when the program's path cannot be said in an entry
    // (it is not UTF-8).
    bool enable() const;
    // Removes the entry. True when it is absent afterwards.
    bool disable() const;

    // The text enable() writes.
    QString entryText() const;

    // `program` as one argument of an Exec line: quoted where the desktop entry rules ask
    // for it, with "%" doubled and the value's own escapes applied.
    static QString execArgument(const QString& program);

private:
    // Constant after construction.
    const QString m_folder;
    const QString m_program;
};

}  // namespace tallowmere

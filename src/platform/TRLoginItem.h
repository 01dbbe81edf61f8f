#pragma once

#include <QString>

// Start at login through the XDG autostart entry (~/.config/autostart/tavrilen.desktop).
class TRLoginItem {
public:
    TRLoginItem(const QString& autostartFile, const QString& programPath);

    // True while the entry exists and the desktop would run it (not Hidden, not disabled).
    bool isEnabled() const;
    // Writes or removes the entry; false when the file could not be written or removed.
    bool setEnabled(bool enabled);

    const QString& autostartFile() const { return m_autostartFile; }

    // The text of the entry that starts the program.
    static QString desktopEntry(const QString& programPath);

private:
    QString m_autostartFile;
    QString m_programPath;
};

#pragma once

#include <QStringList>

// Collects the console lines of the settings ("tavrilen.settings") while it lives.
class SettingsConsoleCapture {
public:
    SettingsConsoleCapture();
    ~SettingsConsoleCapture();
    SettingsConsoleCapture(const SettingsConsoleCapture&) = delete;
    SettingsConsoleCapture& operator=(const SettingsConsoleCapture&) = delete;

    QStringList lines() const;
    bool contains(const QString& line) const { return lines().contains(line); }
};

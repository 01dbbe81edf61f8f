#pragma once

#include <QKeySequence>
#include <QString>

#include <functional>

class QWidget;

// The application menu's keys in every ordinary window of the program: Ctrl+, opens the
// preferences, Ctrl+Q quits, Ctrl+W (the desktop's Close) closes the window. Windows with a
// menu of their own (the editor, the viewer) already have them: a key a window has is left to it.
class TRWindowCommands {
public:
    // perform: runs a tray menu command by its name ("Preferences", "Quit").
    explicit TRWindowCommands(std::function<void(const QString& command)> perform);

    // Gives the window the keys it lacks; a window is given them once.
    void give(QWidget& window) const;
    // Whether a shortcut or an action of the window (or of its children) has the keys already.
    static bool hasKeys(const QWidget& window, const QKeySequence& keys);

private:
    std::function<void(const QString&)> m_perform;
};

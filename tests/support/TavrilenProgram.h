#pragma once

#include "support/TestTrayHost.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRect>
#include <QStringList>

#include <sys/types.h>

#include <optional>

namespace tavrilen::test {

// The built tavrilen program, run as a user runs it: its own process in the test's desktop,
// with the test's environment (the fresh home, the private bus, the display). A test watches
// it from outside only: its tray item and menu, the files it writes, its logs.
class TavrilenProgram {
public:
    explicit TavrilenProgram(QString binary);
    // Stops a program still running (SIGTERM, then SIGKILL).
    ~TavrilenProgram();
    TavrilenProgram(const TavrilenProgram&) = delete;
    TavrilenProgram& operator=(const TavrilenProgram&) = delete;

    // Variables ("NAME=value") the program gets on top of the test's environment at its next
    // starts; later starts (runOnce) get the test's own.
    void setExtraEnvironment(const QStringList& variables) { m_extraEnvironment = variables; }
    // Files the program writes may not grow past this many bytes (0: no limit), with the limit's
    // signal ignored: a write past it then fails as on a full disk, the program goes on.
    void setFileSizeLimit(qint64 bytes) { m_fileSizeLimit = bytes; }
    // The program's standard output and error go into this file at its next starts (empty: the test's).
    void setOutputFile(const QString& path) { m_outputFile = path; }

    // Starts it; false when it could not be started.
    bool start(const QStringList& arguments = {});
    // Starts it (with the arguments) and waits until its tray item registers with the tray;
    // false when none did in time. The item's bus name is then service().
    bool startInTray(TestTrayHost& tray, int timeoutMs = 20000, const QStringList& arguments = {});
    // Starts the program once more with the arguments (a later start hands them to the running
    // one and ends); its wait status, or -1 when it did not end in time.
    int runOnce(const QStringList& arguments, int timeoutMs = 10000) const;

    pid_t pid() const { return m_pid; }
    QString service() const { return m_service; }
    // The wait status once it ended, or -1 when it still runs after the timeout.
    int waitForExit(int timeoutMs);
    bool signal(int number) const;
    // Stops it at once and waits for it; no-op when it is not running.
    void stop();

    // The tray menu's top-level entries as a panel reads them; only the visible ones.
    QList<TrayMenuEntry> visibleMenu() const;
    bool clickMenuItem(const QString& label) const;
    // Clicks "Quit" and waits: true when the program ended by itself with status 0.
    bool quitFromMenu(int timeoutMs = 10000);

    // The program's windows that the display shows now.
    struct Window {
        QString id;
        QString name;
        QRect geometry; // on the desktop, frame excluded
    };
    QList<Window> windows() const;
    // A window's client area on the screen as the X server has it (xwininfo's absolute corner:
    // under a reparenting window manager xdotool's geometry counts the frame in).
    static QRect clientArea(const QString& id);
    // Whether the X server sends the keyboard to that window now (what the user's keys reach).
    static bool hasKeyboardFocus(const QString& id);
    // Waits (running the caller's events) until a window of that name shows; none when it did
    // not in time.
    std::optional<Window> waitForWindow(const QString& name, int timeoutMs = 10000) const;

    // Writes settings.json into the program's settings folder (before it starts).
    static bool writeSettings(const QJsonObject& settings);
    // The entries of a log of the program's state folder ("activity.log", "error.log"), newest
    // first, and their names.
    static QJsonArray log(const QString& name);
    static QStringList logNames(const QString& name);
    // Waits until the folder holds `count` files matching the name filter whose sizes no longer
    // change (fully written); the files, sorted, or what was there when the time ran out.
    static QStringList waitForFiles(const QString& folder, const QString& nameFilter, int count, int timeoutMs = 10000);
    // Presses keys with xdotool, as the keyboard would ("ctrl+alt+6").
    static bool pressKeys(const QString& combination);
    // What another program reads from the clipboard in that format ("image/png", "UTF8_STRING").
    static QByteArray clipboard(const QString& format);

    // Starts the binary as its own process with the test's environment changed ("NAME=value"
    // sets, "NAME" removes), standard output and error into `output` when one is given, and files
    // limited to `fileSizeLimit` bytes (0: no limit). The process id, or -1.
    static pid_t spawn(const QString& binary, const QStringList& arguments, const QStringList& environmentChanges = {},
                       const QString& output = {}, qint64 fileSizeLimit = 0);
    // The wait status of the process, or -1 when it still runs after the timeout; the caller's
    // events run meanwhile (a tray of the same process has to answer).
    static int waitForProcess(pid_t pid, int timeoutMs);

private:
    QString m_binary;
    QStringList m_extraEnvironment;
    qint64 m_fileSizeLimit = 0;
    QString m_outputFile;
    pid_t m_pid = -1;
    QString m_service;
};

} // namespace tavrilen::test

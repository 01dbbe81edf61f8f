#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>

namespace tavrilen::test {

// What reaches the desktop's notification daemon, watched on the session bus with dbus-monitor
// as another program would see it: the summary and body of every Notify call, markup entities
// read back as text.
class NotificationWatch {
public:
    struct Notification {
        QString summary;
        QString body;
    };

    NotificationWatch() = default;
    ~NotificationWatch();
    NotificationWatch(const NotificationWatch&) = delete;
    NotificationWatch& operator=(const NotificationWatch&) = delete;

    // Starts watching; false when dbus-monitor could not be started or did not take its place
    // on the bus in time.
    bool start();
    // Everything seen so far, oldest first.
    QList<Notification> received();
    // Waits (running the caller's events) until a notification whose summary or body contains
    // the text has arrived; false when none did in time.
    bool waitFor(const QString& text, int timeoutMs = 10000);
    // Whether one has arrived, without waiting.
    bool contains(const QString& text);
    // "summary: body" of each, for failure messages.
    QString describe();
    // Forgets what was seen.
    void clear();
    // Closes the notifications the desktop's daemon (dunst) shows now, when it runs: the cases of
    // a run share the desktop, and a notice an earlier case left on screen would cover this one's.
    static void closeShown();

private:
    void read();

    QProcess m_monitor;
    QByteArray m_output;
    QList<Notification> m_received;
};

} // namespace tavrilen::test

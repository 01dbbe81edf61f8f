#include "support/NotificationWatch.h"

#include "support/EventWaits.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>

namespace tavrilen::test {

namespace {
// The text of a string argument as dbus-monitor prints it: `string "…"`, possibly over several
// lines; empty when the line is no string.
bool watchStringStart(const QString& line, QString* text)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1String("string \"")))
        return false;
    *text = trimmed.mid(8);
    return true;
}

QString watchUnescape(QString text)
{
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&apos;"), QLatin1String("'"));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}
} // namespace

NotificationWatch::~NotificationWatch()
{
    if (m_monitor.state() != QProcess::NotRunning) {
        m_monitor.kill();
        m_monitor.waitForFinished();
    }
}

bool NotificationWatch::start()
{
    m_monitor.start(QStringLiteral("dbus-monitor"),
                    {QStringLiteral("--session"),
                     QStringLiteral("type='method_call',interface='org.freedesktop.Notifications',member='Notify'")});
    if (!m_monitor.waitForStarted())
        return false;
    return waitUntil(
        [this] {
            m_monitor.waitForReadyRead(10);
            m_output += m_monitor.readAllStandardOutput();
            return m_output.contains("NameAcquired") || m_output.contains("NameLost");
        },
        10000);
}

void NotificationWatch::read()
{
    m_output += m_monitor.readAllStandardOutput();
    // Only whole calls: one ends where the next message or its hints begin.
    const QStringList lines = QString::fromUtf8(m_output).split(QLatin1Char('\n'));
    int consumedLines = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].contains(QLatin1String("member=Notify")))
            continue;
        // app name, replaces id, icon, summary, body; the body may span lines up to the actions.
        QStringList strings;
        int j = i + 1;
        QString current;
        bool inString = false;
        for (; j < lines.size(); ++j) {
            const QString& line = lines[j];
            if (!inString && line.trimmed().startsWith(QLatin1String("array ["))) {
                break;
            }
            QString text;
            if (!inString && watchStringStart(line, &text)) {
                current = text;
                inString = true;
            } else if (inString) {
                current += QLatin1Char('\n') + line;
            } else {
                continue;
            }
            if (current.endsWith(QLatin1Char('"'))) {
                current.chop(1);
                strings << current;
                inString = false;
            }
        }
        if (j >= lines.size() || strings.size() < 4)
            break; // not all there yet
        m_received.append({watchUnescape(strings[2]), watchUnescape(strings[3])});
        consumedLines = j;
        i = j;
    }
    if (consumedLines > 0) {
        const QStringList rest = lines.mid(consumedLines);
        m_output = rest.join(QLatin1Char('\n')).toUtf8();
    }
}

QList<NotificationWatch::Notification> NotificationWatch::received()
{
    read();
    return m_received;
}

bool NotificationWatch::contains(const QString& text)
{
    for (const Notification& notification : received())
        if (notification.summary.contains(text) || notification.body.contains(text))
            return true;
    return false;
}

bool NotificationWatch::waitFor(const QString& text, int timeoutMs)
{
    return waitUntil(
        [&] {
            m_monitor.waitForReadyRead(5);
            return contains(text);
        },
        timeoutMs);
}

QString NotificationWatch::describe()
{
    QStringList lines;
    for (const Notification& notification : received())
        lines << notification.summary + QStringLiteral(": ") + notification.body;
    return lines.join(QStringLiteral(" | "));
}

void NotificationWatch::clear()
{
    read();
    m_received.clear();
}

void NotificationWatch::closeShown()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString daemon = QStringLiteral("org.freedesktop.Notifications");
    // Asked only when a daemon runs: a call would start one.
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(daemon).value())
        return;
    bus.call(QDBusMessage::createMethodCall(daemon, QStringLiteral("/org/freedesktop/Notifications"),
                                            QStringLiteral("org.dunstproject.cmd0"),
                                            QStringLiteral("NotificationCloseAll")),
             QDBus::Block, 5000);
}

} // namespace tavrilen::test

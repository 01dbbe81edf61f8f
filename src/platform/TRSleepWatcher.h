#pragma once

#include <QDBusConnection>
#include <QObject>

// Sleep and wake of the machine, as logind announces them (PrepareForSleep on the system
// bus). Without logind or a system bus nothing is announced and nothing fails.
class TRSleepWatcher : public QObject {
    Q_OBJECT
public:
    static inline const QString serviceName = QStringLiteral("org.freedesktop.login1");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/login1");
    static inline const QString interfaceName = QStringLiteral("org.freedesktop.login1.Manager");

    explicit TRSleepWatcher(const QDBusConnection& bus, QObject* parent = nullptr);

    // True when the bus is there and the announcement is observed.
    bool isWatching() const { return m_watching; }

signals:
    void willSleep();
    void didWake();

private slots:
    void onPrepareForSleep(bool start);

private:
    QDBusConnection m_bus;
    bool m_watching = false;
};

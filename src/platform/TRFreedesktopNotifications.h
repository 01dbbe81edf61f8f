#pragma once

#include "platform/TRUserNotificationCenter.h"

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <optional>

class QDBusPendingCallWatcher;
class TRLogManager;

// The desktop's notification service, org.freedesktop.Notifications, over D-Bus. A click on
// the body arrives as the "default" action, a click on the button as its action key; the
// delivered notifications are kept by their id until the service closes them, so that a
// click finds its user information. Calls never block: the service may be started by D-Bus
// activation on the first message.
class TRFreedesktopNotifications : public QObject, public TRUserNotificationCenter {
    Q_OBJECT
public:
    static inline const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString defaultActionKey = QStringLiteral("default");
    static inline const QString buttonActionKey = QStringLiteral("button");

    TRFreedesktopNotifications(const QDBusConnection& bus, TRLogManager& log, QObject* parent = nullptr);
    ~TRFreedesktopNotifications() override;

    void deliverNotification(const TRUserNotification& notification) override;
    void removeDeliveredNotification(quint32 identifier) override;
    void setDelegate(TRUserNotificationCenterDelegate* delegate) override { m_delegate = delegate; }

    // The notification the service shows under the id, while it shows it.
    std::optional<TRUserNotification> deliveredNotification(quint32 identifier) const;

signals:
    // The service accepted a notification and gave it this id.
    void notificationDelivered(quint32 identifier);

private slots:
    void onActionInvoked(uint identifier, const QString& actionKey);
    void onNotificationClosed(uint identifier, uint reason);

private:
    void askCapabilities();
    void send(const TRUserNotification& notification);

    QDBusConnection m_bus;
    TRLogManager& m_log;
    TRUserNotificationCenterDelegate* m_delegate = nullptr;
    QHash<quint32, TRUserNotification> m_delivered;
    // Until the service has said whether it reads markup, notifications wait here.
    std::optional<QStringList> m_capabilities;
    bool m_askingCapabilities = false;
    QList<TRUserNotification> m_waiting;
};

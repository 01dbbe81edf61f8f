#include "platform/TRFreedesktopNotifications.h"

#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QThread>

#include <utility>

namespace {
const QString trNotificationsInterface = QStringLiteral("org.freedesktop.Notifications");

// The label of the body-click action; most services never show it.
QString trOpenLabel()
{
    return TRStrings::systemLanguage() == TRStrings::Language::Russian ? QStringLiteral("Открыть")
                                                                       : QStringLiteral("Open");
}
} // namespace

TRFreedesktopNotifications::TRFreedesktopNotifications(const QDBusConnection& bus, TRLogManager& log, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
    , m_log(log)
{
    // Signals are taken only from the owner of the service name, never from any peer.
    m_bus.connect(serviceName, objectPath, trNotificationsInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(serviceName, objectPath, trNotificationsInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onNotificationClosed(uint, uint)));
}

TRFreedesktopNotifications::~TRFreedesktopNotifications() = default;

void TRFreedesktopNotifications::deliverNotification(const TRUserNotification& notification)
{
    // Reports also come from worker threads; the calls and their answers stay on this object's.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, notification] { deliverNotification(notification); }, Qt::QueuedConnection);
        return;
    }
    if (m_capabilities) {
        send(notification);
        return;
    }
    m_waiting.append(notification);
    askCapabilities();
}

void TRFreedesktopNotifications::askCapabilities()
{
    if (m_askingCapabilities)
        return;
    m_askingCapabilities = true;
    const QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, trNotificationsInterface,
                                                             QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        QDBusPendingReply<QStringList> reply = *finished;
        // Without an answer the text goes as it is; the Notify call reports the failure.
        m_capabilities = reply.isError() ? QStringList() : reply.value();
        m_askingCapabilities = false;
        const QList<TRUserNotification> waiting = std::exchange(m_waiting, {});
        for (const TRUserNotification& notification : waiting)
            send(notification);
    });
}

void TRFreedesktopNotifications::send(const TRUserNotification& notification)
{
    // A service that reads markup would take "<" and "&" in a file name or a server's message
    // as markup (links, images): the text is escaped so it shows as written.
    QString body = notification.informativeText;
    if (m_capabilities && m_capabilities->contains(QStringLiteral("body-markup")))
        body = body.toHtmlEscaped();

    QStringList actions{defaultActionKey, trOpenLabel()};
    if (!notification.actionButtonTitle.isEmpty())
        actions << buttonActionKey << notification.actionButtonTitle;

    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("tavrilen"));
    if (notification.soundName.isEmpty())
        hints.insert(QStringLiteral("suppress-sound"), true);
    else
        hints.insert(QStringLiteral("sound-name"), notification.soundName);

    QDBusMessage call
        = QDBusMessage::createMethodCall(serviceName, objectPath, trNotificationsInterface, QStringLiteral("Notify"));
    // The theme's icon by name: the desktop's theme and scaling apply to it.
    call << TRFolders::productName() << quint32(0) << QStringLiteral("tavrilen") << notification.title << body << actions << hints
         << qint32(-1);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, notification](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        QDBusPendingReply<quint32> reply = *finished;
        if (reply.isError()) {
            m_log.addError(QStringLiteral("Notification not shown"),
                           QStringLiteral("\"%1\": %2").arg(notification.title, reply.error().message()), std::nullopt,
                           TR_LOG_ORIGIN);
            return;
        }
        TRUserNotification delivered = notification;
        delivered.identifier = reply.value();
        m_delivered.insert(delivered.identifier, delivered);
        emit notificationDelivered(delivered.identifier);
    });
}

void TRFreedesktopNotifications::removeDeliveredNotification(quint32 identifier)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, identifier] { removeDeliveredNotification(identifier); }, Qt::QueuedConnection);
        return;
    }
    if (!m_delivered.remove(identifier))
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, trNotificationsInterface,
                                                       QStringLiteral("CloseNotification"));
    call << identifier;
    m_bus.asyncCall(call);
}

std::optional<TRUserNotification> TRFreedesktopNotifications::deliveredNotification(quint32 identifier) const
{
    const auto it = m_delivered.constFind(identifier);
    if (it == m_delivered.constEnd())
        return std::nullopt;
    return *it;
}

void TRFreedesktopNotifications::onActionInvoked(uint identifier, const QString& actionKey)
{
    // Other programs' notifications share the service: only ours are known here.
    const auto it = m_delivered.constFind(identifier);
    if (it == m_delivered.constEnd() || !m_delegate)
        return;
    const TRUserNotification notification = *it;
    if (actionKey == defaultActionKey)
        m_delegate->userNotificationCenterDidActivateNotification(notification,
                                                                  TRNotificationActivation::ContentsClicked);
    else if (actionKey == buttonActionKey)
        m_delegate->userNotificationCenterDidActivateNotification(notification,
                                                                  TRNotificationActivation::ActionButtonClicked);
}

void TRFreedesktopNotifications::onNotificationClosed(uint identifier, uint)
{
    m_delivered.remove(identifier);
}

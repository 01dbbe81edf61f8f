#include "support/FakeScreenCastPortal.h"

#include "support/FakeDesktopPortal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTimer>

namespace tavrilen::test {

FakeScreenCastPortal::FakeScreenCastPortal(FakeDesktopPortal* portal, uint startResponse)
    : QDBusAbstractAdaptor(portal)
    , m_portal(portal)
    , m_startResponse(startResponse)
{
}

QDBusObjectPath FakeScreenCastPortal::answer(const QVariantMap& options, uint response, const QVariantMap& results)
{
    // As the portal names it: the caller's unique name without its colon, dots as underscores.
    QString sender = m_portal->callerName().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                             .arg(sender, options.value(QStringLiteral("handle_token")).toString());
    QTimer::singleShot(0, this, [path, response, results] {
        QDBusMessage signal
            = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        signal << response << results;
        QDBusConnection::sessionBus().send(signal);
    });
    return QDBusObjectPath(path);
}

QDBusObjectPath FakeScreenCastPortal::CreateSession(const QVariantMap& options)
{
    const QString session = QStringLiteral("/org/freedesktop/portal/desktop/session/fake/%1").arg(++m_sessions);
    return answer(options, 0, {{QStringLiteral("session_handle"), session}});
}

QDBusObjectPath FakeScreenCastPortal::SelectSources(const QDBusObjectPath&, const QVariantMap& options)
{
    m_selections << options;
    return answer(options, 0, {});
}

QDBusObjectPath FakeScreenCastPortal::Start(const QDBusObjectPath&, const QString&, const QVariantMap& options)
{
    ++m_starts;
    return answer(options, m_startResponse, {});
}

} // namespace tavrilen::test

#include "platform/TRPortalRequest.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QTimer>

#include <atomic>

namespace {
const QString portalRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
} // namespace

QString TRPortalRequest::handlePath(const QString& uniqueName, const QString& token)
{
    // ":1.42" becomes "1_42".
    QString sender = uniqueName;
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

QString TRPortalRequest::newToken()
{
    static std::atomic<unsigned> counter{0};
    return QStringLiteral("tavrilen%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

TRPortalRequest::TRPortalRequest(const QDBusConnection& bus, QObject* context, Done done)
    : m_bus(bus)
    , m_context(context)
    , m_hasContext(context != nullptr)
    , m_done(std::move(done))
{
}

void TRPortalRequest::call(const QDBusConnection& bus, const QString& interface, const QString& method,
                           const QVariantList& arguments, QVariantMap options, std::chrono::milliseconds timeout,
                           QObject* context, Done done)
{
    auto* request = new TRPortalRequest(bus, context, std::move(done));
    if (!bus.isConnected()) {
        request->finish({TRPortalAnswer::Outcome::Failed, {}, QStringLiteral("no session bus")});
        return;
    }
    const QString token = newToken();
    options.insert(QStringLiteral("handle_token"), token);
    request->listen(handlePath(bus.baseService(), token));

    request->m_timer = new QTimer(request);
    request->m_timer->setSingleShot(true);
    QObject::connect(request->m_timer, &QTimer::timeout, request, [request] {
        // Closing the request ends the dialog that waits for nobody.
        QDBusMessage close
            = QDBusMessage::createMethodCall(service, request->m_path, portalRequestInterface, QStringLiteral("Close"));
        request->m_bus.asyncCall(close);
        request->finish({TRPortalAnswer::Outcome::Unanswered, {}, {}});
    });
    request->m_timer->start(timeout);

    QDBusMessage message = QDBusMessage::createMethodCall(service, objectPath, interface, method);
    QVariantList all = arguments;
    all << options;
    message.setArguments(all);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, int(timeout.count())), request);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, request, [request](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError()) {
            request->finish({TRPortalAnswer::Outcome::Failed, {}, reply.error().message()});
            return;
        }
        // Portals older than the handle_token convention answer on another path.
        const QString path = reply.value().path();
        if (!path.isEmpty() && path != request->m_path)
            request->listen(path);
    });
}

void TRPortalRequest::listen(const QString& path)
{
    if (!m_path.isEmpty())
        m_bus.disconnect(service, m_path, portalRequestInterface, QStringLiteral("Response"), this,
                         SLOT(response(uint, QVariantMap)));
    m_path = path;
    m_bus.connect(service, m_path, portalRequestInterface, QStringLiteral("Response"), this,
                  SLOT(response(uint, QVariantMap)));
}

void TRPortalRequest::response(uint code, const QVariantMap& results)
{
    TRPortalAnswer answer;
    answer.results = results;
    answer.outcome = code == 0   ? TRPortalAnswer::Outcome::Granted
                     : code == 1 ? TRPortalAnswer::Outcome::Cancelled
                                 : TRPortalAnswer::Outcome::Refused;
    finish(answer);
}

void TRPortalRequest::finish(const TRPortalAnswer& answer)
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_timer)
        m_timer->stop();
    if (!m_path.isEmpty())
        m_bus.disconnect(service, m_path, portalRequestInterface, QStringLiteral("Response"), this,
                         SLOT(response(uint, QVariantMap)));
    // A context that went away takes the answer with it.
    QPointer<QObject> context(m_context);
    Done done = std::move(m_done);
    deleteLater();
    if (m_hasContext && !context)
        return;
    // Told on a later turn of the loop: never from inside call().
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [done = std::move(done), answer, context, hasContext = m_hasContext] {
            if (hasContext && !context)
                return;
            if (done)
                done(answer);
        },
        Qt::QueuedConnection);
}

#include "platform/TRPortalScreenCast.h"

#include "platform/TRDesktopPortal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>

#include <unistd.h>

namespace {

const QString castSessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// A (ii) pair of the stream's properties.
QPoint castPairIn(const QVariant& value)
{
    int a = 0;
    int b = 0;
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        argument.beginStructure();
        argument >> a >> b;
        argument.endStructure();
    }
    return QPoint(a, b);
}

} // namespace

TRPortalScreenCast::TRPortalScreenCast(TRDesktopPortal& portal, QObject* parent)
    : QObject(parent)
    , m_portal(portal)
{
}

TRPortalScreenCast::~TRPortalScreenCast()
{
    close();
    if (m_started.remoteFd >= 0)
        ::close(m_started.remoteFd);
}

QList<TRPortalScreenCast::Stream> TRPortalScreenCast::streamsIn(const QVariant& value)
{
    QList<Stream> streams;
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return streams;
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        Stream stream;
        QVariantMap properties;
        argument.beginStructure();
        argument >> stream.node >> properties;
        argument.endStructure();
        stream.position = castPairIn(properties.value(QStringLiteral("position")));
        const QPoint size = castPairIn(properties.value(QStringLiteral("size")));
        stream.size = QSize(size.x(), size.y());
        stream.sourceType = properties.value(QStringLiteral("source_type")).toUInt();
        streams.append(stream);
    }
    argument.endArray();
    return streams;
}

void TRPortalScreenCast::start(const Options& options, std::function<void(const Started&)> done)
{
    m_done = std::move(done);
    QVariantMap create;
    create.insert(QStringLiteral("session_handle_token"), TRPortalRequest::newToken());
    TRPortalRequest::call(m_portal.bus(), TRDesktopPortal::screenCastInterface, QStringLiteral("CreateSession"), {},
                          create, options.timeout, this, [this, options](const TRPortalAnswer& answer) {
                              if (!answer.granted())
                                  return fail(answer);
                              const QVariant handle = answer.results.value(QStringLiteral("session_handle"));
                              m_session = handle.userType() == qMetaTypeId<QDBusObjectPath>()
                                              ? handle.value<QDBusObjectPath>().path()
                                              : handle.toString();
                              selectSources(options);
                          });
}

void TRPortalScreenCast::selectSources(const Options& options)
{
    QVariantMap select;
    select.insert(QStringLiteral("types"), options.types);
    select.insert(QStringLiteral("multiple"), false);
    // Kept until the user takes it back, so the chooser is asked once.
    select.insert(QStringLiteral("persist_mode"), 2u);
    if (!options.restoreToken.isEmpty())
        select.insert(QStringLiteral("restore_token"), options.restoreToken);
    if (options.cursorMode)
        select.insert(QStringLiteral("cursor_mode"), options.cursorMode);
    TRPortalRequest::call(m_portal.bus(), TRDesktopPortal::screenCastInterface, QStringLiteral("SelectSources"),
                          {QVariant::fromValue(QDBusObjectPath(m_session))}, select, options.timeout, this,
                          [this, options](const TRPortalAnswer& answer) {
                              if (!answer.granted())
                                  return fail(answer);
                              startCast(options);
                          });
}

void TRPortalScreenCast::startCast(const Options& options)
{
    TRPortalRequest::call(m_portal.bus(), TRDesktopPortal::screenCastInterface, QStringLiteral("Start"),
                          {QVariant::fromValue(QDBusObjectPath(m_session)), TRDesktopPortal::parentWindow()}, {},
                          options.timeout, this, [this](const TRPortalAnswer& answer) {
                              if (!answer.granted())
                                  return fail(answer);
                              m_started.streams = streamsIn(answer.results.value(QStringLiteral("streams")));
                              m_started.restoreToken = answer.results.value(QStringLiteral("restore_token")).toString();
                              if (m_started.streams.isEmpty())
                                  return fail({TRPortalAnswer::Outcome::Failed,
                                               {},
                                               QStringLiteral("the desktop started a cast without a stream")});
                              openRemote();
                          });
}

void TRPortalScreenCast::openRemote()
{
    QDBusMessage open
        = QDBusMessage::createMethodCall(TRPortalRequest::service, TRPortalRequest::objectPath,
                                         TRDesktopPortal::screenCastInterface, QStringLiteral("OpenPipeWireRemote"));
    open << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariantMap();
    auto* watcher = new QDBusPendingCallWatcher(m_portal.bus().asyncCall(open, 20000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
        if (reply.isError() || !reply.value().isValid())
            return fail({TRPortalAnswer::Outcome::Failed,
                         {},
                         reply.isError() ? reply.error().message() : QStringLiteral("no PipeWire remote")});
        // The reply's descriptor closes with the reply: the cast keeps a copy of its own.
        m_started.remoteFd = ::dup(reply.value().fileDescriptor());
        // From now on the desktop may end the cast by closing the session.
        m_watchingClose = m_portal.bus().connect(TRPortalRequest::service, m_session, castSessionInterface,
                                                 QStringLiteral("Closed"), this, SLOT(sessionClosed(QVariantMap)));
        m_started.outcome
            = m_started.remoteFd >= 0 ? TRPortalAnswer::Outcome::Granted : TRPortalAnswer::Outcome::Failed;
        finish();
    });
}

void TRPortalScreenCast::fail(const TRPortalAnswer& answer)
{
    m_started.outcome
        = answer.outcome == TRPortalAnswer::Outcome::Granted ? TRPortalAnswer::Outcome::Failed : answer.outcome;
    m_started.problem = answer.error;
    close();
    finish();
}

void TRPortalScreenCast::finish()
{
    Started started = m_started;
    // The descriptor is the caller's now.
    m_started.remoteFd = -1;
    if (auto done = std::exchange(m_done, nullptr))
        done(started);
    else if (started.remoteFd >= 0)
        ::close(started.remoteFd);
}

void TRPortalScreenCast::stopWatchingClose()
{
    if (m_watchingClose)
        m_portal.bus().disconnect(TRPortalRequest::service, m_session, castSessionInterface, QStringLiteral("Closed"),
                                  this, SLOT(sessionClosed(QVariantMap)));
    m_watchingClose = false;
}

void TRPortalScreenCast::sessionClosed(const QVariantMap&)
{
    if (m_session.isEmpty())
        return;
    // Closed already: nothing to close any more.
    stopWatchingClose();
    m_session.clear();
    emit closedByDesktop();
}

void TRPortalScreenCast::close()
{
    if (m_session.isEmpty())
        return;
    stopWatchingClose();
    QDBusMessage close = QDBusMessage::createMethodCall(TRPortalRequest::service, m_session, castSessionInterface,
                                                        QStringLiteral("Close"));
    m_portal.bus().asyncCall(close);
    m_session.clear();
}

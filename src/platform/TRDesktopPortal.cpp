#include "platform/TRDesktopPortal.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QUrl>
#include <QWindow>

namespace {
const QString portalPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
} // namespace

TRDesktopPortal::TRDesktopPortal(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
{
}

QStringList TRDesktopPortal::interfacesIn(const QString& introspection)
{
    QStringList names;
    static const QRegularExpression interface(QStringLiteral("<interface\\s+name=\"([^\"]+)\""));
    for (const QRegularExpressionMatch& match : interface.globalMatch(introspection))
        names << match.captured(1);
    return names;
}

void TRDesktopPortal::whenProbed(QObject* context, std::function<void(const Offer&)> done)
{
    if (m_offer) {
        done(*m_offer);
        return;
    }
    m_waiting.append({context, std::move(done)});
    probe();
}

void TRDesktopPortal::probe()
{
    if (m_probing)
        return;
    m_probing = true;
    m_probe = Offer();
    if (!m_bus.isConnected()) {
        m_probe.problem = QStringLiteral("there is no session bus");
        probed();
        return;
    }
    QDBusMessage introspect = QDBusMessage::createMethodCall(TRPortalRequest::service, TRPortalRequest::objectPath,
                                                             QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                                             QStringLiteral("Introspect"));
    // The first call may start the portal and its back-ends.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(introspect, 25000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        QDBusPendingReply<QString> reply = *w;
        if (reply.isError()) {
            m_probe.problem = reply.error().message();
            probed();
            return;
        }
        m_probe.reachable = true;
        const QStringList interfaces = interfacesIn(reply.value());
        m_probe.screenshot = interfaces.contains(screenshotInterface);
        m_probe.screenCast = interfaces.contains(screenCastInterface);
        m_probe.globalShortcuts = interfaces.contains(globalShortcutsInterface);
        if (!m_probe.screenCast) {
            probed();
            return;
        }
        QDBusMessage get = QDBusMessage::createMethodCall(TRPortalRequest::service, TRPortalRequest::objectPath,
                                                          portalPropertiesInterface, QStringLiteral("Get"));
        get << screenCastInterface << QStringLiteral("AvailableSourceTypes");
        auto* types = new QDBusPendingCallWatcher(m_bus.asyncCall(get, 10000), this);
        connect(types, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* t) {
            t->deleteLater();
            QDBusPendingReply<QDBusVariant> reply = *t;
            if (!reply.isError())
                m_probe.castSourceTypes = reply.value().variant().toUInt();
            QDBusMessage modes = QDBusMessage::createMethodCall(TRPortalRequest::service, TRPortalRequest::objectPath,
                                                                portalPropertiesInterface, QStringLiteral("Get"));
            modes << screenCastInterface << QStringLiteral("AvailableCursorModes");
            auto* cursor = new QDBusPendingCallWatcher(m_bus.asyncCall(modes, 10000), this);
            connect(cursor, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* c) {
                c->deleteLater();
                QDBusPendingReply<QDBusVariant> modesReply = *c;
                if (!modesReply.isError())
                    m_probe.castCursorModes = modesReply.value().variant().toUInt();
                probed();
            });
        });
    });
}

void TRDesktopPortal::probed()
{
    m_probing = false;
    m_offer = m_probe;
    const QList<Waiting> waiting = std::exchange(m_waiting, {});
    for (const Waiting& w : waiting)
        if (w.context && w.done)
            w.done(*m_offer);
}

QString TRDesktopPortal::parentWindow()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    const auto handle
        = [](const QWindow* window) { return QStringLiteral("x11:%1").arg(quintptr(window->winId()), 0, 16); };
    // A window the desktop manages and shows as the program's: not a menu, a tooltip or a strip
    // that bypasses the window manager.
    const auto usable = [](const QWindow* window) {
        if (!window || !window->isVisible() || !window->isExposed())
            return false;
        if (window->flags() & Qt::X11BypassWindowManagerHint)
            return false;
        const Qt::WindowType type = window->type();
        return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Tool;
    };
    if (QWindow* focused = QGuiApplication::focusWindow(); usable(focused))
        return handle(focused);
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (usable(window))
            return handle(window);
    return {};
}

void TRDesktopPortal::screenshot(std::chrono::milliseconds timeout, QObject* context,
                                 std::function<void(const Shot&)> done)
{
    QVariantMap options;
    options.insert(QStringLiteral("interactive"), false);
    options.insert(QStringLiteral("modal"), true);
    TRPortalRequest::call(
        m_bus, screenshotInterface, QStringLiteral("Screenshot"), {parentWindow()}, options, timeout, context,
        [done = std::move(done)](const TRPortalAnswer& answer) {
            Shot shot;
            shot.outcome = answer.outcome;
            shot.problem = answer.error;
            if (answer.granted()) {
                const QUrl uri(answer.results.value(QStringLiteral("uri")).toString());
                const QString path = uri.isLocalFile() ? uri.toLocalFile() : QString();
                shot.image = path.isEmpty() ? QImage() : QImage(path);
                if (shot.image.isNull()) {
                    // A picture that does not read is no capture.
                    shot.outcome = TRPortalAnswer::Outcome::Failed;
                    shot.problem = QStringLiteral("the portal's picture %1 could not be read").arg(uri.toString());
                }
                // The portal wrote the file for this request only; the capture keeps its own.
                if (!path.isEmpty())
                    QFile::remove(path);
            }
            done(shot);
        });
}

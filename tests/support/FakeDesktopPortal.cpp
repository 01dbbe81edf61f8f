#include "support/FakeDesktopPortal.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <csignal>

namespace tavrilen::test {

namespace {
const QString portalName = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// An earlier case in the same throw-away desktop may have had D-Bus start the desktop's real
// portal; there, and only there, it is stopped so that the fake can take its name.
bool takeOverFromTheRealPortal(QDBusConnection& bus)
{
    if (!qEnvironmentVariableIsSet("TAVRILEN_HEADLESS_DESKTOP"))
        return false;
    const QDBusReply<uint> owner = bus.interface()->servicePid(portalName);
    if (!owner.isValid() || owner.value() == 0)
        return false;
    QFile command(QStringLiteral("/proc/%1/cmdline").arg(owner.value()));
    if (!command.open(QIODevice::ReadOnly) || !command.readAll().split('\0').value(0).endsWith("/xdg-desktop-portal"))
        return false;
    if (::kill(pid_t(owner.value()), SIGTERM) != 0)
        return false;
    QElapsedTimer waited;
    waited.start();
    while (bus.interface()->isServiceRegistered(portalName).value() && waited.elapsed() < 5000)
        QThread::msleep(50);
    return !bus.interface()->isServiceRegistered(portalName).value();
}

} // namespace

FakeDesktopPortal::FakeDesktopPortal(uint colorScheme)
    : m_colorScheme(colorScheme)
{
}

FakeDesktopPortal::~FakeDesktopPortal()
{
    if (!m_started)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(portalPath);
    bus.unregisterService(portalName);
}

bool FakeDesktopPortal::start()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // With the portals a test made on it (FakeScreenCastPortal).
    if (!bus.registerObject(portalPath, this,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                                | QDBusConnection::ExportAdaptors))
        return false;
    if (!bus.registerService(portalName) && !(takeOverFromTheRealPortal(bus) && bus.registerService(portalName))) {
        bus.unregisterObject(portalPath);
        return false;
    }
    m_started = true;
    return true;
}

void FakeDesktopPortal::setColorScheme(uint colorScheme)
{
    m_colorScheme = colorScheme;
    emit SettingChanged(appearance, colorSchemeKey, QDBusVariant(QVariant::fromValue(colorScheme)));
}

QDBusVariant FakeDesktopPortal::Read(const QString& nameSpace, const QString& key)
{
    if (nameSpace != appearance || key != colorSchemeKey) {
        sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("Requested setting not found"));
        return {};
    }
    return QDBusVariant(QVariant::fromValue(m_colorScheme));
}

} // namespace tavrilen::test

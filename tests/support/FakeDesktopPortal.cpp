#include "support/FakeDesktopPortal.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace tavrilen::test {

namespace {
const QString portalName = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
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
    if (!bus.registerObject(portalPath, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals))
        return false;
    if (!bus.registerService(portalName)) {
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

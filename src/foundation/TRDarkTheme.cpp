#include "foundation/TRDarkTheme.h"

#include "foundation/TRProcessWide.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QPalette>

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

TRProcessWide<TRDarkTheme> trSharedTheme("TRDarkTheme");

// Older portals wrap the value in a second variant.
QVariant unwrapped(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}
} // namespace

bool TRDarkTheme::isDarkMode()
{
    return instance().darkMode();
}

TRDarkTheme& TRDarkTheme::instance()
{
    return trSharedTheme.get();
}

void TRDarkTheme::setInstance(TRDarkTheme* theme)
{
    trSharedTheme.set(theme);
}

TRDarkTheme::TRDarkTheme(const QDBusConnection& bus)
{
    if (!bus.isConnected())
        return;
    QDBusConnection connection(bus);
    // The slot's argument type must be known before the connection, or it is refused.
    qRegisterMetaType<QDBusVariant>();
    connection.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                       SLOT(settingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read
        = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    read << appearanceNamespace << colorSchemeKey;
    // Never wait for the bus on the main thread: the answer arrives later.
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        QDBusPendingReply<QDBusVariant> reply = *call;
        if (!reply.isError())
            storeScheme(reply.argumentAt<0>().variant());
        call->deleteLater();
    });
}

bool TRDarkTheme::darkMode() const
{
    if (m_colorScheme == 1u)
        return true;
    if (m_colorScheme == 2u)
        return false;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

void TRDarkTheme::settingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value)
{
    if (nameSpace == appearanceNamespace && key == colorSchemeKey)
        storeScheme(value.variant());
}

void TRDarkTheme::storeScheme(const QVariant& value)
{
    bool ok = false;
    const uint scheme = unwrapped(value).toUInt(&ok);
    if (ok)
        m_colorScheme = scheme;
}

#include "platform/TRDesktopColorScheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

namespace {
const QString trPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString trPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString trPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString trAppearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString trColorSchemeKey = QStringLiteral("color-scheme");

// The portal wraps the value in one or two variants.
QVariant trUnwrapVariant(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}
} // namespace

TRDesktopColorScheme& TRDesktopColorScheme::instance()
{
    // Never destroyed: it must not outlive the D-Bus connection at exit.
    static auto* scheme = new TRDesktopColorScheme;
    return *scheme;
}

TRDesktopColorScheme::TRDesktopColorScheme()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    bus.connect(trPortalService, trPortalPath, trPortalSettings, QStringLiteral("SettingChanged"), this,
                SLOT(settingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read = QDBusMessage::createMethodCall(trPortalService, trPortalPath, trPortalSettings, QStringLiteral("Read"));
    read << trAppearanceGroup << trColorSchemeKey;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        QDBusPendingReply<QVariant> reply = *call;
        if (!reply.isError())
            takePortalValue(reply.value());
        call->deleteLater();
    });
}

bool TRDesktopColorScheme::isDark() const
{
    const int scheme = m_portalScheme.load();
    if (scheme == 1)
        return true;
    if (scheme == 2)
        return false;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

void TRDesktopColorScheme::settingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group == trAppearanceGroup && key == trColorSchemeKey)
        takePortalValue(value.variant());
}

void TRDesktopColorScheme::takePortalValue(const QVariant& value)
{
    bool ok = false;
    const uint scheme = trUnwrapVariant(value).toUInt(&ok);
    if (ok && scheme <= 2)
        m_portalScheme.store(static_cast<int>(scheme));
}

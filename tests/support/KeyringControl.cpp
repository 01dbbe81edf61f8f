#include "support/KeyringControl.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QProcess>

namespace {
const QString loginCollection = QStringLiteral("/org/freedesktop/secrets/collection/login");

// The Secret Service's secret: session, parameters, value, content type.
struct ServiceSecret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};
} // namespace

Q_DECLARE_METATYPE(ServiceSecret)

QDBusArgument& operator<<(QDBusArgument& argument, const ServiceSecret& secret)
{
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ServiceSecret& secret)
{
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

namespace tavrilen::test {

bool lockLoginKeyring()
{
    QDBusInterface service("org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service");
    QDBusMessage reply
        = service.call("Lock", QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(loginCollection)}));
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool unlockLoginKeyring(const QString& password)
{
    qDBusRegisterMetaType<ServiceSecret>();
    QDBusInterface service("org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service");
    QDBusMessage opened = service.call("OpenSession", QString("plain"), QVariant::fromValue(QDBusVariant(QString())));
    if (opened.type() != QDBusMessage::ReplyMessage || opened.arguments().size() < 2)
        return false;
    const auto session = opened.arguments().at(1).value<QDBusObjectPath>();
    // gnome-keyring's owner interface unlocks with the password and shows no prompt.
    QDBusInterface keyring("org.freedesktop.secrets", "/org/freedesktop/secrets",
                           "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface");
    const ServiceSecret secret{session, QByteArray(), password.toUtf8(), QStringLiteral("text/plain")};
    QDBusMessage reply = keyring.call("UnlockWithMasterPassword", QVariant::fromValue(QDBusObjectPath(loginCollection)),
                                      QVariant::fromValue(secret));
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool forgetProgramsSecrets()
{
    if (qEnvironmentVariable("TAVRILEN_HEADLESS_DESKTOP").isEmpty())
        return true;
    if (!unlockLoginKeyring())
        return false;
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QDBusInterface service("org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service");
    for (const char* schema : {"org.tavrilen.Password", "org.tavrilen.InternetPassword"}) {
        const QMap<QString, QString> attributes{{QStringLiteral("xdg:schema"), QString::fromLatin1(schema)}};
        const QDBusMessage found = service.call("SearchItems", QVariant::fromValue(attributes));
        if (found.type() != QDBusMessage::ReplyMessage || found.arguments().size() < 2)
            return false;
        QList<QDBusObjectPath> items;
        for (const QVariant& part : found.arguments())
            items += qdbus_cast<QList<QDBusObjectPath>>(part);
        for (const QDBusObjectPath& item : items) {
            QDBusInterface entry("org.freedesktop.secrets", item.path(), "org.freedesktop.Secret.Item");
            if (entry.call("Delete").type() != QDBusMessage::ReplyMessage)
                return false;
        }
        const QDBusMessage left = service.call("SearchItems", QVariant::fromValue(attributes));
        if (left.type() != QDBusMessage::ReplyMessage)
            return false;
        for (const QVariant& part : left.arguments())
            if (!qdbus_cast<QList<QDBusObjectPath>>(part).isEmpty())
                return false;
    }
    return true;
}

QString secretTool(const QStringList& arguments, int* exitCode)
{
    QProcess tool;
    tool.start("secret-tool", arguments);
    tool.closeWriteChannel();
    tool.waitForFinished(10000);
    if (exitCode)
        *exitCode = tool.exitCode();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

} // namespace tavrilen::test

#include "support/TestTrayHost.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QUuid>

#include <time.h>

namespace tavrilen::test {

class TestTrayWatcherObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    explicit TestTrayWatcherObject(TestTrayHost& host) : m_host(host) {}
    QStringList registeredItems() const
    {
        QStringList items;
        for (const auto& registration : m_host.registrations())
            items << registration.service;
        return items;
    }
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public slots:
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message)
    {
        // Qt passes its own well-known name; other toolkits pass an object path.
        const QString name = service.startsWith(QLatin1Char('/')) ? message.service() : service;
        m_host.recordRegistration(name);
        emit StatusNotifierItemRegistered(name);
    }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    TestTrayHost& m_host;
};

TestTrayHost::TestTrayHost() = default;

TestTrayHost::~TestTrayHost()
{
    if (m_watcher) {
        QMetaObject::invokeMethod(m_watcher, [this] {
            QDBusConnection bus(m_connectionName);
            bus.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
            delete m_watcher;
        }, Qt::BlockingQueuedConnection);
    }
    m_thread.quit();
    m_thread.wait();
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
}

bool TestTrayHost::start()
{
    m_connectionName = QStringLiteral("tavrilen-test-tray-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_thread.start();
    bool ok = false;
    // The connection and the object are made on the watcher's thread, which answers the calls.
    auto* context = new QObject;
    context->moveToThread(&m_thread);
    QMetaObject::invokeMethod(context, [this, &ok, context] {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName);
        m_watcher = new TestTrayWatcherObject(*this);
        ok = bus.isConnected()
            && bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), m_watcher,
                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                                      | QDBusConnection::ExportAllProperties)
            && bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
        delete context;
    }, Qt::BlockingQueuedConnection);
    return ok;
}

void TestTrayHost::recordRegistration(const QString& service)
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    QMutexLocker lock(&m_mutex);
    m_registrations.append({service, qint64(now.tv_sec) * 1000000000LL + now.tv_nsec});
}

QList<TestTrayHost::Registration> TestTrayHost::registrations() const
{
    QMutexLocker lock(&m_mutex);
    return m_registrations;
}

TestTrayHost::Registration TestTrayHost::waitForItem(int timeoutMs, int alreadySeen) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const QList<Registration> seen = registrations();
        if (seen.size() > alreadySeen)
            return seen.last();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return {};
}

namespace {
void trayCollectLabels(const QDBusArgument& argument, int depth, QStringList& labels, QMap<QString, int>& ids)
{
    int id = 0;
    QVariantMap properties;
    QVariantList children;
    argument.beginStructure();
    argument >> id >> properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        children << child.variant();
    }
    argument.endArray();
    argument.endStructure();
    if (depth == 1) {
        const QString label = properties.value(QStringLiteral("label")).toString().remove(QLatin1Char('&'));
        if (!label.isEmpty()) {
            labels << label;
            ids.insert(label, id);
        }
    }
    if (depth < 1)
        for (const QVariant& child : children)
            trayCollectLabels(child.value<QDBusArgument>(), depth + 1, labels, ids);
}

QString trayMenuPath(const QString& service)
{
    QDBusInterface item(service, QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.kde.StatusNotifierItem"),
                        QDBusConnection::sessionBus());
    return item.property("Menu").value<QDBusObjectPath>().path();
}

bool trayLayout(const QString& service, QStringList& labels, QMap<QString, int>& ids)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, trayMenuPath(service), QStringLiteral("com.canonical.dbusmenu"),
                                                       QStringLiteral("GetLayout"));
    call << 0 << -1 << QStringList();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return false;
    trayCollectLabels(reply.arguments().at(1).value<QDBusArgument>(), 0, labels, ids);
    return true;
}
} // namespace

QStringList TestTrayHost::menuLabels(const QString& service)
{
    QStringList labels;
    QMap<QString, int> ids;
    trayLayout(service, labels, ids);
    return labels;
}

bool TestTrayHost::clickMenuItem(const QString& service, const QString& label)
{
    QStringList labels;
    QMap<QString, int> ids;
    if (!trayLayout(service, labels, ids) || !ids.contains(label))
        return false;
    QDBusMessage event = QDBusMessage::createMethodCall(service, trayMenuPath(service), QStringLiteral("com.canonical.dbusmenu"),
                                                        QStringLiteral("Event"));
    event << ids.value(label) << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << uint(0);
    return QDBusConnection::sessionBus().call(event).type() != QDBusMessage::ErrorMessage;
}

qint64 TestTrayHost::processOf(const QString& service)
{
    const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(service);
    return pid.isValid() ? qint64(pid.value()) : -1;
}

} // namespace tavrilen::test

#include "TestTrayHost.moc"

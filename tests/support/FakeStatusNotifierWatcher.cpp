#include "support/FakeStatusNotifierWatcher.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QMetaObject>

namespace tavrilen::test {

namespace {
const QString watcherConnectionName = QStringLiteral("tavrilen-fake-sni-watcher");

// A call answered by an object of this very thread: wait without blocking its events.
QDBusMessage callAndWait(const QDBusMessage& call)
{
    QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call, 5000);
    QElapsedTimer clock;
    clock.start();
    while (!pending.isFinished() && clock.elapsed() < 6000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    pending.waitForFinished();
    return pending.reply();
}

QString menuPathOf(const QString& service)
{
    QDBusMessage get = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Menu");
    const QDBusMessage reply = callAndWait(get);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().at(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
}

QStringList shortcutOf(const QVariant& value)
{
    // aas: one list of key names per chord; menus here have one chord.
    QStringList keys;
    if (!value.canConvert<QDBusArgument>())
        return keys;
    const QDBusArgument arg = value.value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        QStringList chord;
        arg >> chord;
        if (keys.isEmpty())
            keys = chord;
    }
    arg.endArray();
    return keys;
}
} // namespace

class FakeWatcherObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    explicit FakeWatcherObject(FakeStatusNotifierWatcher* owner) : m_owner(owner) {}
    QStringList items() const
    {
        QMutexLocker lock(&m_owner->m_mutex);
        return m_owner->m_items;
    }
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public slots:
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message)
    {
        // Qt passes its bus name; other toolkits an object path, and then the sender is the item.
        const QString name = service.startsWith(QLatin1Char('/')) ? message.service() : service;
        m_owner->recordItem(name);
        emit StatusNotifierItemRegistered(name);
    }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    FakeStatusNotifierWatcher* m_owner;
};

FakeStatusNotifierWatcher::FakeStatusNotifierWatcher() = default;

FakeStatusNotifierWatcher::~FakeStatusNotifierWatcher()
{
    if (m_watcher) {
        QDBusConnection bus(watcherConnectionName);
        bus.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
        bus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
        QMetaObject::invokeMethod(m_watcher, &QObject::deleteLater);
        m_thread.quit();
        m_thread.wait();
        QDBusConnection::disconnectFromBus(watcherConnectionName);
    }
}

bool FakeStatusNotifierWatcher::start()
{
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, watcherConnectionName);
    if (!bus.isConnected())
        return false;
    m_thread.start();
    m_watcher = new FakeWatcherObject(this);
    m_watcher->moveToThread(&m_thread);
    // Registered from the watcher's own thread, which answers the tray's blocking calls.
    bool registered = false;
    QMetaObject::invokeMethod(
        m_watcher,
        [this, &registered] {
            QDBusConnection own(watcherConnectionName);
            registered = own.registerObject(QStringLiteral("/StatusNotifierWatcher"), m_watcher,
                                            QDBusConnection::ExportAllContents)
                && own.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
        },
        Qt::BlockingQueuedConnection);
    return registered;
}

void FakeStatusNotifierWatcher::recordItem(const QString& service)
{
    QMutexLocker lock(&m_mutex);
    m_items << service;
}

QString FakeStatusNotifierWatcher::waitForItem(int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    do {
        {
            QMutexLocker lock(&m_mutex);
            if (!m_items.isEmpty())
                return m_items.last();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (clock.elapsed() < timeoutMs);
    return {};
}

QList<TrayMenuEntry> FakeStatusNotifierWatcher::menu(const QString& service)
{
    QList<TrayMenuEntry> entries;
    const QString path = menuPathOf(service);
    if (path.isEmpty())
        return entries;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, QStringLiteral("com.canonical.dbusmenu"),
                                                       QStringLiteral("GetLayout"));
    call << 0 << 1 << QStringList();
    const QDBusMessage reply = callAndWait(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return entries;
    // (ia{sv}av): the root, whose children are the entries.
    const QDBusArgument root = reply.arguments().at(1).value<QDBusArgument>();
    int rootId = 0;
    QVariantMap rootProperties;
    root.beginStructure();
    root >> rootId >> rootProperties;
    root.beginArray();
    while (!root.atEnd()) {
        QDBusVariant child;
        root >> child;
        const QDBusArgument entryArg = child.variant().value<QDBusArgument>();
        TrayMenuEntry entry;
        QVariantMap properties;
        entryArg.beginStructure();
        entryArg >> entry.id >> properties;
        entryArg.beginArray();
        while (!entryArg.atEnd()) {
            QDBusVariant ignored;
            entryArg >> ignored;
        }
        entryArg.endArray();
        entryArg.endStructure();
        entry.label = properties.value(QStringLiteral("label")).toString().remove(QLatin1Char('&'));
        entry.separator = properties.value(QStringLiteral("type")).toString() == QLatin1String("separator");
        entry.visible = properties.value(QStringLiteral("visible"), true).toBool();
        entry.enabled = properties.value(QStringLiteral("enabled"), true).toBool();
        entry.hasSubmenu = properties.value(QStringLiteral("children-display")).toString() == QLatin1String("submenu");
        entry.shortcut = shortcutOf(properties.value(QStringLiteral("shortcut")));
        entries << entry;
    }
    root.endArray();
    root.endStructure();
    return entries;
}

bool FakeStatusNotifierWatcher::click(const QString& service, int id)
{
    const QString path = menuPathOf(service);
    if (path.isEmpty())
        return false;
    QDBusMessage event = QDBusMessage::createMethodCall(service, path, QStringLiteral("com.canonical.dbusmenu"),
                                                        QStringLiteral("Event"));
    event << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << uint(0);
    return callAndWait(event).type() == QDBusMessage::ReplyMessage;
}

} // namespace tavrilen::test

#include "FakeStatusNotifierWatcher.moc"

#include "support/TestTrayHost.h"

#include "support/EventWaits.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusVariant>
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
    explicit TestTrayWatcherObject(TestTrayHost& host)
        : m_host(host)
    {
    }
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
    void RegisterStatusNotifierHost(const QString&) { }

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
        QMetaObject::invokeMethod(
            m_watcher,
            [this] {
                QDBusConnection bus(m_connectionName);
                bus.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
                delete m_watcher;
            },
            Qt::BlockingQueuedConnection);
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
    QMetaObject::invokeMethod(
        context,
        [this, &ok, context] {
            QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName);
            m_watcher = new TestTrayWatcherObject(*this);
            ok = bus.isConnected()
                 && bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), m_watcher,
                                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                                           | QDBusConnection::ExportAllProperties)
                 && bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
            delete context;
        },
        Qt::BlockingQueuedConnection);
    return ok;
}

void TestTrayHost::recordRegistration(const QString& service)
{
    struct timespec now { };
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
    QList<Registration> seen;
    if (!waitUntil([&] { return (seen = registrations()).size() > alreadySeen; }, timeoutMs))
        return {};
    return seen.last();
}

namespace {
// A call answered by an object of this very thread: wait without blocking its events.
QDBusMessage callAndWait(const QDBusMessage& call)
{
    QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call, 5000);
    waitUntil([&] { return pending.isFinished(); }, 6000);
    pending.waitForFinished();
    return pending.reply();
}

QString menuPathOf(const QString& service)
{
    QDBusMessage get
        = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                         QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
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

QString TestTrayHost::iconName(const QString& service)
{
    QDBusMessage get
        = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                         QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("IconName");
    const QDBusMessage reply = callAndWait(get);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().at(0).value<QDBusVariant>().variant().toString();
}

QList<QImage> TestTrayHost::iconPixmaps(const QString& service)
{
    QDBusMessage get
        = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                         QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("IconPixmap");
    const QDBusMessage reply = callAndWait(get);
    QList<QImage> pictures;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return pictures;
    // a(iiay): width, height and the pixels, ARGB32 in network byte order.
    const QDBusArgument array = reply.arguments().at(0).value<QDBusVariant>().variant().value<QDBusArgument>();
    array.beginArray();
    while (!array.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray pixels;
        array.beginStructure();
        array >> width >> height >> pixels;
        array.endStructure();
        if (width <= 0 || height <= 0 || pixels.size() != qsizetype(width) * height * 4)
            continue;
        QImage picture(width, height, QImage::Format_ARGB32);
        const auto* bytes = reinterpret_cast<const uchar*>(pixels.constData());
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < width; ++x, bytes += 4)
                line[x] = qRgba(bytes[1], bytes[2], bytes[3], bytes[0]);
        }
        pictures << picture;
    }
    array.endArray();
    return pictures;
}

int TestTrayHost::seconds(const QString& counter)
{
    const QStringList parts = counter.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3)
        return -1;
    int total = 0;
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || value < 0)
            return -1;
        total = total * 60 + value;
    }
    return total;
}

QString TestTrayHost::toolTipTitle(const QString& service)
{
    QDBusMessage get
        = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                         QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("ToolTip");
    const QDBusMessage reply = callAndWait(get);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // (sa(iiay)ss): icon name, icon pictures, title, text.
    const QDBusArgument tip = reply.arguments().at(0).value<QDBusVariant>().variant().value<QDBusArgument>();
    QString iconName;
    QString title;
    QString text;
    tip.beginStructure();
    tip >> iconName;
    tip.beginArray();
    while (!tip.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray pixels;
        tip.beginStructure();
        tip >> width >> height >> pixels;
        tip.endStructure();
    }
    tip.endArray();
    tip >> title >> text;
    tip.endStructure();
    return title;
}

QList<TrayMenuEntry> TestTrayHost::menu(const QString& service, int parentId)
{
    QList<TrayMenuEntry> entries;
    const QString path = menuPathOf(service);
    if (path.isEmpty())
        return entries;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, QStringLiteral("com.canonical.dbusmenu"),
                                                       QStringLiteral("GetLayout"));
    call << parentId << 1 << QStringList();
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

bool TestTrayHost::aboutToShow(const QString& service, int id)
{
    const QString path = menuPathOf(service);
    if (path.isEmpty())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, QStringLiteral("com.canonical.dbusmenu"),
                                                       QStringLiteral("AboutToShow"));
    call << id;
    if (callAndWait(call).type() != QDBusMessage::ReplyMessage)
        return false;
    QDBusMessage opened = QDBusMessage::createMethodCall(service, path, QStringLiteral("com.canonical.dbusmenu"),
                                                         QStringLiteral("Event"));
    opened << id << QStringLiteral("opened") << QVariant::fromValue(QDBusVariant(0)) << uint(0);
    return callAndWait(opened).type() == QDBusMessage::ReplyMessage;
}

bool TestTrayHost::click(const QString& service, int id)
{
    const QString path = menuPathOf(service);
    if (path.isEmpty())
        return false;
    QDBusMessage event = QDBusMessage::createMethodCall(service, path, QStringLiteral("com.canonical.dbusmenu"),
                                                        QStringLiteral("Event"));
    event << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << uint(0);
    return callAndWait(event).type() == QDBusMessage::ReplyMessage;
}

QList<TrayMenuEntry> TestTrayHost::openSubmenu(const QString& service, const QStringList& labels)
{
    int parent = 0;
    aboutToShow(service, parent);
    for (const QString& label : labels) {
        int found = -1;
        for (const TrayMenuEntry& entry : menu(service, parent))
            if (entry.label == label)
                found = entry.id;
        if (found < 0)
            return {};
        parent = found;
        aboutToShow(service, parent);
    }
    return menu(service, parent);
}

bool TestTrayHost::clickSubmenuItem(const QString& service, const QStringList& labels)
{
    if (labels.isEmpty())
        return false;
    for (const TrayMenuEntry& entry : openSubmenu(service, labels.mid(0, labels.size() - 1)))
        if (entry.label == labels.last())
            return click(service, entry.id);
    return false;
}

QStringList TestTrayHost::menuLabels(const QString& service)
{
    QStringList labels;
    for (const TrayMenuEntry& entry : menu(service))
        if (!entry.label.isEmpty())
            labels << entry.label;
    return labels;
}

bool TestTrayHost::clickMenuItem(const QString& service, const QString& label)
{
    for (const TrayMenuEntry& entry : menu(service))
        if (entry.label == label)
            return click(service, entry.id);
    return false;
}

qint64 TestTrayHost::processOf(const QString& service)
{
    const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(service);
    return pid.isValid() ? qint64(pid.value()) : -1;
}

} // namespace tavrilen::test

#include "TestTrayHost.moc"

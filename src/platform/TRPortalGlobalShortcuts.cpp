#include "platform/TRPortalGlobalShortcuts.h"

#include "platform/TRDesktopPortal.h"
#include "platform/TRKeyMapping.h"
#include "platform/TRPortalRequest.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QTimer>

namespace {

struct ShortcutEntry {
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const ShortcutEntry& entry)
{
    argument.beginStructure();
    argument << entry.id << entry.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ShortcutEntry& entry)
{
    argument.beginStructure();
    argument >> entry.id >> entry.properties;
    argument.endStructure();
    return argument;
}

constexpr std::chrono::milliseconds shortcutsSessionTimeout{30000};

// The shortcuts as the portal takes them: an id, the description, and the trigger asked for
// when there is one.
template <class Shortcuts>
QList<ShortcutEntry> portalEntries(const Shortcuts& shortcuts)
{
    QList<ShortcutEntry> entries;
    for (auto it = shortcuts.cbegin(); it != shortcuts.cend(); ++it) {
        QVariantMap properties;
        properties.insert(QStringLiteral("description"), it->description);
        if (!it->trigger.isEmpty())
            properties.insert(QStringLiteral("preferred_trigger"), it->trigger);
        entries.append({it.key(), properties});
    }
    return entries;
}

} // namespace

Q_DECLARE_METATYPE(ShortcutEntry)

TRPortalGlobalShortcuts::TRPortalGlobalShortcuts(TRDesktopPortal& portal, QObject* parent)
    : QObject(parent)
    , m_portal(portal)
{
    qDBusRegisterMetaType<ShortcutEntry>();
    qDBusRegisterMetaType<QList<ShortcutEntry>>();
}

TRPortalGlobalShortcuts::~TRPortalGlobalShortcuts()
{
    closeSession();
}

QString TRPortalGlobalShortcuts::trigger(std::uint16_t keyCode, std::uint64_t modifierMask)
{
    const QKeySequence sequence = TRKeyMapping::keySequence(keyCode, modifierMask, QString());
    if (sequence.isEmpty())
        return {};
    QStringList parts = sequence.toString(QKeySequence::PortableText).split(QLatin1Char('+'));
    // "Ctrl++" splits into an empty last part: the key is "+".
    QString key = parts.takeLast();
    if (key.isEmpty()) {
        key = QStringLiteral("plus");
        if (!parts.isEmpty() && parts.last().isEmpty())
            parts.removeLast();
    }
    QStringList trigger;
    for (const QString& modifier : parts) {
        if (modifier == QLatin1String("Ctrl"))
            trigger << QStringLiteral("CTRL");
        else if (modifier == QLatin1String("Alt"))
            trigger << QStringLiteral("ALT");
        else if (modifier == QLatin1String("Shift"))
            trigger << QStringLiteral("SHIFT");
        else if (modifier == QLatin1String("Meta"))
            trigger << QStringLiteral("LOGO");
    }
    trigger << key;
    return trigger.join(QLatin1Char('+'));
}

void TRPortalGlobalShortcuts::setShortcut(const QString& id, const QString& description, std::uint16_t keyCode,
                                          std::uint64_t modifierMask, Task task)
{
    m_shortcuts.insert(id, Shortcut{description, trigger(keyCode, modifierMask), std::move(task)});
    scheduleUpdate();
}

void TRPortalGlobalShortcuts::removeShortcut(const QString& id)
{
    if (m_shortcuts.remove(id))
        scheduleUpdate();
}

void TRPortalGlobalShortcuts::scheduleUpdate()
{
    if (m_updateScheduled)
        return;
    m_updateScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_updateScheduled = false;
        update();
    });
}

void TRPortalGlobalShortcuts::closeSession()
{
    if (m_session.isEmpty())
        return;
    QDBusMessage close = QDBusMessage::createMethodCall(
        TRPortalRequest::service, m_session, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close"));
    m_portal.bus().asyncCall(close);
    m_session.clear();
}

void TRPortalGlobalShortcuts::update()
{
    if (!m_listening) {
        m_listening = m_portal.bus().connect(TRPortalRequest::service, TRPortalRequest::objectPath,
                                             TRDesktopPortal::globalShortcutsInterface, QStringLiteral("Activated"),
                                             this, SLOT(activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    }
    // One change at a time: a session made under the token while the last one is still being
    // made or closed is refused by the desktop (KDE), so a change that comes meanwhile waits.
    if (m_changing) {
        m_changeAgain = true;
        return;
    }
    m_bound.clear();
    // The set is the session's: a changed set makes the session anew, under the same token,
    // once the desktop has closed the old one.
    if (!m_session.isEmpty()) {
        m_changing = true;
        QDBusMessage close = QDBusMessage::createMethodCall(TRPortalRequest::service, m_session,
                                                            QStringLiteral("org.freedesktop.portal.Session"),
                                                            QStringLiteral("Close"));
        m_session.clear();
        auto* watcher = new QDBusPendingCallWatcher(m_portal.bus().asyncCall(close, 10000), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            m_changing = false;
            createSession();
        });
        return;
    }
    createSession();
}

void TRPortalGlobalShortcuts::createSession()
{
    // A change that came while the old session closed is in the set now.
    m_changeAgain = false;
    if (m_shortcuts.isEmpty())
        return;
    const QList<ShortcutEntry> entries = portalEntries(m_shortcuts);
    QVariantMap options;
    options.insert(QStringLiteral("session_handle_token"), sessionToken);
    // KDE takes the shortcuts with the session; desktops that follow the portal's later versions
    // take them through BindShortcuts, asked below when the session lists none.
    options.insert(QStringLiteral("shortcuts"), QVariant::fromValue(entries));
    m_changing = true;
    TRPortalRequest::call(m_portal.bus(), TRDesktopPortal::globalShortcutsInterface, QStringLiteral("CreateSession"),
                          {}, options, shortcutsSessionTimeout, this, [this](const TRPortalAnswer& answer) {
                              m_changing = false;
                              if (answer.granted()) {
                                  const QVariant handle = answer.results.value(QStringLiteral("session_handle"));
                                  m_session = handle.userType() == qMetaTypeId<QDBusObjectPath>()
                                                  ? handle.value<QDBusObjectPath>().path()
                                                  : handle.toString();
                              }
                              if (std::exchange(m_changeAgain, false)) {
                                  update();
                                  return;
                              }
                              if (answer.granted())
                                  list();
                          });
}

void TRPortalGlobalShortcuts::list()
{
    TRPortalRequest::call(
        m_portal.bus(), TRDesktopPortal::globalShortcutsInterface, QStringLiteral("ListShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(m_session))}, {}, shortcutsSessionTimeout, this,
        [this](const TRPortalAnswer& answer) {
            QList<ShortcutEntry> listed;
            const QVariant value = answer.results.value(QStringLiteral("shortcuts"));
            if (value.userType() == qMetaTypeId<QDBusArgument>())
                value.value<QDBusArgument>() >> listed;
            if (answer.granted() && listed.isEmpty() && !m_shortcuts.isEmpty()) {
                // The desktop wants them bound through its own dialog.
                const QList<ShortcutEntry> entries = portalEntries(m_shortcuts);
                TRPortalRequest::call(
                    m_portal.bus(), TRDesktopPortal::globalShortcutsInterface, QStringLiteral("BindShortcuts"),
                    {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(entries),
                     TRDesktopPortal::parentWindow()},
                    {}, std::chrono::minutes(5), this, [this](const TRPortalAnswer&) { emit bound(); });
                return;
            }
            for (const ShortcutEntry& entry : listed)
                m_bound.insert(entry.id, entry.properties.value(QStringLiteral("trigger_description")).toString());
            emit bound();
        });
}

void TRPortalGlobalShortcuts::activated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                                        const QVariantMap& options)
{
    (void)timestamp;
    (void)options;
    if (m_session.isEmpty() || session.path() != m_session)
        return;
    const auto it = m_shortcuts.constFind(id);
    if (it != m_shortcuts.cend() && it->task)
        it->task();
}

#include "shell/GoogleAnalyticsReporting.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRServiceCatalogue.h"
#include "foundation/TRUserDefaults.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRHotkey.h"
#include "settings/TRSettingsManager.h"
#include "shell/TRGAPageView.h"
#include "shell/TRGASendEvent.h"
#include "upload/TRServerManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
constexpr quint64 trCommandMask = 0x100000;
constexpr quint64 trControlMask = 0x40000;
constexpr quint64 trShiftMask = 0x20000;
constexpr quint64 trOptionMask = 0x80000;

QString trFlag(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

QString trAfterShotLabel(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("open_tavrilen_editor");
    case 1:
        return QStringLiteral("save_screenshot");
    case 2:
        return QStringLiteral("upload_screenshot");
    case 3:
        return QStringLiteral("open_external_editor");
    case 4:
        return QStringLiteral("copy_to_clipboard");
    default:
        return QStringLiteral("nothing");
    }
}

QString trAfterUploadLabel(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("copy_site_link");
    case 2:
        return QStringLiteral("copy_direct_link");
    case 3:
        return QStringLiteral("copy_image_to_clipboard");
    default:
        return QStringLiteral("do_not_copy");
    }
}

QString trDefaultServiceLabel(int service)
{
    const QString label = TRServiceCatalogue::text(service, &TRServiceEntry::analyticsDefaultLabel);
    return label.isEmpty() ? QStringLiteral("tavrilen") : label;
}

QString trHotkeyLabel(const std::shared_ptr<TRHotkey>& hotkey)
{
    return hotkey ? GoogleAnalyticsReporting::prntHotket(hotkey->mask(), hotkey->characters()) : QStringLiteral("none");
}
} // namespace

GoogleAnalyticsReporting::GoogleAnalyticsReporting(Environment environment, QObject* parent)
    : QObject(parent)
    , m_env(std::move(environment))
{
    loadEvents();
}

GoogleAnalyticsReporting::~GoogleAnalyticsReporting()
{
    cancelTimers();
}

void GoogleAnalyticsReporting::loadEvents()
{
    TRUserDefaults& defaults = m_env.defaults;
    if (!defaults.contains(savedEventsKey))
        return;
    const QByteArray saved = defaults.value(savedEventsKey).toString().toUtf8();
    // Removed at once: a second run must not send them again.
    defaults.remove(savedEventsKey);
    defaults.sync();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(saved, &error);
    if (!document.isArray()) {
        m_env.log.addError(
            QStringLiteral("Analytics events not restored"),
            QStringLiteral("\"%1\" is not a list of events: %2").arg(savedEventsKey, error.errorString()), std::nullopt,
            TR_LOG_ORIGIN);
        return;
    }
    std::lock_guard lock(m_mutex);
    for (const QJsonValue& value : document.array()) {
        const QJsonObject record = value.toObject();
        m_events.append({record.value(QStringLiteral("category")).toString(),
                         record.value(QStringLiteral("action")).toString(),
                         record.value(QStringLiteral("label")).toString()});
    }
}

void GoogleAnalyticsReporting::initTracker()
{
    {
        std::lock_guard lock(m_mutex);
        m_sending = false;
    }
    if (isEnabled())
        scheduleFlushes();
}

void GoogleAnalyticsReporting::scheduleFlushes()
{
    cancelTimers();
    m_firstFlush = m_env.scheduler.scheduledTimer(
        firstFlushSeconds, [this] { fireEvents(); }, false);
    m_repeatingFlush = m_env.scheduler.scheduledTimer(
        flushSeconds, [this] { fireEvents(); }, true);
}

void GoogleAnalyticsReporting::cancelTimers()
{
    for (TRScheduler::TimerId* timer : {&m_firstFlush, &m_repeatingFlush, &m_nextFire}) {
        m_env.scheduler.cancel(*timer);
        *timer = 0;
    }
}

void GoogleAnalyticsReporting::trackEvent(const QString& category, const QString& action, const QString& label)
{
    if (!isEnabled())
        return;
    std::lock_guard lock(m_mutex);
    m_events.append({category.toLower(), action.toLower(), label.toLower()});
}

void GoogleAnalyticsReporting::statusMenuAction(const QString& action)
{
    trackEvent(QStringLiteral("status_menu"), action, QStringLiteral("click"));
}

void GoogleAnalyticsReporting::fireEvents()
{
    checkCurrentDate();
    bool start = false;
    {
        std::lock_guard lock(m_mutex);
        if (!m_events.isEmpty() && !m_sending) {
            m_sending = true;
            start = true;
        }
    }
    if (start)
        fire();
    firePageView();
}

void GoogleAnalyticsReporting::fire()
{
    m_nextFire = 0;
    Event head;
    {
        std::lock_guard lock(m_mutex);
        if (m_events.isEmpty()) {
            m_sending = false;
            return;
        }
        head = m_events.first();
    }
    auto request = TRServerHandler::make<TRGASendEvent>(
        m_env.requests, m_env.defaults, m_env.log,
        TRGASendEvent::Target{m_env.collector, m_env.propertyId, m_env.defaults.value(clientIdKey).toString()},
        TRGASendEvent::Event{QStringLiteral("event"), head.category, head.action, head.label}, this, this);
    m_inFlight = request;
    request->setQueueDeleg(&m_env.queue);
    m_env.queue.addHandlerToQueue(request);
}

void GoogleAnalyticsReporting::fireNextEvent()
{
    bool more = false;
    {
        std::lock_guard lock(m_mutex);
        if (!m_events.isEmpty())
            m_events.removeFirst();
        more = !m_events.isEmpty();
        if (!more)
            m_sending = false;
    }
    if (more)
        m_nextFire = m_env.scheduler.scheduledTimer(
            nextEventSeconds, [this] { fire(); }, false);
}

void GoogleAnalyticsReporting::fail()
{
    std::lock_guard lock(m_mutex);
    m_sending = false;
}

void GoogleAnalyticsReporting::firePageView()
{
    TRUserDefaults& defaults = m_env.defaults;
    const QDateTime now = m_env.scheduler.now();
    const QDateTime last = QDateTime::fromString(defaults.value(lastOnlineTimeKey).toString(), Qt::ISODateWithMs);
    if (last.isValid() && last.secsTo(now) <= pageViewSeconds)
        return;
    defaults.setValue(lastOnlineTimeKey, now.toUTC().toString(Qt::ISODateWithMs));
    defaults.sync();
    auto page = TRServerHandler::make<TRGAPageView>(
        m_env.requests,
        TRGAPageView::Page{m_env.collector, m_env.propertyId, defaults.value(clientIdKey).toString(), m_env.webDomain,
                           QStringLiteral("/") + m_env.appVersion, QStringLiteral("Linux")});
    page->setQueueDeleg(&m_env.queue);
    m_env.queue.addHandlerToQueue(page);
}

void GoogleAnalyticsReporting::checkCurrentDate()
{
    const QDate today = m_env.scheduler.now().date();
    const QStringList last = m_env.defaults.value(prefTimeKey).toString().split(QLatin1Char('_'));
    if (last.size() >= 3 && last.at(0).toInt() == today.day() && last.at(1).toInt() == today.month()
        && last.at(2).toInt() == today.year())
        return;
    sendPrefsEvents();
    m_env.defaults.setValue(prefTimeKey,
                            QStringLiteral("%1_%2_%3").arg(today.day()).arg(today.month()).arg(today.year()));
    m_env.defaults.sync();
}

void GoogleAnalyticsReporting::sendPrefsEvents()
{
    TRSettingsManager& settings = m_env.settings;
    const QString general = QStringLiteral("preferences_general");
    const QString advanced = QStringLiteral("preferences_advanced");
    const QString appearance = QStringLiteral("preferences_appearance");
    const QString hotkeys = QStringLiteral("preferences_hotkeys");
    trackEvent(general, QStringLiteral("after_screenshot"), trAfterShotLabel(settings.afterShot()));
    trackEvent(QStringLiteral("application"), QStringLiteral("osx_version"), m_env.osVersion);
    trackEvent(general, QStringLiteral("after_upload"), trAfterUploadLabel(settings.afterUploadCopyLink()));
    trackEvent(general, QStringLiteral("open_in_browser"), trFlag(settings.afterUploadOpenBrowser()));
    trackEvent(general, QStringLiteral("short_links"), trFlag(settings.shortLinks()));
    trackEvent(general, QStringLiteral("at_system_launch"), trFlag(settings.startAtLaunch()));
    trackEvent(advanced, QStringLiteral("save_in"),
               settings.advanced()->imageFileFormat() == 0 ? QStringLiteral("jpg") : QStringLiteral("png"));
    trackEvent(advanced, QStringLiteral("always_save_to_pictures_folder"), trFlag(settings.advanced()->alwaysSave()));
    trackEvent(advanced, QStringLiteral("filename_template"), settings.advanced()->filenameTemplate());
    trackEvent(appearance, QStringLiteral("show_tooltip"), trFlag(settings.appearanceShowTip()));
    trackEvent(appearance, QStringLiteral("show_magnifier"), trFlag(settings.appearanceShowMagni()));
    trackEvent(appearance, QStringLiteral("highlight_window_under_cursor"), trFlag(settings.appearanceHighlight()));
    trackEvent(appearance, QStringLiteral("add_shadow_to_window"), trFlag(settings.appearanceWindowShadow()));
    trackEvent(hotkeys, QStringLiteral("capture_area"), trHotkeyLabel(settings.hotkeyCroppedScreen()));
    trackEvent(hotkeys, QStringLiteral("capture_area_and_upload"), trHotkeyLabel(settings.hotkeyCropAndUpload()));
    trackEvent(hotkeys, QStringLiteral("fullscreen_screenshot"), trHotkeyLabel(settings.hotkeyAllScreens()));
    trackEvent(hotkeys, QStringLiteral("fullscreen_screenshot_after_10_sec"),
               trHotkeyLabel(settings.hotkeyAllScreensDelayed()));
    trackEvent(hotkeys, QStringLiteral("open_editor"), trHotkeyLabel(settings.hotkeyShowTavrilen()));
    trackEvent(QStringLiteral("preferences_account"), QStringLiteral("default_service"),
               trDefaultServiceLabel(settings.defaultUploadService()));
}

QString GoogleAnalyticsReporting::prntHotket(quint64 mask, const QString& characters)
{
    QString text;
    if (mask & trCommandMask)
        text = (mask & trControlMask) ? QStringLiteral("⌘+⌃") : QStringLiteral("⌘");
    else
        text = QStringLiteral("⌃");
    if (mask & trShiftMask)
        text += QStringLiteral("+⇧");
    if (mask & trOptionMask)
        text += QStringLiteral("+⌥");
    return text + QStringLiteral("+%1").arg(characters);
}

void GoogleAnalyticsReporting::saveEventsLocaly()
{
    QList<Event> events;
    {
        std::lock_guard lock(m_mutex);
        events = m_events;
        // The head whose request is on its way may have reached the collector already: keeping it
        // could count it twice, so it is given up.
        const auto inFlight = m_inFlight.lock();
        if (m_sending && inFlight && inFlight->isInFlight() && !events.isEmpty())
            events.removeFirst();
    }
    if (events.isEmpty())
        return;
    QJsonArray saved;
    for (const Event& event : events)
        saved.append(QJsonObject{{QStringLiteral("category"), event.category},
                                 {QStringLiteral("action"), event.action},
                                 {QStringLiteral("label"), event.label}});
    m_env.defaults.setValue(savedEventsKey, QString::fromUtf8(QJsonDocument(saved).toJson(QJsonDocument::Compact)));
    m_env.defaults.sync();
}

void GoogleAnalyticsReporting::awakeFromSleep()
{
    // The timers start again from now. A next send that was waiting goes with them, so the
    // sending flag is cleared and the next flush sends the head again instead of waiting forever.
    if (!isEnabled())
        return;
    const bool nextWasWaiting = m_nextFire && m_env.scheduler.isActive(m_nextFire);
    scheduleFlushes();
    if (nextWasWaiting) {
        std::lock_guard lock(m_mutex);
        m_sending = false;
    }
}

QList<GoogleAnalyticsReporting::Event> GoogleAnalyticsReporting::events() const
{
    std::lock_guard lock(m_mutex);
    return m_events;
}

bool GoogleAnalyticsReporting::isSending() const
{
    std::lock_guard lock(m_mutex);
    return m_sending;
}

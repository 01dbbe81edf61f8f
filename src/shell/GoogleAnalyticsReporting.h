#pragma once

#include "foundation/TRScheduler.h"
#include "shell/GASenderEventProtocol.h"
#include "shell/TRAnalyticsLink.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <mutex>

class TRGASendEvent;
class TRLogManager;
class TRServerManager;
class TRSettingsManager;
class TRUserDefaults;
struct TRUploadEnvironment;

// The analytics queue: usage events, lowercased, wait in order and go to the collector one at a
// time through the request queue (behind every other request, at least a second apart), first 4
// seconds after the reporter starts and then at every flush, every 3 minutes. Events left unsent
// when the program quits are kept in the user defaults ("saved_events") and sent by the next
// run; an event whose request is on its way when the program quits is not kept, since the
// collector may have it already and would count it twice. A page view goes out at most once every 3
// hours, and the main preferences are reported once a day. Without an analytics property
// (none is configured by default) reporting is off: no event is kept and nothing is sent.
// Events may be tracked from any thread; everything else runs on the main thread.
class GoogleAnalyticsReporting : public QObject, public TRAnalyticsLink, public GASenderEventProtocol {
    Q_OBJECT
public:
    struct Environment {
        TRScheduler& scheduler;
        TRUserDefaults& defaults;
        TRSettingsManager& settings;
        TRServerManager& queue;
        // What requests are made with (network, timeouts).
        const TRUploadEnvironment& requests;
        TRLogManager& log;
        QUrl collector;
        // The maker's analytics property and web domain.
        QString propertyId;
        QString webDomain;
        QString appVersion;
        QString osVersion;
    };

    struct Event {
        QString category;
        QString action;
        QString label;
        bool operator==(const Event&) const = default;
    };

    static inline const QString savedEventsKey = QStringLiteral("saved_events");
    static inline const QString clientIdKey = QStringLiteral("TRUE_MGUID");
    static inline const QString lastOnlineTimeKey = QStringLiteral("last online time");
    static inline const QString prefTimeKey = QStringLiteral("tavr_pref_time");
    // The analytics property, when it is not the one the program was built with.
    static inline const QString propertyIdKey = QStringLiteral("analytics property id");
    static constexpr double firstFlushSeconds = 4.0;
    static constexpr double flushSeconds = 180.0;
    static constexpr double nextEventSeconds = 1.0;
    static constexpr qint64 pageViewSeconds = 10800;

    // Loads the events the last run left.
    explicit GoogleAnalyticsReporting(Environment environment, QObject* parent = nullptr);
    ~GoogleAnalyticsReporting() override;

    // TRAnalyticsLink. initTracker schedules the flushes.
    void initTracker() override;
    void trackEvent(const QString& category, const QString& action, const QString& label) override;
    void statusMenuAction(const QString& action) override;
    void awakeFromSleep() override;
    void saveEventsLocaly() override;

    // One flush: the daily report, the head of the queue when nothing is being sent, the page view.
    void fireEvents();
    void fire();
    void fireNextEvent() override;
    void fail() override;
    void firePageView();
    void checkCurrentDate();
    void sendPrefsEvents();
    // A hot key as the reports describe it: "⌘+⌥+5" and the like.
    static QString prntHotket(quint64 mask, const QString& characters);

    QList<Event> events() const;
    bool isEnabled() const { return !m_env.propertyId.isEmpty(); }
    bool isSending() const;

private:
    void scheduleFlushes();
    void cancelTimers();
    void loadEvents();

    Environment m_env;
    mutable std::mutex m_mutex;
    QList<Event> m_events;
    bool m_sending = false;
    std::weak_ptr<TRGASendEvent> m_inFlight;
    TRScheduler::TimerId m_firstFlush = 0;
    TRScheduler::TimerId m_repeatingFlush = 0;
    TRScheduler::TimerId m_nextFire = 0;
};

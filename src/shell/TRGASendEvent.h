#pragma once

#include "upload/TRHTTPRequest.h"
#include "upload/TRServerHandler.h"

#include <QPointer>
#include <QString>
#include <QUrl>

class GASenderEventProtocol;
class TRLogManager;
class TRUserDefaults;
struct TRUploadEnvironment;

// One usage event posted to the analytics collector as a measurement-protocol form
// (v, tid, cid, t, ec, ea, el), queued in the request queue behind every other request. HTTP 200
// tells the sender the event was delivered, anything else that it was not. Connection failures
// are counted in the user defaults ("failed"); once three have been counted, the next one sets
// "dont_show", and while that is set event requests end without sending. Main thread.
class TRGASendEvent : public TRServerHandler {
    Q_OBJECT
public:
    struct Event {
        QString type;
        QString category;
        QString action;
        QString label;
    };
    // Where the request goes and for whom.
    struct Target {
        QUrl collector;
        QString propertyId;
        QString clientId;
    };

    static inline const QString dontShowKey = QStringLiteral("dont_show");
    static inline const QString failedKey = QStringLiteral("failed");
    static constexpr int failuresBeforeStop = 3;

    // The sender is told through `sender` while `lifetime` lives.
    TRGASendEvent(const TRUploadEnvironment& requests, TRUserDefaults& defaults, TRLogManager& log, Target target,
                  Event event, GASenderEventProtocol* sender, QObject* lifetime);
    ~TRGASendEvent() override;

    int priority() const override { return lowPriority; }
    void start() override;
    // Cancels the request; an event that had not been answered counts as not delivered.
    void stop() override;

    // The request has been started and not answered: the collector may have it already.
    bool isInFlight() const { return m_request && !m_done; }

private:
    void finish(bool delivered);
    void countConnectionFailure();

    const TRUploadEnvironment& m_requests;
    TRUserDefaults& m_defaults;
    TRLogManager& m_log;
    const Target m_target;
    const Event m_event;
    GASenderEventProtocol* m_sender;
    QPointer<QObject> m_lifetime;
    TRHTTPRequestPtr m_request;
    bool m_done = false;
};

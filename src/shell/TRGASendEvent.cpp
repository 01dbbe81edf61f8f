#include "shell/TRGASendEvent.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRUserDefaults.h"
#include "shell/GASenderEventProtocol.h"

TRGASendEvent::TRGASendEvent(const TRUploadEnvironment& requests, TRUserDefaults& defaults, TRLogManager& log,
                             Target target, Event event, GASenderEventProtocol* sender, QObject* lifetime)
    : m_requests(requests)
    , m_defaults(defaults)
    , m_log(log)
    , m_target(std::move(target))
    , m_event(std::move(event))
    , m_sender(sender)
    , m_lifetime(lifetime)
{
}

TRGASendEvent::~TRGASendEvent() = default;

void TRGASendEvent::start()
{
    if (m_defaults.contains(dontShowKey)) {
        // Switched off for this run: nothing is sent and the event stays queued.
        m_done = true;
        setActive(false);
        reportFinished();
        return;
    }
    if (m_request)
        return;
    TRServerHandler::start();
    m_request = TRHTTPRequest::make(m_requests, m_target.collector);
    m_request->setMethod(QStringLiteral("POST"));
    m_request->setPostValue(QStringLiteral("1"), QStringLiteral("v"));
    m_request->setPostValue(m_target.propertyId, QStringLiteral("tid"));
    m_request->setPostValue(m_target.clientId, QStringLiteral("cid"));
    m_request->setPostValue(m_event.type, QStringLiteral("t"));
    m_request->setPostValue(m_event.category, QStringLiteral("ec"));
    m_request->setPostValue(m_event.action, QStringLiteral("ea"));
    m_request->setPostValue(m_event.label, QStringLiteral("el"));
    m_request->startWithSuccess(
        [this](TRHTTPRequest& request, const QByteArray&) { finish(request.statusCode() == 200); },
        {},
        [this](TRHTTPRequest&, const QByteArray&, const TRError& error) {
            m_log.addError(error.domain, error.description, std::nullopt, TR_LOG_ORIGIN);
            countConnectionFailure();
            finish(false);
        });
}

void TRGASendEvent::countConnectionFailure()
{
    const auto failed = m_defaults.string(failedKey);
    if (!failed)
        m_defaults.setValue(failedKey, QStringLiteral("1"));
    else if (failed->toInt() < failuresBeforeStop)
        m_defaults.setValue(failedKey, QString::number(failed->toInt() + 1));
    else
        m_defaults.setValue(dontShowKey, QStringLiteral("1"));
    m_defaults.sync();
}

void TRGASendEvent::finish(bool delivered)
{
    if (m_done)
        return;
    m_done = true;
    if (m_lifetime && m_sender) {
        if (delivered)
            m_sender->fireNextEvent();
        else
            m_sender->fail();
    }
    setActive(false);
    reportFinished();
}

void TRGASendEvent::stop()
{
    if (m_request)
        m_request->cancel();
    finish(false);
    TRServerHandler::stop();
}

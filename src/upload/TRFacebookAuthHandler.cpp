/*
 * Signs the user in through Facebook in three steps: it asks the maker's server for a state value,
 * shows the Facebook dialog with it, and trades the returned code at the server for account data.
 * The dialog opens in the browser, whose redirect enters through handleRedirectURL, or in a sheet
 * that hands over the parameters itself; both ways meet in facebookReturnedState. m_state and
 * m_awaitsRedirect decide whether a redirect belongs to the current attempt, while m_flow lets
 * callbacks of an earlier attempt be recognised and ignored. Request failures reach the delegate
 * through fail, while success ends in tokenAnswered.
 */
#include "upload/TRFacebookAuthHandler.h"

#include "foundation/StringHelpers.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "platform/TRWorkspace.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRAuthentificationHandler.h"
#include "upload/TRDeviceInfo.h"
#include "upload/TRServerManager.h"
#include "upload/TRServerRequestAuthDelegate.h"
#include "upload/TRSignInNotifications.h"
#include "upload/TRTavrilenAPI.h"
#include "upload/TRUploadEnvironment.h"

#include <QUrlQuery>

#ifndef TAVRILEN_FACEBOOK_APP_ID
#error "TAVRILEN_FACEBOOK_APP_ID names the maker's Facebook application (CMake cache)"
#endif

namespace {
const QString trFacebookScope = QStringLiteral("user_photos,email");
} // namespace

QString TRFacebookAuthHandler::defaultAppId()
{
    return QStringLiteral(TAVRILEN_FACEBOOK_APP_ID);
}

TRFacebookAuthHandler::TRFacebookAuthHandler(const TRUploadEnvironment& environment, TRServerManager& queue,
                                             SheetMaker makeSheet, Tooltip tooltip, const QString& appId)
    : m_environment(environment)
    , m_queue(queue)
    , m_makeSheet(std::move(makeSheet))
    , m_tooltip(std::move(tooltip))
    , m_appId(appId)
{
}

// Raising m_flow first makes a callback set off by the two resets return at its first check.
TRFacebookAuthHandler::~TRFacebookAuthHandler()
{
    ++m_flow;
    m_request.reset();
    m_sheet.reset();
}

// Null when no delegate is set or when it does not implement TRServerRequestAuthDelegate; fail()
// then reports nothing.
TRServerRequestAuthDelegate* TRFacebookAuthHandler::authDelegate() const
{
    return dynamic_cast<TRServerRequestAuthDelegate*>(deleg());
}

// This address goes out twice, in the dialog and with the code in facebookReturnedState. OAuth
// wants the same redirect_uri both times, so both must come from here.
QUrl TRFacebookAuthHandler::baseURL() const
{
    return m_environment.endpoints->url(TREndpoints::makerSite, QStringLiteral("/functions/auth/app.php"));
}

QJsonObject TRFacebookAuthHandler::getDeviceObject() const
{
    return TRDeviceInfo::deviceObject(*m_environment.settings);
}

// Taking the sheet out of m_sheet before hiding it makes a nested call find nothing to close. The
// empty queued lambda exists only to hold the last reference: the sheet is destroyed when the
// event loop drops the lambda.
void TRFacebookAuthHandler::closeSheet()
{
    if (!m_sheet)
        return;
    // The sheet may be ending this very moment (its completion runs): it goes once that is over.
    std::shared_ptr<TROAuthSheet> sheet(std::move(m_sheet));
    sheet->hide();
    QMetaObject::invokeMethod(
        this, [sheet] {}, Qt::QueuedConnection);
}

// Ends the attempt without telling the delegate. m_flow is raised before anything is closed, so a
// callback set off by the later steps already counts as old.
void TRFacebookAuthHandler::cancel()
{
    ++m_flow;
    m_request.reset();
    m_state.clear();
    m_awaitsRedirect = false;
    closeSheet();
}

void TRFacebookAuthHandler::start()
{
    // A second start replaces the first, and this call also gives the new attempt its own m_flow
    // number.
    cancel();
    m_environment.log->addActivity(QStringLiteral("Facebook authentication attempt"), TR_LOG_ORIGIN);
    fb_requestState();
}

void TRFacebookAuthHandler::fb_requestState()
{
    m_handlerState = StateRequested;
    m_request
        = TRHTTPRequest::make(m_environment, TRTavrilenAPI::endpoint(*m_environment.endpoints,
                                                                     QStringLiteral("facebook_login/generate_state")));
    m_request->setMethod(QStringLiteral("POST"));
    // The number is copied into the callbacks and compared when they run. If this request starts
    // with 5 and cancel() raises m_flow to 6, its answer is dropped.
    const quint64 flow = m_flow;
    m_request->startWithSuccess(
        [this, flow](TRHTTPRequest&, const QByteArray& body) {
            if (flow == m_flow)
                stateAnswered(body);
        },
        {},
        [this, flow](TRHTTPRequest&, const QByteArray&, const TRError& error) {
            if (flow == m_flow)
                connectionFailed(error);
        });
}

// Code -1 is passed for failures noticed on this side; for those the server names, the number in
// its "error" field is passed on.
void TRFacebookAuthHandler::fail(const QString& message, int code)
{
    if (auto* delegate = authDelegate())
        delegate->authHandler(this, message, code);
}

void TRFacebookAuthHandler::stateAnswered(const QByteArray& body)
{
    m_request.reset();
    const auto answer = TRTavrilenAPI::parseReply(body);
    if (!answer) {
        fail(QStringLiteral("Failed to deserialize answer"), -1);
        return;
    }
    // The mere presence of "result" counts here, not its value. Without it the server's own text
    // and number go to the delegate: an "error" of 7 with the description "Busy" arrives as
    // fail("Busy", 7).
    if (!answer->contains(QStringLiteral("result"))) {
        fail(answer->value(QStringLiteral("error_description")).toVariant().toString(),
             int(TRTavrilenAPI::integerValue(answer->value(QStringLiteral("error")))));
        return;
    }
    const QString state = answer->value(QStringLiteral("state")).toVariant().toString();
    if (state.isEmpty()) {
        // Without a state no redirect could ever be told from a forged one.
        fail(QStringLiteral("The answer holds no state"), -1);
        return;
    }
    m_state = state;
    fb_Auth();
}

QUrl TRFacebookAuthHandler::dialogURL(const QString& state) const
{
    QUrl dialog = m_environment.endpoints->url(TREndpoints::facebookAuth, QStringLiteral("/dialog/oauth"));
    QUrlQuery query;
    // The values are encoded before they go in, because QUrlQuery leaves some characters, such as
    // a plus sign, as they are.
    query.addQueryItem(QStringLiteral("client_id"), TRString::urlEncoded(m_appId));
    query.addQueryItem(QStringLiteral("redirect_uri"), TRString::urlEncoded(baseURL().toString(QUrl::FullyEncoded)));
    query.addQueryItem(QStringLiteral("scope"), TRString::urlEncoded(trFacebookScope));
    query.addQueryItem(QStringLiteral("state"), TRString::urlEncoded(state));
    dialog.setQuery(query);
    return dialog;
}

void TRFacebookAuthHandler::fb_Auth()
{
    const QUrl dialog = dialogURL(m_state);
    // Set before the dialog appears, since facebookReturnedState refuses whatever comes while it
    // is false.
    m_awaitsRedirect = true;
    // With URL schemes active, or with no way to make a sheet, the browser takes over and this
    // method is done; the answer arrives later through handleRedirectURL.
    if (m_environment.settings->areURLSchemesActive() || !m_makeSheet) {
        if (!m_environment.workspace->openURL(dialog)) {
            m_awaitsRedirect = false;
            m_environment.log->addError(QStringLiteral("Facebook authentication"),
                                        QStringLiteral("No browser opens web pages"), std::nullopt, TR_LOG_ORIGIN);
            fail(QStringLiteral("No browser opens web pages"), -1);
        }
        return;
    }
    m_sheet = m_makeSheet();
    // The scheme is set before the page loads, so that no redirect can come ahead of it.
    m_sheet->setSchemeToCatch(facebookScheme());
    m_sheet->loadURL(dialog);
    const quint64 flow = m_flow;
    m_sheet->showForWindow(m_authWindow, [this, flow](const std::optional<TROAuthSheet::Params>& params) {
        if (flow != m_flow)
            return;
        if (!params) {
            // Cancelled: the flow ends quietly, and its redirect is no longer awaited.
            cancel();
            return;
        }
        // A missing parameter becomes an empty string here, which facebookReturnedState refuses.
        facebookReturnedState(params->value(QStringLiteral("state")), params->value(QStringLiteral("code")));
    });
}

// The result says whether the address has this handler's scheme, not whether the sign-in went on:
// an address without state or code, or one refused later, also gives true.
bool TRFacebookAuthHandler::handleRedirectURL(const QUrl& address)
{
    if (address.scheme() != facebookScheme())
        return false;
    // The query is passed on still percent-encoded, so that an encoded "&" inside a value is not
    // taken for a separator.
    const auto params = TRString::getQueryParams(address.query(QUrl::FullyEncoded));
    if (params.contains(QStringLiteral("state")) && params.contains(QStringLiteral("code")))
        facebookReturnedState(params.value(QStringLiteral("state")), params.value(QStringLiteral("code")));
    return true;
}

void TRFacebookAuthHandler::facebookReturnedState(const QString& state, const QString& andCode)
{
    // A refused redirect changes nothing but the log: m_state and m_awaitsRedirect stay, so the
    // right redirect can still complete the sign-in. The check for an empty m_state matters
    // because an empty incoming state would otherwise equal it.
    if (!m_awaitsRedirect || m_state.isEmpty() || state != m_state || andCode.isEmpty()) {
        m_environment.log->addError(QStringLiteral("Facebook redirect refused"),
                                    QStringLiteral("It does not belong to a Facebook sign-in that waits"), std::nullopt,
                                    TR_LOG_ORIGIN);
        return;
    }
    // Once: a second redirect with the same state is refused.
    m_awaitsRedirect = false;
    m_state.clear();
    // In the sheet route this runs inside the sheet's own completion, which is why closeSheet()
    // puts off the destruction.
    closeSheet();

    const QJsonObject query{{QStringLiteral("state"), state},
                            {QStringLiteral("code"), andCode},
                            {QStringLiteral("redirect_uri"), baseURL().toString(QUrl::FullyEncoded)},
                            {QStringLiteral("device_info"), getDeviceObject()}};
    m_handlerState = TokenRequested;
    m_request = TRHTTPRequest::make(
        m_environment, TRTavrilenAPI::endpoint(*m_environment.endpoints, QStringLiteral("facebook_login")));
    m_request->setMethod(QStringLiteral("POST"));
    m_request->setValue(QStringLiteral("application/x-www-form-urlencoded"), QStringLiteral("content-type"));
    // The whole query travels as JSON text in this single form field, device object included.
    m_request->setPostValue(QString::fromUtf8(TRTavrilenAPI::queryText(query)), QStringLiteral("query"));
    const quint64 flow = m_flow;
    m_request->startWithSuccess(
        [this, flow](TRHTTPRequest&, const QByteArray& body) {
            if (flow == m_flow)
                tokenAnswered(body);
        },
        {},
        [this, flow](TRHTTPRequest&, const QByteArray&, const TRError& error) {
            if (flow == m_flow)
                connectionFailed(error);
        });
}

void TRFacebookAuthHandler::tokenAnswered(const QByteArray& body)
{
    m_request.reset();
    TRError parseError;
    const auto answer = TRTavrilenAPI::parseReply(body, &parseError);
    if (!answer) {
        fail(QStringLiteral("Failed to deserialize answer"), -1);
        m_environment.log->addError(parseError.domain, parseError.description, std::nullopt, TR_LOG_ORIGIN);
        return;
    }
    if (!TRTavrilenAPI::succeeded(*answer)) {
        m_environment.log->addError(answer->value(QStringLiteral("error")).toVariant().toString(),
                                    answer->value(QStringLiteral("description")).toVariant().toString(), std::nullopt,
                                    TR_LOG_ORIGIN);
        fail(answer->value(QStringLiteral("error_description")).toVariant().toString(),
             int(TRTavrilenAPI::integerValue(answer->value(QStringLiteral("error")))));
        return;
    }
    // Nothing is announced until the account data has been taken over. If that fails, the delegate
    // gets the message and no listener hears of a sign-in.
    const auto kept = TRAuthentificationHandler::fillAccount(m_environment, *answer);
    if (!kept.ok()) {
        m_environment.log->addError(QStringLiteral("Facebook auth not kept"), kept.message, std::nullopt,
                                    TR_LOG_ORIGIN);
        fail(kept.message, -1);
        return;
    }
    m_environment.log->addActivity(QStringLiteral("Facebook auth successful"), TR_LOG_ORIGIN);
    m_environment.notifications->post(TRNotificationName::updateUploadServices);
    if (m_tooltip)
        m_tooltip(TRStrings::text(QStringLiteral("TagTooltip"), QStringLiteral("Logged in")));
    m_environment.notifications->post(TRNotificationName::refreshTavrilenLoginView);
    m_queue.reprofileQueue();
    // This object must outlive the call, because the two posts after it still use m_environment.
    reportFinished();
    m_environment.notifications->post(TRNotificationName::reloadFolders);
    m_environment.notifications->post(TRNotificationName::showOrHideLoginButtonsAtFolderUI);
}

// Serves both requests. The delegate gets one general text and the details go to the log, which is
// written after fail(), so this object must still exist when the delegate returns.
void TRFacebookAuthHandler::connectionFailed(const TRError& error)
{
    m_request.reset();
    fail(QStringLiteral("Failed to send query"), -1);
    m_environment.log->addError(error.domain, error.description, std::nullopt, TR_LOG_ORIGIN);
}

// Indeterminate, since nothing here measures how long the user will take in the dialog.
TRProgress TRFacebookAuthHandler::currentProgress() const
{
    return isActive() ? TRProgress::instanceWithSingleIndeterminateAction(QStringLiteral("Authenticating"), QString())
                      : TRProgress::instanceWithNoProgress();
}

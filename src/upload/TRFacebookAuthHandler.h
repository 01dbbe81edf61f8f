#pragma once

#include "upload/TRHTTPRequest.h"
#include "upload/TROAuthSheet.h"
#include "upload/TRProgressItem.h"
#include "upload/TRServerHandler.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWindow>

#include <functional>
#include <memory>

class TRServerManager;
class TRServerRequestAuthDelegate;
struct TRUploadEnvironment;

// The sign-in to the maker's service with a Facebook account. The maker's API hands out a
// one-time state; the user authorises the maker's Facebook application on Facebook's dialog in
// the browser; the maker's redirect page hands state and code back through the program's
// Facebook URL scheme (to the sign-in sheet waiting for it, or to handleRedirectURL()); state and
// code are exchanged at the API for the maker's token, which fills the account as the e-mail
// sign-in does. The program has one; it is not queued.
//
// Only the running flow's own state is accepted, and only once: a redirect with another state,
// a second one, or one after the flow was cancelled or replaced is refused (logged), so no page
// can sign the user in to an account of its choosing. A new start() cancels the flow that runs.
// Failures reach the delegate. Main thread.
class TRFacebookAuthHandler : public TRServerHandler, public TRProgressItem {
    Q_OBJECT
public:
    enum HandlerState { NothingSent = 0, StateRequested = 1, TokenRequested = 2 };

    using SheetMaker = std::function<std::unique_ptr<TROAuthSheet>()>;
    using Tooltip = std::function<void(const QString& text)>;

    // The application id this build was made with.
    static QString defaultAppId();

    // makeSheet may be empty (no sheet: the browser alone); tooltip shows the status item's
    // tooltip and may be empty.
    TRFacebookAuthHandler(const TRUploadEnvironment& environment, TRServerManager& queue, SheetMaker makeSheet,
                          Tooltip tooltip, const QString& appId = defaultAppId());
    ~TRFacebookAuthHandler() override;

    QString appId() const { return m_appId; }
    // "fb" and the application id.
    QString facebookScheme() const { return QStringLiteral("fb") + m_appId; }

    // The window the sign-in sheet shows over; not owned.
    QWindow* authWindow() const { return m_authWindow; }
    void setAuthWindow(QWindow* window) { m_authWindow = window; }

    // Begins a flow: asks the API for a state. A flow that runs is cancelled first.
    void start() override;
    // Ends the running flow, if any: its sheet goes, its answers and redirects are refused.
    void cancel();
    int handlerState() const { return m_handlerState; }
    // Whether the flow waits for Facebook's redirect.
    bool awaitsRedirect() const { return m_awaitsRedirect; }

    void fb_requestState();
    // Shows Facebook's dialog: in the browser alone when the program's URL schemes are active,
    // else with a sheet waiting for the Facebook scheme.
    void fb_Auth();
    // The dialog's address for the state.
    QUrl dialogURL(const QString& state) const;
    // The redirect's state and code: exchanged for the token when they are the running flow's.
    void facebookReturnedState(const QString& state, const QString& andCode);
    // An address of the Facebook scheme handed to the program: its "state" and "code", when
    // both are there, go to facebookReturnedState(). False for any other address.
    bool handleRedirectURL(const QUrl& address);
    // The maker's redirect page.
    QUrl baseURL() const;
    QJsonObject getDeviceObject() const;

    TRProgress currentProgress() const override;

private:
    void stateAnswered(const QByteArray& body);
    void tokenAnswered(const QByteArray& body);
    void connectionFailed(const TRError& error);
    void fail(const QString& message, int code);
    void closeSheet();
    TRServerRequestAuthDelegate* authDelegate() const;

    const TRUploadEnvironment& m_environment;
    TRServerManager& m_queue;
    const SheetMaker m_makeSheet;
    const Tooltip m_tooltip;
    const QString m_appId;
    QPointer<QWindow> m_authWindow;
    QString m_state;
    bool m_awaitsRedirect = false;
    int m_handlerState = NothingSent;
    TRHTTPRequestPtr m_request;
    std::unique_ptr<TROAuthSheet> m_sheet;
    // Each flow's number: a sheet's late completion belongs to the flow that made it.
    quint64 m_flow = 0;
};

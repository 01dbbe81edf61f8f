#pragma once

#include "upload/TRServerRequestAuthDelegate.h"

#include <QWidget>

#include <functional>

class TRAuthenticationForm;
class TRAuthenticationImageView;
class TRFacebookAuthHandler;
class TRServerManager;
struct TRUploadEnvironment;

// The window in which the user signs in to the maker's service or creates an account: the
// picture on the left, the form on the right. It starts the e-mail sign-in, the registration
// and the Facebook sign-in, and hides itself once a sign-in is granted (with the "Logged in"
// tooltip). The program has one; it is only ever hidden and shown again, keeping what was typed
// (but the password of a sign-in that was sent). Main thread.
class TRAuthenticationWindow : public QWidget, public TRServerRequestAuthDelegate {
    Q_OBJECT
public:
    using Tooltip = std::function<void(const QString& text)>;

    // tooltip shows the status item's tooltip (may be empty).
    TRAuthenticationWindow(const TRUploadEnvironment& environment, TRServerManager& queue,
                           TRFacebookAuthHandler& facebook, Tooltip tooltip);
    ~TRAuthenticationWindow() override;

    const TRUploadEnvironment& environment() const { return m_environment; }
    TRAuthenticationForm* form() const { return m_form; }

    // Centred on the screen, in front, on the registration form.
    void show();
    // The same on the registration form (true) or the login form (false).
    void showWithRegister(bool registration);
    void hide();

    // Return in a field of the login form: a sign-in when e-mail and password are both there.
    void signInOrNot();
    // Sends the e-mail sign-in when the e-mail looks like one (the password field is emptied);
    // otherwise the form says so.
    void signIn();
    // Whether the whole text is an e-mail address as the form accepts one.
    static bool validateEmail(const QString& text);
    void forgotPassword();
    void tavrilen();
    void fbLogin();

    // TRServerRequestAuthDelegate
    void authHandlerGrantedToken(TRServerHandler* handler) override;
    void authHandlerFailedWithWrongCredentials(TRServerHandler* handler) override;
    void authHandler(TRServerHandler* handler, const QString& failedWithError, int andCode) override;

signals:
    // The user closed the window (a granted sign-in hides it without this).
    void closedByUser();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    const TRUploadEnvironment& m_environment;
    TRServerManager& m_queue;
    TRFacebookAuthHandler& m_facebook;
    const Tooltip m_tooltip;
    TRAuthenticationImageView* m_iView;
    TRAuthenticationForm* m_form;
};

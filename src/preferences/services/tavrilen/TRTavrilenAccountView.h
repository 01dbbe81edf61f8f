#pragma once

#include "preferences/TRServicePage.h"
#include "preferences/services/TRAccountPageParts.h"
#include "upload/TRServerRequestAuthDelegate.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TRAvatarFetch;

// The maker's cloud page. Signed out: a Login / Register switch, e-mail, user name (when
// registering) and password, Sign In or Sign Up, "Forgot password?", and the Facebook sign-in
// in the browser. Signed in: the avatar, the nickname and e-mail, and Log out, which takes the
// token out of the keyring. The requests are the maker's service client's.
class TRTavrilenAccountView : public TRServicePage, public TRServerRequestAuthDelegate {
public:
    TRTavrilenAccountView(TRAccountPageParts parts, QSize size, QWidget* parent = nullptr);
    ~TRTavrilenAccountView() override;

    // Shows the signed-in or the signed-out state from the account.
    void reloadCredentials() override;
    void loginAction();
    void registerNewAccount();
    void logout();
    // 0 Login, 1 Register.
    void setSegment(int segment);
    int segment() const { return m_segment; }
    bool isLogged() const { return m_logged; }

    QLineEdit* emailField() const { return m_email; }
    QLineEdit* userNameField() const { return m_userName; }
    QLineEdit* passwordField() const { return m_password; }
    QPushButton* signInButton() const { return m_signIn; }
    QPushButton* logoutButton() const { return m_logout; }
    QLabel* summary() const { return m_summary; }
    QLabel* avatar() const { return m_avatar; }
    bool showsDefaultAvatar() const { return m_defaultAvatar; }
    QString lastMessage() const { return m_lastMessage; }

    // The summary's lines: the nickname is cut after 18 characters, the e-mail after 24 when
    // it has more than 26, each followed by "...".
    static QString nicknameLine(const QString& name);
    static QString emailLine(const QString& email);
    // The point size (13, 12.5, 12, …) at which the line fits 215 points in the font.
    static double fittingPointSize(const QString& line, const QFont& font);

    // TRServerRequestAuthDelegate
    void authHandlerGrantedToken(TRServerHandler* handler) override;
    void authHandlerFailedWithWrongCredentials(TRServerHandler* handler) override;
    void authHandler(TRServerHandler* handler, const QString& failedWithError, int andCode) override;

private:
    void showLogged(bool logged);
    void layoutForm();
    void tell(const QString& text);
    void fillSummary();
    QString text(const char* english, const char* russian) const;

    TRAccountPageParts m_parts;
    QPushButton* m_login;
    QPushButton* m_register;
    QLineEdit* m_email;
    QLineEdit* m_userName;
    QLineEdit* m_password;
    QPushButton* m_signIn;
    QPushButton* m_forgot;
    QLabel* m_or;
    QPushButton* m_facebookButton;
    QLabel* m_error;
    QWidget* m_accountBox;
    QLabel* m_avatar;
    QLabel* m_summary;
    QPushButton* m_logout;
    TRAvatarFetch* m_fetch;
    int m_segment = 0;
    bool m_logged = false;
    bool m_defaultAvatar = true;
    QString m_lastMessage;
};

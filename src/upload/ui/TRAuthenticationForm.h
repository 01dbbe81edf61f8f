#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class QLabel;

class TRAuthenticationTextField;
class TRAuthenticationWindow;
class TRFacebookButtonClass;
class TRLabel;
class TRNotificationCenter;
class TRServerManager;
class TRSwitchButton;
class TRWorkspace;

// The right side of the login window: a registration form (user name, e-mail, password, Create
// new account) and a login form (e-mail, password, Sign in, forgot password), switched by two
// tabs, with the Facebook button below both. Messages of the sign-in requests come in through
// the notifications "send error to login UI" (shown in red, until the form switches) and
// "send success to login UI" (the registration's dialog). Main thread.
class TRAuthenticationForm : public QWidget {
    Q_OBJECT
public:
    enum UIState { RegistrationForm = 0, LoginForm = 1 };

    TRAuthenticationForm(TRAuthenticationWindow& window, TRServerManager& queue, TRNotificationCenter& notifications,
                         TRWorkspace& workspace, QWidget* parent = nullptr);
    ~TRAuthenticationForm() override;

    int uistate() const { return m_uistate; }
    // Builds the controls.
    void populate();
    // The registration form for true, the login form for false; the e-mail field takes the caret.
    void showFormFromSettings(bool registration);
    void switchToRegister();
    void switchToLogin();
    void switchState();
    // The Sign-in button.
    void LoginWithEmail();
    // The Create-new-account button and Return in a field of the registration form.
    void registerNewAccount();
    void writeError(const QString& text);
    void writeSuccessfulRegistrationMessage(const QString& text);
    // Opens the site of the domain (the part of an e-mail after its at sign).
    void openUrlAfterDelay(const QString& domain);

    TRAuthenticationTextField* userNameField() const { return m_userNameField; }
    TRAuthenticationTextField* emailField() const { return m_emailField; }
    TRAuthenticationTextField* passField() const { return m_passField; }
    TRSwitchButton* signInButton() const { return m_signInButton; }
    TRSwitchButton* registerButton() const { return m_registerButton; }
    TRSwitchButton* switchLogin() const { return m_switchLogin; }
    TRSwitchButton* switchRegister() const { return m_switchRegister; }
    TRLabel* forgotPasswordLabel() const { return m_forgotPasswordLabel; }
    TRFacebookButtonClass* fbLoginButton() const { return m_fbLoginButton; }
    QLabel* errorTextField() const { return m_errorTextField; }
    // The registration's success dialog while it is open.
    QMessageBox* successDialog() const { return m_successDialog; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void createTRSwitchButtons();
    void placeOnForm(QWidget* control, double x, double y, double width, double height);
    TRSwitchButton* bigButton(const QString& title);

    TRAuthenticationWindow& m_window;
    TRServerManager& m_queue;
    TRNotificationCenter& m_notifications;
    TRWorkspace& m_workspace;
    int m_uistate = RegistrationForm;
    TRLabel* m_tavrilenHeader = nullptr;
    TRSwitchButton* m_switchLogin = nullptr;
    TRSwitchButton* m_switchRegister = nullptr;
    TRAuthenticationTextField* m_userNameField = nullptr;
    TRAuthenticationTextField* m_emailField = nullptr;
    TRAuthenticationTextField* m_passField = nullptr;
    TRSwitchButton* m_signInButton = nullptr;
    TRSwitchButton* m_registerButton = nullptr;
    TRLabel* m_forgotPasswordLabel = nullptr;
    TRFacebookButtonClass* m_fbLoginButton = nullptr;
    QLabel* m_errorTextField = nullptr;
    QPointer<QMessageBox> m_successDialog;
};

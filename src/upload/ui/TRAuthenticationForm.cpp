#include "upload/ui/TRAuthenticationForm.h"

#include "foundation/TRGeometry.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "foundation/ui/TRLabel.h"
#include "platform/TRWorkspace.h"
#include "upload/TRAuthentificationHandler.h"
#include "upload/TRServerManager.h"
#include "upload/TRSignInNotifications.h"
#include "upload/ui/TRAuthenticationTextField.h"
#include "upload/ui/TRAuthenticationWindow.h"
#include "upload/ui/TRFacebookButtonClass.h"
#include "upload/ui/TRLoginArtwork.h"
#include "upload/ui/TRSwitchButton.h"

#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>

namespace {
constexpr double trFormHeight = 472;

QString trFormText(const QString& key)
{
    return TRStrings::text(TRAuthentificationHandler::stringsTable, key);
}

QFont trFont(const QString& family, int pixels, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QFont trSystemFont(int pixels, bool bold)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void trSetTextColor(QWidget* widget, const QString& hex)
{
    QPalette colors = widget->palette();
    colors.setColor(QPalette::WindowText, TRLoginArtwork::colorFromHex(hex));
    widget->setPalette(colors);
}
} // namespace

TRAuthenticationForm::TRAuthenticationForm(TRAuthenticationWindow& window, TRServerManager& queue,
                                           TRNotificationCenter& notifications, TRWorkspace& workspace, QWidget* parent)
    : QWidget(parent)
    , m_window(window)
    , m_queue(queue)
    , m_notifications(notifications)
    , m_workspace(workspace)
{
    m_notifications.addObserver(TRNotificationName::sendErrorToLoginUI, this,
                                [this](const QString&, const QObject*, const QVariantMap& info) {
                                    writeError(info.value(TRNotificationName::loginMessageKey).toString());
                                });
    m_notifications.addObserver(TRNotificationName::sendSuccessToLoginUI, this,
                                [this](const QString&, const QObject*, const QVariantMap& info) {
                                    writeSuccessfulRegistrationMessage(
                                        info.value(TRNotificationName::loginMessageKey).toString());
                                });
}

TRAuthenticationForm::~TRAuthenticationForm()
{
    m_notifications.removeObserver(this);
}

void TRAuthenticationForm::placeOnForm(QWidget* control, double x, double y, double width, double height)
{
    control->setGeometry(TRGeometry::flipped(QRectF(x, y, width, height), trFormHeight).toRect());
}

TRSwitchButton* TRAuthenticationForm::bigButton(const QString& title)
{
    auto* button = new TRSwitchButton(this);
    button->setText(title);
    button->defaultName = QStringLiteral("LoginBigButtonWhite.png");
    button->hoveredName = QStringLiteral("LoginBigButtonWhiteHovered.png");
    button->pressedName = QStringLiteral("LoginBigButtonWhiteHovered.png");
    button->boldText = true;
    button->fontSize = 14;
    button->defaultColor = TRLoginArtwork::colorFromHex(QStringLiteral("3D3D3D"));
    button->pressedColor = button->defaultColor;
    return button;
}

void TRAuthenticationForm::populate()
{
    m_errorTextField = new QLabel(this);
    m_errorTextField->setObjectName(QStringLiteral("error"));
    m_errorTextField->setFont(trSystemFont(12, true));
    m_errorTextField->setWordWrap(true);
    trSetTextColor(m_errorTextField, QStringLiteral("FF0000"));
    placeOnForm(m_errorTextField, 30, 135, 250, 20);
    m_errorTextField->hide();

    // The logo reaches past the top right corner: only its lower left part shows.
    auto* logo = new TRLabel(QString(), this);
    QPixmap picture(172, 172);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        TRLoginArtwork::drawImage(painter, QStringLiteral("logo_big"), QRectF(0, 0, 172, 172));
    }
    logo->setPixmap(picture);
    placeOnForm(logo, width() - 75, trFormHeight - 110, 172, 172);
    logo->setOnClick([this] { m_window.tavrilen(); });

    m_tavrilenHeader = new TRLabel(trFormText(QStringLiteral("Tavrilen Login")), this);
    m_tavrilenHeader->setFont(trFont(QStringLiteral("Helvetica"), 18, false));
    trSetTextColor(m_tavrilenHeader, QStringLiteral("3D3D3D"));
    placeOnForm(m_tavrilenHeader, 24, 352, width(), 30);

    const QFont fieldFont = trFont(QStringLiteral("Helvetica"), 14, true);
    const QColor placeholder = TRLoginArtwork::colorFromHex(QStringLiteral("C2C2C2"));
    m_userNameField = new TRAuthenticationTextField(this);
    m_userNameField->setObjectName(QStringLiteral("userName"));
    m_userNameField->setTag(TRAuthenticationTextField::Top);
    m_userNameField->setPlaceholderText(trFormText(QStringLiteral("Username")));
    m_userNameField->setPlaceholderFont(fieldFont, placeholder);
    placeOnForm(m_userNameField, 26, 266, 253, 38);

    m_emailField = new TRAuthenticationTextField(this);
    m_emailField->setObjectName(QStringLiteral("email"));
    m_emailField->setTag(TRAuthenticationTextField::Middle);
    m_emailField->setPlaceholderText(trFormText(QStringLiteral("Email")));
    m_emailField->setPlaceholderFont(fieldFont, placeholder);
    placeOnForm(m_emailField, 26, 228, 253, 38);

    m_passField = new TRAuthenticationTextField(this, true);
    m_passField->setObjectName(QStringLiteral("password"));
    m_passField->setTag(TRAuthenticationTextField::Bottom);
    m_passField->setPlaceholderText(trFormText(QStringLiteral("Password")));
    m_passField->setPlaceholderFont(fieldFont, placeholder);
    placeOnForm(m_passField, 26, 191, 253, 38);

    // Return in a field: a registration on the registration form, a sign-in on the login form.
    for (TRAuthenticationTextField* field : {m_userNameField, m_emailField, m_passField})
        connect(field, &QLineEdit::returnPressed, this, [this] {
            if (m_uistate == RegistrationForm)
                registerNewAccount();
            else
                m_window.signInOrNot();
        });
    setTabOrder(m_userNameField, m_emailField);
    setTabOrder(m_emailField, m_passField);

    m_signInButton = bigButton(trFormText(QStringLiteral("Sign in")));
    m_signInButton->setObjectName(QStringLiteral("signIn"));
    placeOnForm(m_signInButton, 26, 178, 255, 41);
    connect(m_signInButton, &QAbstractButton::clicked, this, &TRAuthenticationForm::LoginWithEmail);

    m_forgotPasswordLabel = new TRLabel(trFormText(QStringLiteral("forgot password")), this);
    m_forgotPasswordLabel->setAlignment(Qt::AlignCenter);
    m_forgotPasswordLabel->setFont(trSystemFont(13, true));
    trSetTextColor(m_forgotPasswordLabel, QStringLiteral("86919C"));
    placeOnForm(m_forgotPasswordLabel, 26, 155, 253, 20);
    m_forgotPasswordLabel->sizeToFit();
    m_forgotPasswordLabel->setOnClick([this] { m_window.forgotPassword(); });

    m_fbLoginButton = new TRFacebookButtonClass(this);
    m_fbLoginButton->setObjectName(QStringLiteral("facebook"));
    m_fbLoginButton->setText(trFormText(QStringLiteral("Login with Facebook")));
    m_fbLoginButton->defaultName = QStringLiteral("LoginBigButtonFacebook.png");
    m_fbLoginButton->hoveredName = QStringLiteral("LoginBigButtonFacebookHovered.png");
    m_fbLoginButton->boldText = true;
    m_fbLoginButton->fontSize = 14;
    m_fbLoginButton->isFacebookLogo = true;
    m_fbLoginButton->defaultColor = Qt::white;
    m_fbLoginButton->pressedColor = Qt::white;
    m_fbLoginButton->textWithShadow = true;
    placeOnForm(m_fbLoginButton, 26, 14, 253, 40);
    connect(m_fbLoginButton, &QAbstractButton::clicked, this, [this] { m_window.fbLogin(); });

    m_registerButton = bigButton(trFormText(QStringLiteral("Create new account")));
    m_registerButton->setObjectName(QStringLiteral("createAccount"));
    placeOnForm(m_registerButton, 26, 140, 255, 41);
    connect(m_registerButton, &QAbstractButton::clicked, this, &TRAuthenticationForm::registerNewAccount);

    auto* bottom = new TRLabel(trFormText(QStringLiteral("Y U NO Register")), this);
    bottom->setAlignment(Qt::AlignCenter);
    bottom->setFont(trSystemFont(12, true));
    trSetTextColor(bottom, QStringLiteral("B6B6B6"));
    placeOnForm(bottom, 26, 30, 253, 18);
    // It lies over the Facebook button's area: clicks go through to the button.
    bottom->setAttribute(Qt::WA_TransparentForMouseEvents);
    bottom->lower();

    createTRSwitchButtons();
    switchState();
}

void TRAuthenticationForm::createTRSwitchButtons()
{
    const auto tab = [this](const QString& title, double x) {
        auto* button = new TRSwitchButton(this);
        button->setText(title);
        button->defaultName = QStringLiteral("loginButtonBG.png");
        button->hoveredName = QStringLiteral("loginButtonHoveredBG.png");
        button->pressedName = QStringLiteral("loginButtonPressedBG.png");
        button->boldText = true;
        button->fontSize = 12;
        button->defaultColor = Qt::black;
        button->pressedColor = Qt::white;
        placeOnForm(button, x, 322, 102, 26);
        return button;
    };
    m_switchRegister = tab(trFormText(QStringLiteral("Register")), 25);
    m_switchRegister->setObjectName(QStringLiteral("registerTab"));
    connect(m_switchRegister, &QAbstractButton::clicked, this, &TRAuthenticationForm::switchToRegister);
    m_switchLogin = tab(trFormText(QStringLiteral("Login")), 130);
    m_switchLogin->setObjectName(QStringLiteral("loginTab"));
    connect(m_switchLogin, &QAbstractButton::clicked, this, &TRAuthenticationForm::switchToLogin);
}

void TRAuthenticationForm::showFormFromSettings(bool registration)
{
    m_uistate = registration ? RegistrationForm : LoginForm;
    switchState();
    window()->activateWindow();
    m_emailField->setFocus(Qt::OtherFocusReason);
}

void TRAuthenticationForm::switchToRegister()
{
    m_uistate = RegistrationForm;
    switchState();
}

void TRAuthenticationForm::switchToLogin()
{
    m_uistate = LoginForm;
    switchState();
}

void TRAuthenticationForm::switchState()
{
    m_errorTextField->hide();
    const bool registration = m_uistate == RegistrationForm;
    m_userNameField->setVisible(registration);
    m_registerButton->setVisible(registration);
    m_signInButton->setVisible(!registration);
    m_forgotPasswordLabel->setVisible(!registration);
    if (registration) {
        placeOnForm(m_emailField, 26, 228, 253, 38);
        m_emailField->setTag(TRAuthenticationTextField::Middle);
        placeOnForm(m_passField, 26, 191, 253, 38);
        m_userNameField->setTag(TRAuthenticationTextField::Top);
        placeOnForm(m_errorTextField, 30, 109, 250, 20);
        m_switchLogin->setIsButtonSelected(false);
        m_switchLogin->setButtonState(TRSwitchButton::Normal);
        m_switchRegister->setIsButtonSelected(true);
        setTabOrder(m_userNameField, m_emailField);
    } else {
        placeOnForm(m_emailField, 26, 266, 253, 38);
        m_emailField->setTag(TRAuthenticationTextField::Top);
        placeOnForm(m_passField, 26, 229, 253, 38);
        placeOnForm(m_errorTextField, 30, 125, 250, 20);
        m_switchLogin->setIsButtonSelected(true);
        m_switchRegister->setIsButtonSelected(false);
        m_switchRegister->setButtonState(TRSwitchButton::Normal);
    }
    m_passField->setTag(TRAuthenticationTextField::Bottom);
    m_switchLogin->update();
    m_switchRegister->update();
}

void TRAuthenticationForm::LoginWithEmail()
{
    if (!m_emailField->text().isEmpty() && !m_passField->text().isEmpty())
        m_window.signIn();
    else
        writeError(trFormText(QStringLiteral("Not filled")));
}

void TRAuthenticationForm::registerNewAccount()
{
    const QString user = m_userNameField->text();
    const QString email = m_emailField->text();
    const QString password = m_passField->text();
    if (user.isEmpty() || email.isEmpty() || password.isEmpty()) {
        writeError(trFormText(QStringLiteral("Not filled")));
        return;
    }
    if (!TRAuthenticationWindow::validateEmail(email)) {
        TRAuthentificationHandler::postFormMessage(m_window.environment(),
                                                   trFormText(QStringLiteral("Wrong email format")));
        return;
    }
    m_queue.createNewAccountWithUserName(user, email, password);
}

void TRAuthenticationForm::writeError(const QString& text)
{
    m_errorTextField->setText(text);
    m_errorTextField->show();
    m_errorTextField->raise();
}

void TRAuthenticationForm::writeSuccessfulRegistrationMessage(const QString&)
{
    const QString email = m_emailField->text();
    const QString domain = email.mid(email.indexOf(QLatin1Char('@')) + 1);
    auto* alert = new QMessageBox(QMessageBox::Information, window()->windowTitle(),
                                  trFormText(QStringLiteral("Register Title")), QMessageBox::NoButton, this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setObjectName(QStringLiteral("registered"));
    alert->setInformativeText(trFormText(QStringLiteral("Register message")));
    QPushButton* open = nullptr;
    if (email.contains(QLatin1Char('@')) && !domain.isEmpty())
        open
            = alert->addButton(trFormText(QStringLiteral("Open")) + QLatin1Char(' ') + domain, QMessageBox::AcceptRole);
    alert->addButton(trFormText(QStringLiteral("Cancel Button")), QMessageBox::RejectRole);
    // Not a nested event loop: the answer comes back through the dialog's signal.
    connect(alert, &QMessageBox::buttonClicked, this, [this, alert, open, domain](QAbstractButton* clicked) {
        if (open && clicked == static_cast<QAbstractButton*>(open))
            openUrlAfterDelay(domain);
        switchToLogin();
    });
    m_successDialog = alert;
    alert->open();
}

void TRAuthenticationForm::openUrlAfterDelay(const QString& domain)
{
    QUrl site;
    site.setScheme(QStringLiteral("https"));
    site.setHost(domain, QUrl::StrictMode);
    if (site.isValid() && !site.host().isEmpty())
        m_workspace.openURL(site);
}

void TRAuthenticationForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), TRLoginArtwork::colorFromHex(QStringLiteral("F5F5F5")));
}

#include "preferences/services/tavrilen/TRTavrilenAccountView.h"

#include "foundation/TRAnalytics.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "platform/TRWorkspace.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRAvatarFetch.h"
#include "upload/TRFacebookAuthHandler.h"
#include "upload/TRServerManager.h"
#include "upload/TRSignInNotifications.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>

namespace {
constexpr int makerFieldWidth = 300;
constexpr int makerButtonWidth = 123;
constexpr double makerSummaryWidth = 215.0;

QPixmap makerDefaultAvatarPicture()
{
    QPixmap picture(100, 100);
    picture.fill(Qt::transparent);
    QSvgRenderer logo(QStringLiteral(":/icons/login/logo_big.svg"));
    QPainter painter(&picture);
    logo.render(&painter, QRectF(0, 0, 100, 100));
    return picture;
}

const QString makerRefreshLogoutView = QStringLiteral("refresh tavrilen logout view");
} // namespace

QString TRTavrilenAccountView::nicknameLine(const QString& name)
{
    return QStringLiteral("Nickname: %1").arg(name.size() > 18 ? name.left(18) + QStringLiteral("...") : name);
}

QString TRTavrilenAccountView::emailLine(const QString& email)
{
    return QStringLiteral("Email: %1").arg(email.size() > 26 ? email.left(24) + QStringLiteral("...") : email);
}

double TRTavrilenAccountView::fittingPointSize(const QString& line, const QFont& font)
{
    QFont sized = font;
    double size = 13.0;
    for (; size > 6.0; size -= 0.5) {
        sized.setPointSizeF(size);
        if (QFontMetricsF(sized).horizontalAdvance(line) <= makerSummaryWidth)
            break;
    }
    return size;
}

QString TRTavrilenAccountView::text(const char* english, const char* russian) const
{
    return m_parts.russian ? QString::fromUtf8(russian) : QString::fromUtf8(english);
}

TRTavrilenAccountView::TRTavrilenAccountView(TRAccountPageParts parts, QSize size, QWidget* parent)
    : TRServicePage(parent)
    , m_parts(std::move(parts))
{
    setObjectName(QStringLiteral("TRTavrilenAccountView"));
    resize(size);
    const int left = (width() - makerFieldWidth) / 2;
    m_login = new QPushButton(text("Login", "Авторизация"), this);
    m_register = new QPushButton(text("Register", "Регистрация"), this);
    const int segmentWidth = m_parts.russian ? 107 : 78;
    for (QPushButton* segment : {m_login, m_register})
        segment->setCheckable(true);
    m_login->setGeometry(width() / 2 - segmentWidth, 8, segmentWidth, 24);
    m_register->setGeometry(width() / 2, 8, segmentWidth, 24);
    connect(m_login, &QPushButton::clicked, this, [this] { setSegment(0); });
    connect(m_register, &QPushButton::clicked, this, [this] { setSegment(1); });

    m_email = new QLineEdit(this);
    m_email->setObjectName(QStringLiteral("emailField"));
    m_email->setPlaceholderText(text("Email", "Почта"));
    m_userName = new QLineEdit(this);
    m_userName->setObjectName(QStringLiteral("userNameField"));
    m_userName->setPlaceholderText(text("Username", "Имя"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("passwordField"));
    m_password->setPlaceholderText(text("Password", "Пароль"));
    m_password->setEchoMode(QLineEdit::Password);
    for (QLineEdit* field : {m_email, m_userName, m_password})
        field->resize(makerFieldWidth, 24);
    m_email->move(left, 44);
    m_password->move(left, 74);
    connect(m_password, &QLineEdit::returnPressed, this, [this] {
        if (m_segment == 0)
            loginAction();
        else
            registerNewAccount();
    });
    m_signIn = new QPushButton(this);
    m_signIn->setObjectName(QStringLiteral("signInButton"));
    m_signIn->setDefault(true);
    connect(m_signIn, &QPushButton::clicked, this, [this] {
        if (m_segment == 0)
            loginAction();
        else
            registerNewAccount();
    });
    m_forgot = new QPushButton(text("Forgot password?", "Забыли пароль?"), this);
    m_forgot->setFlat(true);
    connect(m_forgot, &QPushButton::clicked, this, [this] {
        QUrl page = m_parts.uploads.endpoints->url(TREndpoints::makerSite, QStringLiteral("/welcome"));
        page.setFragment(QStringLiteral("passwordRecovery"));
        if (m_parts.uploads.workspace)
            m_parts.uploads.workspace->openURL(page);
    });
    m_or = new QLabel(text("or", "или"), this);
    m_or->setAlignment(Qt::AlignCenter);
    m_facebookButton = new QPushButton(text("Login with FB", "Вход через Facebook"), this);
    m_facebookButton->setStyleSheet(QStringLiteral("QPushButton { background: #3F62CA; color: white; border-radius: 4px; }"));
    connect(m_facebookButton, &QPushButton::clicked, this, [this] {
        if (!m_parts.facebook)
            return;
        m_parts.facebook->setAuthWindow(window()->windowHandle());
        m_parts.facebook->setDeleg(this);
        m_parts.facebook->start();
    });
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("errorLine"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #d0342c"));

    m_accountBox = new QWidget(this);
    // Inside the frame's signed-in panel, which starts at the page's top.
    m_accountBox->setGeometry(20, 0, width() - 40, 130);
    m_avatar = new QLabel(m_accountBox);
    m_avatar->setGeometry(15, 15, 100, 100);
    m_avatar->setScaledContents(true);
    m_avatar->setPixmap(makerDefaultAvatarPicture());
    m_summary = new QLabel(m_accountBox);
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setGeometry(125, 19, 241, 51);
    m_summary->setTextFormat(Qt::RichText);
    m_logout = new QPushButton(text("Log out", "Выйти"), m_accountBox);
    m_logout->setObjectName(QStringLiteral("logoutButton"));
    m_logout->setGeometry(121, 78, 100, 33);
    connect(m_logout, &QPushButton::clicked, this, [this] { logout(); });
    m_fetch = new TRAvatarFetch(*m_parts.uploads.network, this);

    if (TRNotificationCenter* center = m_parts.uploads.notifications) {
        // A registration went through: the user signs in next.
        center->addObserver(TRNotificationName::userRegisteredTavrilen, this,
                            [this](const QString&, const QObject*, const QVariantMap&) { setSegment(0); });
        // What the sign-in requests have to say about the form.
        for (const QString& name : {TRNotificationName::sendErrorToLoginUI, TRNotificationName::sendSuccessToLoginUI})
            center->addObserver(name, this, [this](const QString&, const QObject*, const QVariantMap& info) {
                if (isVisible() && !m_logged)
                    m_error->setText(info.value(TRNotificationName::loginMessageKey).toString());
            });
        // Signed in or out elsewhere (Facebook, the login window, a refused token).
        for (const QString& name : {TRNotificationName::refreshTavrilenLoginView, makerRefreshLogoutView,
                                    TRNotificationName::updateUploadServices})
            center->addObserver(name, this, [this](const QString&, const QObject*, const QVariantMap&) {
                const auto account = m_parts.settings.accounts()->tavrilen();
                const bool logged = account && !account->isNull() && account->token().has_value();
                if (logged != m_logged)
                    reloadCredentials();
            });
    }
    setSegment(0);
    reloadCredentials();
}

TRTavrilenAccountView::~TRTavrilenAccountView()
{
    disconnectChildren();
    if (m_parts.facebook && m_parts.facebook->deleg() == this)
        m_parts.facebook->setDeleg(nullptr);
}

void TRTavrilenAccountView::setSegment(int segment)
{
    m_segment = segment == 0 ? 0 : 1;
    m_login->setChecked(m_segment == 0);
    m_register->setChecked(m_segment == 1);
    m_error->clear();
    layoutForm();
}

void TRTavrilenAccountView::layoutForm()
{
    const int left = (width() - makerFieldWidth) / 2;
    const bool registering = m_segment == 1;
    m_userName->setVisible(registering && !m_logged);
    m_userName->move(left, 44);
    m_email->move(left, registering ? 74 : 44);
    m_password->move(left, registering ? 104 : 74);
    const int below = m_password->y() + 36;
    m_signIn->setText(registering ? text("Sign Up", "Создать аккаунт") : text("Sign In", "Авторизоваться"));
    const int signWidth = m_parts.russian ? 143 : makerButtonWidth;
    m_signIn->setGeometry((width() - signWidth) / 2, below, signWidth, 26);
    m_forgot->setGeometry((width() - makerButtonWidth) / 2, below + 30, makerButtonWidth, 22);
    m_or->setGeometry(0, below + 56, width(), 20);
    m_facebookButton->setGeometry((width() - signWidth) / 2, below + 80, signWidth, 26);
    m_error->setGeometry(8, below + 112, width() - 16, 40);
    // Tab goes user name (when registering), e-mail, password.
    if (registering)
        setTabOrder(m_userName, m_email);
    setTabOrder(m_email, m_password);
}

void TRTavrilenAccountView::reloadCredentials()
{
    const auto account = m_parts.settings.accounts()->tavrilen();
    const bool logged = account && !account->isNull() && account->token().has_value();
    showLogged(logged);
    // Told once the page shows the state (the page itself listens to this notice).
    if (m_parts.uploads.notifications)
        m_parts.uploads.notifications->post(TRNotificationName::updateUploadServices);
    if (!logged)
        return;
    fillSummary();
    const QString address = account->avatarURL().value_or(QString());
    if (address.size() >= 6 && m_defaultAvatar && !m_fetch->isRunning())
        m_fetch->fetch(QUrl(address), [this](const QImage& picture, const QString& error) {
            if (picture.isNull()) {
                if (m_parts.uploads.log)
                    m_parts.uploads.log->addError(QStringLiteral("Avatar"), error, std::nullopt, TR_LOG_ORIGIN);
                return;
            }
            if (!m_logged)
                return;
            m_avatar->setPixmap(QPixmap::fromImage(picture));
            m_defaultAvatar = false;
        });
}

void TRTavrilenAccountView::fillSummary()
{
    const auto account = m_parts.settings.accounts()->tavrilen();
    const QString first = nicknameLine(account->userName().value_or(QString()));
    const QString second = emailLine(account->email().value_or(QString()));
    const QFont font = m_summary->font();
    const auto line = [&](const QString& text, int bold) {
        return QStringLiteral("<span style=\"font-size:%1pt\"><b>%2</b>%3</span>")
            .arg(fittingPointSize(text, font))
            .arg(text.left(bold).toHtmlEscaped(), text.mid(bold).toHtmlEscaped());
    };
    m_summary->setText(line(first, 9) + QStringLiteral("<br>") + line(second, 6));
    m_summary->setToolTip(first + QLatin1Char('\n') + second);
}

void TRTavrilenAccountView::showLogged(bool logged)
{
    m_logged = logged;
    for (QWidget* part : std::initializer_list<QWidget*>{m_login, m_register, m_email, m_password, m_signIn, m_forgot,
                                                         m_or, m_facebookButton, m_error})
        part->setVisible(!logged);
    m_userName->setVisible(!logged && m_segment == 1);
    m_accountBox->setVisible(logged);
}

void TRTavrilenAccountView::loginAction()
{
    const QString mail = m_email->text().trimmed();
    const QString password = m_password->text();
    if (mail.isEmpty() || password.isEmpty())
        return tell(text("Auth failed: check the typed data", "Проверьте правильность введенных данных"));
    if (!m_parts.queue)
        return;
    m_error->clear();
    if (m_parts.facebook)
        m_parts.facebook->cancel();
    m_parts.queue->loginWithMail(mail, password, this);
}

void TRTavrilenAccountView::registerNewAccount()
{
    const QString user = m_userName->text().trimmed();
    const QString mail = m_email->text().trimmed();
    const QString password = m_password->text();
    if (!user.isEmpty() && !mail.isEmpty() && password.size() >= 8) {
        if (m_parts.queue)
            m_parts.queue->createNewAccountWithUserName(user, mail, password);
        return;
    }
    const QString shortPassword
        = text("Password must contain 8 characters or more", "Пароль должен содержать не менее 8 символов");
    if (!password.isEmpty())
        return tell(password.size() >= 8 ? text("Please enter an email", "Введите адрес электронной почты")
                                         : shortPassword);
    tell(!mail.isEmpty() || !user.isEmpty() ? shortPassword
                                            : text("Please enter all required data", "Введите данные полностью"));
}

void TRTavrilenAccountView::logout()
{
    if (!m_logged)
        return;
    m_fetch->cancel();
    m_avatar->setPixmap(makerDefaultAvatarPicture());
    m_defaultAvatar = true;
    // The token leaves the keyring with the account.
    const auto cleared = m_parts.settings.accounts()->tavrilen()->clearAccount();
    if (!cleared.ok())
        tell(text("The sign-in could not be removed from the keyring: ", "Вход не удалён из связки ключей: ")
             + cleared.message);
    m_parts.settings.flushSettings();
    m_password->clear();
    setSegment(0);
    reloadCredentials();
    if (m_parts.uploads.analytics)
        m_parts.uploads.analytics->preferencesAccountTavrilenLogOut();
    if (m_parts.uploads.notifications)
        m_parts.uploads.notifications->post(makerRefreshLogoutView);
}

void TRTavrilenAccountView::authHandlerGrantedToken(TRServerHandler*)
{
    m_password->clear();
    m_parts.settings.flushSettings();
    reloadCredentials();
    tell(text("You are successfully logged in", "Вы успешно авторизовались"));
    if (m_parts.queue)
        m_parts.queue->reprofileQueue();
}

void TRTavrilenAccountView::authHandlerFailedWithWrongCredentials(TRServerHandler*)
{
    tell(text("Auth failed: check the typed data", "Проверьте правильность введенных данных"));
}

void TRTavrilenAccountView::authHandler(TRServerHandler*, const QString& failedWithError, int)
{
    tell(text("Auth failed: check the typed data", "Проверьте правильность введенных данных")
         + (failedWithError.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(failedWithError)));
}

void TRTavrilenAccountView::tell(const QString& message)
{
    m_lastMessage = message;
    if (!m_logged)
        m_error->setText(message);
    if (TRUploadNotices* notices = m_parts.notices ? m_parts.notices() : nullptr)
        notices->showTextMessage(message);
}

#include "preferences/services/cloudapp/TRCloudAppSettingsView.h"

#include "foundation/TRDarkTheme.h"

#include "foundation/TRAnalytics.h"
#include "foundation/TRStrings.h"
#include "foundation/ui/TRLabel.h"
#include "preferences/TRHorstackedTextField.h"
#include "preferences/TRServiceLogoutLine.h"
#include "preferences/TRServicePasswordAuthView.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/services/cloudapp/TRCloudAppAuth.h"
#include "widgets/TREditorTextButton.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QTextEdit>

TRCloudAppSettingsView::TRCloudAppSettingsView(Environment environment, QSize size, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(environment))
{
    resize(size);
    const int W = size.width();
    m_unauthView = new TRServicePasswordAuthView(QRect(QPoint(), size), title, this);
    QObject::connect(m_unauthView->authButton(), &QAbstractButton::clicked, this, [this] { login(); });
    QObject::connect(m_unauthView->loginField(), &QLineEdit::returnPressed, this, [this] { login(); });
    QObject::connect(m_unauthView->passField(), &QLineEdit::returnPressed, this, [this] { login(); });
    m_problem = new QLabel(m_unauthView);
    m_problem->setObjectName(QStringLiteral("cloudAppProblem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #c0392b;"));
    m_problem->setGeometry(8, size.height() - 40, W - 16, 36);

    // Signed in: a plain block over the sign-in block (hidden while signed out, so that it
    // takes none of its clicks).
    m_authView = new QWidget(this);
    m_authView->setGeometry(QRect(QPoint(), size));
    auto* heading = new TRLabel(title, m_authView);
    QFont font = heading->font();
    font.setPixelSize(24);
    heading->setFont(font);
    m_heading = heading;
    heading->setGeometry(3, 6, W - 16, 30);
    heading->sizeToFit();
    m_featureView = new QTextEdit(m_authView);
    m_featureView->setReadOnly(true);
    m_featureView->setFrameStyle(QFrame::NoFrame);
    m_featureView->setGeometry(8, 46, W - 16, 35);
    m_featureView->setPlainText(TRStrings::text(QStringLiteral("SettingsWindow"), QStringLiteral("AuthCloudApp")));
    applyColours();
    m_authView->hide();
}

void TRCloudAppSettingsView::applyColours()
{
    // The signed-in block's title and text in the desktop's appearance.
    const bool dark = TRDarkTheme::isDarkMode();
    m_heading->setStyleSheet(dark ? QStringLiteral("color: #E2E1E1;") : QStringLiteral("color: #52A6F3;"));
    m_featureView->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; font-size: 13px;")
            .arg(dark ? QStringLiteral("#E1E1E1") : QStringLiteral("#4a4a4a")));
}

void TRCloudAppSettingsView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        applyColours();
    QWidget::changeEvent(event);
}

TRCloudAppSettingsView::~TRCloudAppSettingsView() = default;

void TRCloudAppSettingsView::setLogoutLine(TRServiceLogoutLine* line)
{
    m_line = line;
    if (m_line)
        m_line->logoutLabel()->setOnClick([this] {
            m_env.settings.accounts()->cloudApp()->clearAccount();
            m_env.settings.flushSettings();
            if (m_env.changed)
                m_env.changed();
            reloadCredentials();
            if (m_env.uploads.analytics)
                m_env.uploads.analytics->preferencesAccountCloudAppLogout();
        });
    reloadCredentials();
}

void TRCloudAppSettingsView::reloadCredentials()
{
    const auto account = m_env.settings.accounts()->cloudApp();
    if (account->isNull()) {
        m_featureView->hide();
        m_authView->hide();
        m_unauthView->show();
        if (m_line)
            m_line->hide();
        return;
    }
    m_unauthView->hide();
    m_authView->show();
    m_featureView->show();
    if (m_line) {
        m_line->setUsername(account->userName().value_or(QString()));
        m_line->setLogged(true);
        m_line->show();
    }
}

void TRCloudAppSettingsView::login()
{
    const QString password = m_unauthView->passField()->text();
    const QString email = m_unauthView->loginField()->text().trimmed();
    if (password.isEmpty() || email.isEmpty() || m_authHandler)
        return;
    m_problem->clear();
    const auto account = m_env.settings.accounts()->cloudApp();
    account->setIsNull(false);
    const auto storedPassword = account->setPassword(password);
    const auto storedUser = account->setUserName(email);
    if (!storedPassword.ok() || !storedUser.ok()) {
        account->clearAccount();
        m_problem->setText(m_env.russian ? QStringLiteral("Пароль не сохранён: связка ключей недоступна.")
                                         : QStringLiteral("The password could not be kept: the keyring refused it."));
        return;
    }
    m_authHandler = std::make_unique<TRCloudAppAuth>(
        m_env.uploads, [this] { signedIn(); }, [this] { refused(); });
    m_authHandler->start();
}

void TRCloudAppSettingsView::signedIn()
{
    m_env.settings.flushSettings();
    m_unauthView->passField()->clear();
    reloadCredentials();
    if (m_env.changed)
        m_env.changed();
    if (m_env.uploads.analytics)
        m_env.uploads.analytics->preferencesAccountCloudAppLogin(true);
    // Dropped once its block has returned.
    if (TRCloudAppAuth* handler = m_authHandler.release())
        handler->deleteLater();
}

void TRCloudAppSettingsView::refused()
{
    m_env.settings.accounts()->cloudApp()->clearAccount();
    m_env.settings.flushSettings();
    if (m_env.uploads.analytics)
        m_env.uploads.analytics->preferencesAccountCloudAppLogin(false);
    m_problem->setText(m_env.russian ? QStringLiteral("CloudApp не принял e-mail или пароль.")
                                     : QStringLiteral("CloudApp did not accept the e-mail or password."));
    reloadCredentials();
    if (TRCloudAppAuth* handler = m_authHandler.release())
        handler->deleteLater();
}

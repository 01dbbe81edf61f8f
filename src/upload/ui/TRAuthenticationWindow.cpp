#include "upload/ui/TRAuthenticationWindow.h"

#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "platform/TRWorkspace.h"
#include "upload/TRAuthentificationHandler.h"
#include "upload/TRFacebookAuthHandler.h"
#include "upload/TRServerManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"
#include "upload/ui/TRAuthenticationForm.h"
#include "upload/ui/TRAuthenticationImageView.h"
#include "upload/ui/TRAuthenticationTextField.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

namespace {
constexpr int trWindowWidth = 720;
constexpr int trWindowHeight = 472;
} // namespace

TRAuthenticationWindow::TRAuthenticationWindow(const TRUploadEnvironment& environment, TRServerManager& queue,
                                               TRFacebookAuthHandler& facebook, Tooltip tooltip)
    : QWidget(nullptr, Qt::Window)
    , m_environment(environment)
    , m_queue(queue)
    , m_facebook(facebook)
    , m_tooltip(std::move(tooltip))
    , m_iView(new TRAuthenticationImageView(this))
    , m_form(new TRAuthenticationForm(*this, queue, *environment.notifications, *environment.workspace, this))
{
    setObjectName(QStringLiteral("TRAuthenticationWindow"));
    setWindowTitle(TRStrings::text(TRAuthentificationHandler::stringsTable, QStringLiteral("Tavrilen Login")));
    setFixedSize(trWindowWidth, trWindowHeight);
    m_iView->setGeometry(0, 0, 420, trWindowHeight);
    m_form->setGeometry(420, 0, 300, trWindowHeight);
    m_form->populate();
    // The Facebook sign-in shows its sheet over this window, even before it was first shown.
    create();
}

TRAuthenticationWindow::~TRAuthenticationWindow()
{
    // A Facebook sign-in that runs no longer has this window to report to.
    if (m_facebook.deleg() == this)
        m_facebook.setDeleg(nullptr);
}

void TRAuthenticationWindow::show()
{
    showWithRegister(true);
}

void TRAuthenticationWindow::showWithRegister(bool registration)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(trWindowWidth / 2, trWindowHeight / 2));
    }
    QWidget::show();
    raise();
    activateWindow();
    m_form->showFormFromSettings(registration);
}

void TRAuthenticationWindow::hide()
{
    QWidget::hide();
}

void TRAuthenticationWindow::closeEvent(QCloseEvent* event)
{
    // Never destroyed: closing only hides it. The close is accepted: the application's quit
    // closes every window first and stops at one that refuses, so a refusal here kept the program
    // from quitting while the window was open (and the captures waiting for the sign-in are kept
    // then too).
    event->accept();
    hide();
    emit closedByUser();
}

void TRAuthenticationWindow::signInOrNot()
{
    if (!m_form->emailField()->text().isEmpty() && !m_form->passField()->text().isEmpty())
        signIn();
}

bool TRAuthenticationWindow::validateEmail(const QString& text)
{
    static const QRegularExpression rule(QStringLiteral("\\A[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z0-9]{2,10}\\z"));
    return rule.match(text).hasMatch();
}

void TRAuthenticationWindow::signIn()
{
    const QString email = m_form->emailField()->text();
    const QString password = m_form->passField()->text();
    if (!validateEmail(email)) {
        TRAuthentificationHandler::postFormMessage(
            m_environment,
            TRStrings::text(TRAuthentificationHandler::stringsTable, QStringLiteral("Wrong email format")));
        return;
    }
    m_form->passField()->clear();
    // One sign-in at a time: a Facebook sign-in still waiting for its redirect is dropped.
    m_facebook.cancel();
    m_queue.loginWithMail(email, password, this);
}

void TRAuthenticationWindow::forgotPassword()
{
    QUrl page = m_environment.endpoints->url(TREndpoints::makerSite, QStringLiteral("/welcome"));
    page.setFragment(QStringLiteral("passwordRecovery"));
    m_environment.workspace->openURL(page);
}

void TRAuthenticationWindow::tavrilen()
{
    m_environment.workspace->openURL(m_environment.endpoints->url(TREndpoints::makerSite, QStringLiteral("/welcome")));
}

void TRAuthenticationWindow::fbLogin()
{
    m_environment.log->addActivity(QStringLiteral("Authentication with Facebook"), TR_LOG_ORIGIN);
    hide();
    m_facebook.setAuthWindow(windowHandle());
    m_facebook.setDeleg(this);
    m_facebook.start();
}

void TRAuthenticationWindow::authHandlerGrantedToken(TRServerHandler*)
{
    m_environment.notifications->post(TRNotificationName::updateUploadServices);
    if (m_tooltip)
        m_tooltip(TRStrings::text(QStringLiteral("TagTooltip"), QStringLiteral("Logged in")));
    hide();
    m_queue.reprofileQueue();
}

void TRAuthenticationWindow::authHandlerFailedWithWrongCredentials(TRServerHandler*)
{
    // The form shows the message the request posted.
}

void TRAuthenticationWindow::authHandler(TRServerHandler*, const QString& failedWithError, int)
{
    // The form shows what the e-mail sign-in posts; the Facebook sign-in runs with the window
    // hidden, so its failure is told in a notification.
    if (isVisible())
        return;
    TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr;
    if (!notices)
        return;
    const bool russian = TRStrings::getSystemLanguage() == 1;
    const QString reason = failedWithError.isEmpty()
                               ? (russian ? QStringLiteral("неизвестная ошибка") : QStringLiteral("unknown error"))
                               : failedWithError;
    notices->showTextMessage(russian ? QStringLiteral("Не удалось войти через Facebook: %1").arg(reason)
                                     : QStringLiteral("Signing in with Facebook failed: %1").arg(reason));
}

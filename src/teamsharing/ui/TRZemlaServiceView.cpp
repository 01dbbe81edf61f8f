#include "teamsharing/ui/TRZemlaServiceView.h"

#include "foundation/TRDarkTheme.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRZemlaServiceItem.h"
#include "teamsharing/TRSlackAuthHandler.h"
#include "teamsharing/ui/TRZemlaAccountButton.h"
#include "teamsharing/ui/TRZemlaSignOut.h"

#include <QMessageBox>
#include <QScrollBar>

#include <algorithm>

TRZemlaServiceView::TRZemlaServiceView(Environment environment, QWidget* parent)
    : QScrollArea(parent)
    , m_env(std::move(environment))
{
    setObjectName(QStringLiteral("TRZemlaServiceView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    // The list draws its background; the buttons' holder does not.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, TRDarkTheme::isDarkMode() ? QColor(0x2b, 0x2c, 0x2f) : Qt::white);
    setPalette(colours);
    setBackgroundRole(QPalette::Window);
    m_docView = new QWidget();
    m_docView->setAutoFillBackground(false);
    setWidget(m_docView);
    viewport()->setAutoFillBackground(true);
    m_addButton = new TRZemlaAddAccountButton(m_docView);
    m_addButton->setOnClick([this] {
        if (!m_env.signIn)
            return;
        std::weak_ptr<bool> alive = m_alive;
        m_env.signIn([this, alive] {
            if (alive.lock())
                QMetaObject::invokeMethod(
                    this, [this] { reloadAccounts(); }, Qt::QueuedConnection);
        });
    });
    if (m_env.notifications)
        // A sign-in or sign-out elsewhere changes the list too.
        m_env.notifications->addObserver(
            TRSlackAuthHandler::authNotification, this,
            [this](const QString&, const QObject*, const QVariantMap&) { reloadAccounts(); });
    repostionButtons();
}

TRZemlaServiceView::~TRZemlaServiceView()
{
    if (m_env.notifications)
        m_env.notifications->removeObserver(this);
    if (m_exitAlert)
        m_exitAlert->deleteLater();
}

QMessageBox* TRZemlaServiceView::exitAlert() const
{
    return m_exitAlert;
}

void TRZemlaServiceView::setService(const QString& service)
{
    m_service = service;
    reloadAccounts();
}

void TRZemlaServiceView::clearAccounts()
{
    for (TRZemlaAccountButton* button : m_accounts) {
        button->hide();
        // A button may be the one whose press led here.
        button->deleteLater();
    }
    m_accounts.clear();
}

void TRZemlaServiceView::reloadAccounts()
{
    clearAccounts();
    if (!m_service.isEmpty())
        for (const auto& account : m_env.settings.accounts()->zemla()->getAccountsForService(m_service))
            addAccountButton(account);
    repostionButtons();
}

void TRZemlaServiceView::addAccountButton(const std::shared_ptr<TRZemlaAccount>& account)
{
    auto* button = new TRZemlaAccountButton(
        QStringLiteral("%1 (%2)").arg(account->username().value_or(QString()), account->teamName().value_or(QString())),
        m_docView);
    button->setTeamIcon(account->teamIcon());
    button->setIsActive(m_isActive);
    // Asked once the press is over: the question's window takes the pointer.
    button->setOnClick([this, account] {
        QMetaObject::invokeMethod(
            this, [this, account] { askToSignOut(account); }, Qt::QueuedConnection);
    });
    button->show();
    m_accounts.push_back(button);
    repostionButtons();
}

void TRZemlaServiceView::repostionButtons()
{
    const int W = viewport()->width();
    const int H = viewport()->height();
    const int n = int(m_accounts.size());
    const int x = W / 2 - buttonWidth / 2;
    // Counted from the top: the uppermost (the last account) 16 points down, the add button lowest.
    const int documentHeight = std::max(H, buttonPitch * n + 71);
    for (int i = 0; i < n; ++i)
        m_accounts[std::size_t(i)]->setGeometry(x, 16 + buttonPitch * (n - 1 - i), buttonWidth, buttonHeight);
    m_addButton->setGeometry(x, 16 + buttonPitch * n, buttonWidth, buttonHeight);
    m_docView->resize(W, documentHeight);
    if (documentHeight == H)
        verticalScrollBar()->setValue(0);
}

void TRZemlaServiceView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    repostionButtons();
}

void TRZemlaServiceView::setIsActive(bool active)
{
    m_isActive = active;
    for (TRZemlaAccountButton* button : m_accounts)
        button->setIsActive(active);
    m_addButton->setIsActive(active);
}

void TRZemlaServiceView::askToSignOut(const std::shared_ptr<TRZemlaAccount>& account)
{
    if (m_exitAlert)
        return;
    m_exitAlert
        = TRZemlaSignOut::ask(this, QStringLiteral("SettingsWindow"), account, [this, account] { signOut(account); });
}

void TRZemlaServiceView::signOut(const std::shared_ptr<TRZemlaAccount>& account)
{
    auto zemla = m_env.settings.accounts()->zemla();
    TRZemlaSignOut::removeAccount(*zemla, account);
    TRZemlaSignOut::clearToken(*account, m_env.showMessage);
    m_env.settings.flushSettings();
    reloadAccounts();
    if (m_env.notifications)
        m_env.notifications->post(TRSlackAuthHandler::authNotification, nullptr,
                                  {{QStringLiteral("isActionSignIn"), false}});
}

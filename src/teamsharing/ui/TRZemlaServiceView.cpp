#include "teamsharing/ui/TRZemlaServiceView.h"

#include "foundation/TRDarkTheme.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRZemlaServiceItem.h"
#include "teamsharing/TRSlackAuthHandler.h"
#include "teamsharing/ui/TRZemlaAccountButton.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace {
QString serviceViewText(const QString& key)
{
    return TRStrings::text(QStringLiteral("SettingsWindow"), key);
}
} // namespace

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
    auto* question = new QMessageBox(window());
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setIcon(QMessageBox::Question);
    question->setWindowTitle(QStringLiteral("Tavrilen"));
    question->setText(serviceViewText(QStringLiteral("SignOutAlert"))
                          .replace(QStringLiteral("%@"), account->teamName().value_or(QString())));
    question->setInformativeText(serviceViewText(QStringLiteral("SignOutAlertInf")));
    QPushButton* no
        = question->addButton(QStringLiteral("&") + serviceViewText(QStringLiteral("No")), QMessageBox::RejectRole);
    QPushButton* yes
        = question->addButton(QStringLiteral("&") + serviceViewText(QStringLiteral("Yes")), QMessageBox::AcceptRole);
    // The safe answer is the one Return and Escape give.
    question->setDefaultButton(no);
    question->setEscapeButton(no);
    question->setWindowModality(Qt::WindowModal);
    const QPointer<QPushButton> confirm = yes;
    connect(question, &QMessageBox::buttonClicked, this, [this, account, confirm](QAbstractButton* clicked) {
        if (clicked == confirm)
            signOut(account);
    });
    m_exitAlert = question;
    question->open();
}

void TRZemlaServiceView::signOut(const std::shared_ptr<TRZemlaAccount>& account)
{
    auto zemla = m_env.settings.accounts()->zemla();
    auto items = zemla->items();
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const auto& item) {
                                   auto held = std::dynamic_pointer_cast<TRZemlaAccount>(item);
                                   return held && (held == account || held->isEqual(*account));
                               }),
                items.end());
    zemla->setItems(items);
    // Signing out takes the token out of the keyring as well: a signed-out account keeps no secret.
    if (!account->clearAccount().ok() && m_env.showMessage)
        m_env.showMessage(QStringLiteral("Tavrilen"),
                          TRStrings::getSystemLanguage() == 1
                              ? QStringLiteral("Ключ доступа команды не удалось удалить из связки ключей.")
                              : QStringLiteral("The team's access token could not be removed from the keyring."));
    m_env.settings.flushSettings();
    reloadAccounts();
    if (m_env.notifications)
        m_env.notifications->post(TRSlackAuthHandler::authNotification, nullptr,
                                  {{QStringLiteral("isActionSignIn"), false}});
}

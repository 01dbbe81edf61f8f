#include "preferences/team/TRZemlaAccountView_new.h"

#include "foundation/TRDarkTheme.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "preferences/team/TRZemlaAccountSelectorButtonView.h"
#include "preferences/team/TRZemlaConnectedAccountView.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRZemlaServiceItem.h"
#include "teamsharing/TRSlackAuthHandler.h"
#include "teamsharing/ui/TRZemlaSignOut.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>

namespace {
QString teamPageText(const QString& key)
{
    return TRStrings::text(QStringLiteral("TRZemlaSettings"), key);
}
const QString teamPageChangedAccount = QStringLiteral("TRChangedAccountNotification");
const QString teamPageRemovedAccount = QStringLiteral("TRRemovedAccount");
} // namespace

TRZemlaAccountView_new::TRZemlaAccountView_new(Environment environment, QSize size, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(environment))
{
    setObjectName(QStringLiteral("TRZemlaAccountView_new"));
    resize(size);
    for (int service = 0; service < 7; ++service) {
        auto* button = new TRZemlaAccountSelectorButtonView(
            service, [this](int chosen) { serviceSelected(chosen); }, this);
        button->setGeometry(0, buttonHeight * service, columnWidth, buttonHeight);
        m_buttons.push_back(button);
    }
    m_content = new QWidget(this);
    m_content->setGeometry(contentX, 0, size.width() - contentX, size.height());
    // "Add new account": a link that starts the Slack sign-in.
    auto* link = new QPushButton(QStringLiteral("+  ") + teamPageText(QStringLiteral("Add new account")), m_content);
    link->setObjectName(QStringLiteral("addNewAccount"));
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(
        QStringLiteral("QPushButton { border: none; color: #767676; text-align: left; font-size: 12px; }"
                       "QPushButton:hover { color: #4c81ff; }"));
    link->setGeometry(rowLeft, 27, 220, 18);
    connect(link, &QPushButton::clicked, this, [this] {
        if (m_env.addAccount)
            m_env.addAccount();
    });
    m_addLink = link;
    m_scroll = new QScrollArea(m_content);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setGeometry(0, listTop, m_content->width(), m_content->height() - listTop);
    if (m_env.notifications) {
        // A sign-in elsewhere (or one this page started) shows in the list at once.
        m_env.notifications->addObserver(TRSlackAuthHandler::authNotification, this,
                                         [this](const QString&, const QObject*, const QVariantMap&) { restore(); });
    }
    serviceSelected(0);
}

TRZemlaAccountView_new::~TRZemlaAccountView_new()
{
    if (m_env.notifications)
        m_env.notifications->removeObserver(this);
}

std::vector<std::shared_ptr<TRZemlaAccount>> TRZemlaAccountView_new::slackAccounts() const
{
    const auto accounts = m_env.settings.accounts();
    if (!accounts || !accounts->zemla())
        return {};
    return accounts->zemla()->getAccountsForService(QStringLiteral("slack"));
}

void TRZemlaAccountView_new::serviceSelected(int service)
{
    m_service = service;
    for (int i = 0; i < int(m_buttons.size()); ++i) {
        m_buttons[i]->setSelected(i == service);
        m_buttons[i]->setIsPrev(i == service - 1);
    }
    // Only Slack is available: the others show "Coming soon" in place of the list.
    const bool available = service == 0;
    m_addLink->setVisible(available);
    m_scroll->setVisible(available);
    restore();
    update();
}

void TRZemlaAccountView_new::restore()
{
    const auto accounts = slackAccounts();
    const bool dark = TRDarkTheme::isDarkMode();
    auto* document = new QWidget();
    QPalette colours = document->palette();
    colours.setColor(QPalette::Window, dark ? QColor(0x31, 0x32, 0x34) : QColor(0xec, 0xec, 0xec));
    document->setPalette(colours);
    document->setAutoFillBackground(true);
    m_scroll->setPalette(colours);
    const int width = m_scroll->width();
    const int rowWidth = std::min(410, width - rowLeft - 10);
    m_rows.clear();
    int k = 0;
    for (const auto& account : accounts) {
        auto* row = new TRZemlaConnectedAccountView(QRect(rowLeft, 1 + rowPitch * k, rowWidth, rowHeight), document);
        row->setIsFave(account->isFave().value_or(QString()) == QLatin1String("YES"));
        row->setLogo(account->teamIcon());
        row->setUserName(account->username().value_or(QString()));
        row->setTeamName(account->teamName().value_or(QString()));
        // The list may be rebuilt from inside a block: it runs on a later turn.
        row->setFaveBlock([this, account] {
            QMetaObject::invokeMethod(
                this, [this, account] { makeDefault(account); }, Qt::QueuedConnection);
        });
        row->setCloseBlock([this, account] {
            QMetaObject::invokeMethod(
                this, [this, account] { askToSignOut(account); }, Qt::QueuedConnection);
        });
        m_rows.push_back(row);
        ++k;
    }
    document->resize(width, std::max(m_scroll->height(), rowPitch * k + 15));
    if (QWidget* old = m_scroll->takeWidget())
        old->deleteLater();
    m_scroll->setWidget(document);
}

void TRZemlaAccountView_new::makeDefault(const std::shared_ptr<TRZemlaAccount>& account)
{
    for (const auto& other : slackAccounts())
        other->setIsFave(QStringLiteral("NO"));
    account->setIsFave(QStringLiteral("YES"));
    m_env.settings.flushSettings();
    if (m_env.notifications)
        m_env.notifications->post(teamPageChangedAccount);
    restore();
}

void TRZemlaAccountView_new::askToSignOut(const std::shared_ptr<TRZemlaAccount>& account)
{
    TRZemlaSignOut::ask(this, QStringLiteral("TRZemlaSettings"), account, [this, account] { deleteAccount(account); });
}

void TRZemlaAccountView_new::deleteAccount(const std::shared_ptr<TRZemlaAccount>& account)
{
    const auto accounts = slackAccounts();
    if (accounts.empty())
        return restore();
    const QString team = account->teamID().value_or(QString());
    const auto found = std::find_if(accounts.begin(), accounts.end(),
                                    [&](const auto& held) { return held->teamID().value_or(QString()) == team; });
    if (found == accounts.end())
        return;
    const std::shared_ptr<TRZemlaAccount> removed = *found;
    const bool wasFave = removed->isFave().value_or(QString()) == QLatin1String("YES");
    auto zemla = m_env.settings.accounts()->zemla();
    TRZemlaSignOut::removeAccount(*zemla, removed);
    if (m_env.notifications)
        m_env.notifications->post(teamPageRemovedAccount);
    if (wasFave) {
        const auto left = slackAccounts();
        if (!left.empty()) {
            left.front()->setIsFave(QStringLiteral("YES"));
            if (m_env.notifications)
                m_env.notifications->post(teamPageChangedAccount);
        }
    }
    if (m_env.settings.afterShot() == 2 && m_env.settings.AfterShotUploadTeamID().value_or(QString()) == team
        && !team.isEmpty()) {
        // A click leads to the General pane, where the after-capture destination is chosen.
        const auto& show = m_env.showSettingsMessage ? m_env.showSettingsMessage : m_env.showMessage;
        if (show)
            show(teamPageText(QStringLiteral("Deleted default account after screen")),
                 teamPageText(QStringLiteral("Select new default account after screen")));
    }
    TRZemlaSignOut::clearToken(*removed, m_env.showMessage);
    m_env.settings.flushSettings();
    restore();
    if (m_env.notifications)
        m_env.notifications->post(TRSlackAuthHandler::authNotification, nullptr, {{QStringLiteral("isActionSignIn"), false}});
}

void TRZemlaAccountView_new::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    restore();
}

void TRZemlaAccountView_new::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool dark = TRDarkTheme::isDarkMode();
    const QColor back = dark ? QColor(0x31, 0x32, 0x34) : QColor(0xec, 0xec, 0xec);
    painter.fillRect(rect(), back);
    painter.fillRect(QRect(0, buttonHeight * 7, columnWidth, height()), QColor(0x2e, 0x30, 0x37));
    QFont name = font();
    name.setPixelSize(14);
    painter.setFont(name);
    painter.setPen(dark ? QColor(0xb0, 0xb1, 0xb5) : QColor(0x77, 0x77, 0x77));
    if (m_service == 0) {
        painter.drawText(QRectF(contentX + rowLeft, 6, 200, 18), Qt::AlignLeft | Qt::AlignVCenter,
                         TRZemlaAccountSelectorButtonView::nameOfService(0));
        return;
    }
    QFont soon = font();
    soon.setPixelSize(20);
    painter.setFont(soon);
    painter.setPen(QColor(0xbf, 0xbf, 0xbf));
    const QRectF content(contentX, 0, width() - contentX, height());
    painter.drawText(QRectF(content.left(), 20, content.width(), 40), Qt::AlignCenter,
                     teamPageText(QStringLiteral("Coming soon")));
    // A large drawn picture of the service in place of the list.
    const QRectF picture(content.center().x() - 64, content.center().y() - 50, 128, 128);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dark ? QColor(0x45, 0x46, 0x4a) : QColor(0xdc, 0xdc, 0xde));
    painter.drawRoundedRect(picture, 24, 24);
    QFont initial = font();
    initial.setPixelSize(64);
    initial.setBold(true);
    painter.setFont(initial);
    painter.setPen(dark ? QColor(0x31, 0x32, 0x34) : QColor(0xf6, 0xf6, 0xf6));
    painter.drawText(picture, Qt::AlignCenter, TRZemlaAccountSelectorButtonView::nameOfService(m_service).left(1));
}

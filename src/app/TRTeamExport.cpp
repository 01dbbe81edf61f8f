#include "app/TRTeamExport.h"

#include "app/TRTeamSharing.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRZemlaServiceItem.h"
#include "teamsharing/TRSlackAuthHandler.h"
#include "teamsharing/TRSlackChannel.h"
#include "teamsharing/TRSlackChannelCache.h"
#include "teamsharing/TRSlackChannelLister.h"
#include "teamsharing/TRZemlaUploadBase.h"
#include "teamsharing/TRZemlaUploadItem.h"
#include "teamsharing/TRZemlaUploader.h"
#include "teamsharing/ui/TRZemlaAccountsWindow.h"
#include "teamsharing/ui/TRZemlaExportController.h"
#include "teamsharing/ui/TRZemlaExportWindow.h"
#include "upload/TRUploadObject.h"
#include "widgets/TRZemlaExportMenu.h"

#include <QFile>

TRTeamExport::TRTeamExport(TRTeamSharing& sharing, TRSettingsManager& settings, TRNotificationCenter& notifications)
    : m_sharing(sharing)
    , m_settings(settings)
    , m_notifications(notifications)
    , m_menu(std::make_unique<TRZemlaExportMenu>(
          [this] { return m_settings.accounts()->zemla()->getAccountsForService(QStringLiteral("slack")); }))
{
    m_notifications.addObserver(TRSlackAuthHandler::authNotification, this,
                                [this](const QString&, const QObject*, const QVariantMap& info) {
                                    if (m_controller)
                                        m_controller->window()->accountsChanged();
                                    // A new team's channels are listed at once: the menus and the
                                    // drop zone then show them without waiting.
                                    if (info.value(QStringLiteral("isActionSignIn")).toBool() && !m_listing.lock())
                                        listChannels();
                                });
}

TRTeamExport::~TRTeamExport()
{
    m_notifications.removeObserver(this);
    if (m_controller)
        m_controller->window()->setOnHidden({});
    m_controller.reset();
}

TRTeamExportRows TRTeamExport::rows(ItemMaker item, Unsent unsent)
{
    TRTeamExportRows rows;
    // The default destination first: the menus stack their rows upwards, the teams above it.
    const auto toDefault = [this, item](const std::shared_ptr<TRZemlaAccount>& account) {
        if (!item)
            return;
        item([this, account, guard = QPointer<TRTeamExport>(this)](const std::shared_ptr<TRUploadObject>& made) {
            if (guard && made)
                sendToDefault(made, account);
        });
    };
    if (const auto row = m_menu->defaultRow(toDefault))
        rows << TRTeamExportRow{row->title, row->icon, [choose = row->choose](const QPoint&) { choose(); }};
    for (const auto& account : m_settings.accounts()->zemla()->getAccountsForService(QStringLiteral("slack"))) {
        const QString team = account->teamID().value_or(QString());
        rows << TRTeamExportRow{QStringLiteral("%1 (%2)").arg(account->username().value_or(QString()),
                                                              account->teamName().value_or(QString())),
                                account->teamIcon(),
                                [this, team, item, unsent](const QPoint& at) { open(team, item, at, unsent); }};
    }
    return rows;
}

TRZemlaExportWindow& TRTeamExport::exportWindow()
{
    if (!m_controller) {
        m_controller = std::make_unique<TRZemlaExportController>(
            [this] { return m_settings.accounts()->zemla()->getAccountsForService(QStringLiteral("slack")); },
            &m_notifications);
        TRZemlaExportWindow* window = m_controller->window();
        window->setOnChoose([this, window](const TRSlackChannel& channel, const std::shared_ptr<TRZemlaAccount>& account) {
            if (!account) {
                window->hide();
                return;
            }
            // Taken before the window hides: hiding gives back an item still waiting.
            std::shared_ptr<TRUploadObject> item = std::exchange(m_item, nullptr);
            m_unsent = {};
            if (!item && m_itemPending)
                m_choice = Choice{std::make_shared<TRSlackChannel>(channel), account};
            window->hide();
            if (item)
                send(item, channel, account);
        });
        window->setOnHidden([this] { windowHidden(); });
        window->setOnManageAccounts([this] { showAccounts(); });
    }
    return *m_controller->window();
}

void TRTeamExport::showAccounts()
{
    if (!m_accounts)
        m_accounts = std::make_unique<TRZemlaAccountsWindow>(TRZemlaServiceView::Environment{
            m_settings, &m_notifications,
            [this](std::function<void()> done) { m_sharing.startSlackSignIn(std::move(done)); },
            [this](const QString& title, const QString& text) { m_sharing.showMessage(title, text); }});
    m_accounts->showAccounts();
}

TRZemlaAccountsWindow* TRTeamExport::accountsWindow() const
{
    return m_accounts.get();
}

void TRTeamExport::takeKeptTeams()
{
    if (const auto kept = m_sharing.environment().channels ? m_sharing.environment().channels->keptTeams() : std::nullopt)
        m_menu->setTeams(*kept);
}

void TRTeamExport::listChannels()
{
    auto lister = std::make_shared<TRSlackChannelLister>(m_sharing.environment());
    lister->setSuccess([this, guard = QPointer<TRTeamExport>(this)](const QList<TRSlackTeam>& teams, bool) {
        if (!guard)
            return;
        m_menu->setTeams(teams);
        if (m_controller)
            m_controller->setTeam(teams);
    });
    m_listing = lister;
    m_sharing.server().queueHandler(lister);
}

void TRTeamExport::open(const QString& teamId, const ItemMaker& item, const QPoint& at, Unsent unsent)
{
    if (!item)
        return;
    giveBack();
    m_choice.reset();
    m_itemPending = true;
    m_awaitingChoice = true;
    const std::uint64_t generation = ++m_generation;
    item([this, generation, unsent, guard = QPointer<TRTeamExport>(this)](const std::shared_ptr<TRUploadObject>& made) {
        if (guard)
            itemReady(generation, made, unsent);
    });
    // An item that could not be made: its maker told the user; nothing opens.
    if (!m_itemPending && !m_item)
        return;
    exportWindow();
    m_controller->setTeamId(teamId);
    m_controller->showForWindow(nullptr, at);
    // The kept listing answers at once while it is fresh; otherwise the service is asked.
    listChannels();
}

void TRTeamExport::itemReady(std::uint64_t generation, const std::shared_ptr<TRUploadObject>& item,
                             const Unsent& unsent)
{
    if (generation != m_generation) {
        // Made for an earlier opening: it goes nowhere.
        if (item && unsent)
            unsent(item);
        return;
    }
    m_itemPending = false;
    if (m_choice && item) {
        send(item, *m_choice->channel, m_choice->account);
        m_choice.reset();
        return;
    }
    m_choice.reset();
    if (item && !m_awaitingChoice) {
        // The window closed before the item was ready.
        if (unsent)
            unsent(item);
        return;
    }
    m_item = item;
    m_unsent = unsent;
}

void TRTeamExport::windowHidden()
{
    m_awaitingChoice = false;
    giveBack();
}

void TRTeamExport::giveBack()
{
    const std::shared_ptr<TRUploadObject> item = std::exchange(m_item, nullptr);
    const Unsent unsent = std::exchange(m_unsent, {});
    if (item && unsent)
        unsent(item);
}

void TRTeamExport::send(const std::shared_ptr<TRUploadObject>& object, const TRSlackChannel& channel,
                        const std::shared_ptr<TRZemlaAccount>& account)
{
    auto item = std::make_shared<TRZemlaUploadItem>();
    item->data = object->data();
    item->previewData = object->previewData().value_or(QByteArray());
    item->filepath = object->filepath();
    item->filename = object->filename();
    item->title = object->title();
    item->extension = object->extension();
    item->mime = object->mime();
    item->comments = object->comments();
    item->isImage = object->isImage();
    item->originalId = object->originalId();
    item->resnapOwnerID = object->resnapOwnerID();
    item->toCloud = object->toCloud();
    item->dontShowOpenInSlack = object->dontShowOpenInSlack();
    item->source = object->source();
    // A small file goes up in one request, which carries its content (and uses it as the preview
    // when there is none): it is read now rather than streamed.
    if (!item->data && !item->filepath.isEmpty()) {
        QFile file(item->filepath);
        if (file.size() < qint64(TRZemlaUploadBase::sizeLimitForSimpleZemla) && file.open(QIODevice::ReadOnly))
            item->data = file.readAll();
    }
    // The after-upload step (clipboard, browser, notification) comes with the upload.
    object->setService(23);
    TRZemlaUploader::uploadObject(m_sharing.server(), m_sharing.environment(), item, channel, account);
    object->tags() = item->tags;
}

TRZemlaExportWindow* TRTeamExport::window() const
{
    return m_controller ? m_controller->window() : nullptr;
}

QList<TRDropAreaView::TeamChannel> TRTeamExport::dropChannels()
{
    const auto accounts = m_settings.accounts()->zemla()->getAccountsForService(QStringLiteral("slack"));
    if (accounts.empty())
        return {};
    std::shared_ptr<TRZemlaAccount> fave = accounts.front();
    for (const auto& account : accounts)
        if (account->isFave().value_or(QString()) == QLatin1String("YES")) {
            fave = account;
            break;
        }
    const auto kept = m_sharing.environment().channels ? m_sharing.environment().channels->keptTeams() : std::nullopt;
    if (!kept) {
        // Listed now, shown the next time the zone opens.
        if (!m_listing.lock())
            listChannels();
        return {};
    }
    QList<TRDropAreaView::TeamChannel> rows;
    for (const TRSlackTeam& team : *kept) {
        if (team.ID != fave->teamID().value_or(QString()))
            continue;
        for (const TRSlackChannel& channel : team.channels) {
            if (rows.size() == dropChannelCount)
                break;
            rows << TRDropAreaView::TeamChannel{team.ID, channel.ID, channel.name, fave->teamIcon(),
                                                fave->teamName().value_or(QString())};
        }
    }
    return rows;
}

void TRTeamExport::sendFiles(const QStringList& paths, const QString& teamId, const QString& channelId)
{
    takeKeptTeams();
    const std::optional<TRSlackChannel> channel = m_menu->findChannelByID(channelId);
    const std::shared_ptr<TRZemlaAccount> account = channel ? m_menu->findAccountByChannel(*channel) : nullptr;
    if (!account || !channel || account->teamID().value_or(QString()) != teamId)
        return;
    for (const QString& path : paths) {
        const auto object = TRUploadObject::initWithFilepath(path, TRUploadObject::Environment::shared());
        if (!object) {
            m_sharing.showError(QStringLiteral("Tavrilen"),
                                (TRStrings::getSystemLanguage() == 1 ? QStringLiteral("Файл %1 не удалось прочитать.")
                                                                     : QStringLiteral("%1 could not be read."))
                                    .arg(path));
            continue;
        }
        send(object, *channel, account);
    }
}

void TRTeamExport::sendToDefault(const std::shared_ptr<TRUploadObject>& object,
                                 const std::shared_ptr<TRZemlaAccount>& account)
{
    // The team's cloud, addressed as the user's own conversation; nothing to open in Slack.
    TRSlackChannel channel;
    channel.ID = account->UserSlackIDForSharingUrl().value_or(QString());
    channel.name = account->username().value_or(QString());
    object->setToYourself(true);
    object->setToCloud(true);
    object->setDontShowOpenInSlack(true);
    send(object, channel, account);
}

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
#include "teamsharing/ui/TRZemlaExportWindow.h"
#include "upload/TRUploadObject.h"

#include <QFile>

TRTeamExport::TRTeamExport(TRTeamSharing& sharing, TRSettingsManager& settings, TRNotificationCenter& notifications)
    : m_sharing(sharing)
    , m_settings(settings)
    , m_notifications(notifications)
{
    m_notifications.addObserver(TRSlackAuthHandler::authNotification, this,
                                [this](const QString&, const QObject*, const QVariantMap& info) {
                                    if (m_window)
                                        m_window->accountsChanged();
                                    // A new team's channels are listed at once: the menus and the
                                    // drop zone then show them without waiting.
                                    if (info.value(QStringLiteral("isActionSignIn")).toBool() && !m_listing.lock())
                                        listChannels();
                                });
}

TRTeamExport::~TRTeamExport()
{
    m_notifications.removeObserver(this);
    if (m_window)
        m_window->setOnHidden({});
    delete m_window;
}

TRTeamExportRows TRTeamExport::rows(ItemMaker item, Unsent unsent)
{
    TRTeamExportRows rows;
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
    if (!m_window) {
        m_window = new TRZemlaExportWindow(
            [this] { return m_settings.accounts()->zemla()->getAccountsForService(QStringLiteral("slack")); });
        m_window->setOnChoose([this](const TRSlackChannel& channel, const std::shared_ptr<TRZemlaAccount>& account) {
            if (!account) {
                m_window->hide();
                return;
            }
            // Taken before the window hides: hiding gives back an item still waiting.
            std::shared_ptr<TRUploadObject> item = std::exchange(m_item, nullptr);
            m_unsent = {};
            if (!item && m_itemPending)
                m_choice = Choice{std::make_shared<TRSlackChannel>(channel), account};
            m_window->hide();
            if (item)
                send(item, channel, account);
        });
        m_window->setOnHidden([this] { windowHidden(); });
    }
    return *m_window;
}

void TRTeamExport::listChannels()
{
    auto lister = std::make_shared<TRSlackChannelLister>(m_sharing.environment());
    lister->setSuccess([window = QPointer<TRZemlaExportWindow>(m_window)](const QList<TRSlackTeam>& teams, bool) {
        if (window)
            window->setTeams(teams);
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
    TRZemlaExportWindow& window = exportWindow();
    window.selectTeam(teamId);
    window.showBelow(at);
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
    return m_window;
}

std::shared_ptr<TRZemlaAccount> TRTeamExport::accountForTeam(const QString& teamId) const
{
    for (const auto& account : m_settings.accounts()->zemla()->getAccountsForService(QStringLiteral("slack")))
        if (account->teamID().value_or(QString()) == teamId)
            return account;
    return nullptr;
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
            rows << TRDropAreaView::TeamChannel{team.ID, channel.ID, channel.name, fave->teamIcon()};
        }
    }
    return rows;
}

void TRTeamExport::sendFiles(const QStringList& paths, const QString& teamId, const QString& channelId)
{
    const std::shared_ptr<TRZemlaAccount> account = accountForTeam(teamId);
    const auto kept = m_sharing.environment().channels ? m_sharing.environment().channels->keptTeams() : std::nullopt;
    std::optional<TRSlackChannel> channel;
    for (const TRSlackTeam& team : kept.value_or(QList<TRSlackTeam>()))
        for (const TRSlackChannel& held : team.channels)
            if (team.ID == teamId && held.ID == channelId)
                channel = held;
    if (!account || !channel)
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

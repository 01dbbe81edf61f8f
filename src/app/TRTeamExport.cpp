#include "app/TRTeamExport.h"

#include "app/TRTeamSharing.h"
#include "foundation/TRNotificationCenter.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRZemlaServiceItem.h"
#include "teamsharing/TRSlackChannelLister.h"
#include "teamsharing/TRZemlaUploadItem.h"
#include "teamsharing/TRZemlaUploader.h"
#include "teamsharing/ui/TRZemlaExportWindow.h"
#include "teamsharing/TRSlackChannel.h"
#include "upload/TRUploadObject.h"

namespace {
const QString teamExportAuthNotification = QStringLiteral("TRAuthNotification");
} // namespace

TRTeamExport::TRTeamExport(TRTeamSharing& sharing, TRSettingsManager& settings, TRNotificationCenter& notifications)
    : m_sharing(sharing)
    , m_settings(settings)
    , m_notifications(notifications)
{
    m_notifications.addObserver(teamExportAuthNotification, this, [this](const QString&, const QObject*, const QVariantMap&) {
        if (m_window)
            m_window->accountsChanged();
    });
}

TRTeamExport::~TRTeamExport()
{
    m_notifications.removeObserver(this);
    delete m_window;
}

TRTeamExportRows TRTeamExport::rows(ItemMaker item)
{
    TRTeamExportRows rows;
    for (const auto& account : m_settings.accounts()->zemla()->getAccountsForService(QStringLiteral("slack"))) {
        const QString team = account->teamID().value_or(QString());
        rows << TRTeamExportRow{QStringLiteral("%1 (%2)").arg(account->username().value_or(QString()),
                                                             account->teamName().value_or(QString())),
                                account->teamIcon(), [this, team, item](const QPoint& at) { open(team, item, at); }};
    }
    return rows;
}

TRZemlaExportWindow& TRTeamExport::exportWindow()
{
    if (!m_window) {
        m_window = new TRZemlaExportWindow(
            [this] { return m_settings.accounts()->zemla()->getAccountsForService(QStringLiteral("slack")); });
        m_window->setOnChoose([this](const TRSlackChannel& channel, const std::shared_ptr<TRZemlaAccount>& account) {
            m_window->hide();
            if (!account)
                return;
            if (m_item) {
                send(m_item, channel, account);
                m_item.reset();
            } else if (m_itemPending) {
                m_choice = Choice{std::make_shared<TRSlackChannel>(channel), account};
            }
        });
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
    m_sharing.server().queueHandler(lister);
}

void TRTeamExport::open(const QString& teamId, const ItemMaker& item, const QPoint& at)
{
    if (!item)
        return;
    m_item.reset();
    m_choice.reset();
    m_itemPending = true;
    const std::uint64_t generation = ++m_generation;
    item([this, generation, guard = QPointer<TRTeamExport>(this)](const std::shared_ptr<TRUploadObject>& made) {
        if (guard)
            itemReady(generation, made);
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

void TRTeamExport::itemReady(std::uint64_t generation, const std::shared_ptr<TRUploadObject>& item)
{
    if (generation != m_generation)
        return;
    m_itemPending = false;
    m_item = item;
    if (m_choice && m_item) {
        send(m_item, *m_choice->channel, m_choice->account);
        m_item.reset();
    }
    m_choice.reset();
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
    TRZemlaUploader::uploadObject(m_sharing.server(), m_sharing.environment(), item, channel, account,
                                  [](const QString&, const QString&, const QString&, const QString&) {});
}

TRZemlaExportWindow* TRTeamExport::window() const
{
    return m_window;
}

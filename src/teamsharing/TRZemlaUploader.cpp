#include "teamsharing/TRZemlaUploader.h"

#include "foundation/TREndpoints.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRZemlaAccount.h"
#include "teamsharing/TRSlackChannelCache.h"
#include "teamsharing/TRUploadZemlaMultipart.h"
#include "teamsharing/TRZemlaAfterUpload.h"
#include "teamsharing/TRZemlaServer.h"
#include "teamsharing/TRZemlaSimpleUpload.h"

namespace TRZemlaUploader {

namespace {
// The team's name as the last listing gives it, else as the account holds it.
std::optional<QString> teamNameOf(const TRZemlaEnvironment& environment, const TRZemlaAccount& account)
{
    const QString teamId = account.teamID().value_or(QString());
    if (environment.channels)
        if (const auto kept = environment.channels->keptTeams())
            for (const TRSlackTeam& team : *kept)
                if (team.ID == teamId && !team.name.isEmpty())
                    return team.name;
    return account.teamName();
}
} // namespace

QStringList generateTags(const TRZemlaUploadItem& item, const QJsonObject& device,
                         const std::optional<TRSlackChannel>& channel, const std::optional<QString>& teamName)
{
    QStringList tags;
    const auto add = [&tags](const QString& tag) {
        if (!tag.isEmpty())
            tags << tag;
    };
    add(item.source);
    add(item.title);
    const QString version = device.value(QStringLiteral("app_version")).toString();
    if (!version.isEmpty())
        tags << QStringLiteral("Zemla %1").arg(version);
    add(device.value(QStringLiteral("os")).toString());
    add(device.value(QStringLiteral("hardware")).toObject().value(QStringLiteral("name")).toString());
    if (channel) {
        switch (channel->type) {
        case TRSlackChannel::Direct:
            tags << QStringLiteral("Private Message");
            add(channel->name.isEmpty() ? channel->userName : channel->name);
            break;
        case TRSlackChannel::Group:
            tags << QStringLiteral("Private channel");
            add(channel->name);
            break;
        default:
            tags << QStringLiteral("Public channel");
            add(channel->name);
            break;
        }
    }
    if (teamName)
        add(*teamName);
    return tags;
}

std::shared_ptr<TRZemlaUploadBase> uploadObject(TRZemlaServer& server, const TRZemlaEnvironment& environment,
                                                const std::shared_ptr<TRZemlaUploadItem>& item,
                                                const std::optional<TRSlackChannel>& channel,
                                                const std::shared_ptr<TRZemlaAccount>& account,
                                                TRZemlaUploadBase::Success success)
{
    std::shared_ptr<TRZemlaUploadBase> upload;
    const bool simple = item->size() < TRZemlaUploadBase::sizeLimitForSimpleZemla;
    if (simple)
        upload = std::make_shared<TRZemlaSimpleUpload>(environment);
    else
        upload = std::make_shared<TRUploadZemlaMultipart>(environment);
    if (account)
        item->tags
            = generateTags(*item, environment.settings->deviceObject(), channel, teamNameOf(environment, *account));
    upload->setToCloud(item->toCloud);
    upload->setIsPublic(item->isPublicUpload);
    upload->setObject(item);
    upload->setSender(account);
    upload->setSlackChannel(channel);
    if (environment.notifications)
        environment.notifications->post(newDestination);

    // What the step needs of the account is read now: the account may be signed out meanwhile.
    TRZemlaAfterUpload::Facts facts;
    facts.variant = simple ? TRZemlaAfterUpload::Simple : TRZemlaAfterUpload::Multipart;
    facts.channel = channel;
    facts.teamName = account ? account->teamName().value_or(QString()) : QString();
    facts.realName = account ? account->realName().value_or(QString()) : QString();
    facts.toCloud = item->toCloud;
    facts.dontShowOpenInSlack = item->dontShowOpenInSlack;
    const TRZemlaEnvironment* env = &environment;
    upload->setSuccess([env, facts, success = std::move(success)](const QString& fileId, const QString& teamId,
                                                                  const QString& channelId,
                                                                  const QString& slackLink) mutable {
        facts.pageLink = env->endpoints->url(TREndpoints::zemlaSite, QStringLiteral("/file/%1").arg(fileId));
        facts.slackLink = slackLink;
        const TRZemlaAfterUpload::Settings settings{
            env->settings->afterUploadCopyLink(), env->settings->afterUploadOpenBrowser(),
            env->settings->afterUploadOpenInSlack(), TRStrings::getSystemLanguage() == 1};
        TRZemlaAfterUpload::run(TRZemlaAfterUpload::plan(facts, settings), *env->outlets);
        if (success)
            success(fileId, teamId, channelId, slackLink);
    });
    server.queueHandler(upload);
    return upload;
}

} // namespace TRZemlaUploader

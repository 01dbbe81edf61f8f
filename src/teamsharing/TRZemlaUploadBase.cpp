#include "teamsharing/TRZemlaUploadBase.h"

#include "foundation/TRAnalytics.h"
#include "foundation/TREndpoints.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRZemlaAccount.h"

TRZemlaUploadBase::TRZemlaUploadBase(const TRZemlaEnvironment& environment)
    : TRZemlaHandler(environment)
{
}

std::optional<QString> TRZemlaUploadBase::usableToken() const
{
    const auto account = sender();
    if (!account || account->isNull() || account->needsSignIn())
        return std::nullopt;
    const auto token = account->accessToken();
    if (!token || token->isEmpty())
        return std::nullopt;
    return token;
}

std::optional<QString> TRZemlaUploadBase::destinations() const
{
    if (!m_channel)
        return std::nullopt;
    QString id = m_channel->ID;
    if (m_toCloud) {
        const auto account = sender();
        id = account ? account->teamID().value_or(QString()) : QString();
    }
    return QStringLiteral("{\"slack\":[\"%1\"]}").arg(id);
}

QString TRZemlaUploadBase::titleField() const
{
    return QStringLiteral("%1.%2").arg(m_object->title, m_object->extension);
}

QString TRZemlaUploadBase::objectWord() const
{
    return m_object && m_object->isImage ? QStringLiteral("image") : QStringLiteral("file");
}

bool TRZemlaUploadBase::succeeded(const QString& fileId, const QString& slackLink, bool directAllowed)
{
    if (!m_success)
        return false;
    const auto account = sender();
    const QString teamId = account ? account->teamID().value_or(QString()) : QString();
    const QString channelId = m_channel ? m_channel->ID : QString();
    m_success(fileId, teamId, channelId, slackLink);
    if (env().analytics && m_object) {
        const bool direct = directAllowed && env().settings->afterUploadCopyLink() == 2 && m_object->isImage;
        env().analytics->uploadTavrilenComplexDirect(direct, m_object->extension);
    }
    TRZemlaUploadRecord record;
    record.fileId = fileId;
    record.teamId = teamId;
    record.channelId = channelId;
    record.slackLink = slackLink;
    record.pageLink = env().endpoints->url(TREndpoints::zemlaSite, QStringLiteral("/file/%1").arg(fileId));
    if (m_object) {
        record.title = m_object->title;
        record.mime = m_object->mime;
        record.filePath = m_object->filepath;
        record.isImage = m_object->isImage;
    }
    env().outlets->uploadFinished(record);
    return true;
}

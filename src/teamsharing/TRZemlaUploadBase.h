#pragma once

#include "teamsharing/TRSlackChannel.h"
#include "teamsharing/TRZemlaHandler.h"
#include "teamsharing/TRZemlaOutlets.h"
#include "teamsharing/TRZemlaUploadItem.h"

#include <functional>
#include <memory>
#include <optional>

class TRSlackAccount;
class TRZemlaAccount;

// What the simple and the multipart upload to a channel share: the item, the destination, the
// sending account, the success block and the success path (history, clipboard, viewer).
class TRZemlaUploadBase : public TRZemlaHandler {
public:
    // File id, team id, channel id, the Slack link (empty when the service gave none).
    using Success = std::function<void(const QString& fileId, const QString& teamId, const QString& channelId,
                                       const QString& slackLink)>;
    // Items smaller than this go up in one request.
    static constexpr std::uint64_t sizeLimitForSimpleZemla = 10485760;

    explicit TRZemlaUploadBase(const TRZemlaEnvironment& environment);

    void setObject(std::shared_ptr<TRZemlaUploadItem> item) { m_object = std::move(item); }
    std::shared_ptr<TRZemlaUploadItem> object() const { return m_object; }
    void setSlackChannel(std::optional<TRSlackChannel> channel) { m_channel = std::move(channel); }
    void setSender(const std::shared_ptr<TRZemlaAccount>& account) { m_sender = account; }
    void setSuccess(Success success) { m_success = std::move(success); }
    void setToCloud(bool toCloud) { m_toCloud = toCloud; }
    void setIsPublic(bool isPublic) { m_isPublic = isPublic; }
    void deallocImage() override { m_object.reset(); }

protected:
    // The sender's token, or none when the account cannot be used now.
    std::optional<QString> usableToken() const;
    std::shared_ptr<TRZemlaAccount> sender() const { return m_sender.lock(); }
    // {"slack":["<id>"]}: the team's id for its cloud, else the channel's.
    std::optional<QString> destinations() const;
    QString titleField() const;
    // Records the upload and calls the success block; false without a success block.
    // directAllowed: the usage event may name a direct link (the one-request upload).
    bool succeeded(const QString& fileId, const QString& slackLink, bool directAllowed);
    QString objectWord() const;

    std::shared_ptr<TRZemlaUploadItem> m_object;
    std::optional<TRSlackChannel> m_channel;
    std::weak_ptr<TRZemlaAccount> m_sender;
    Success m_success;
    bool m_toCloud = false;
    bool m_isPublic = false;
};

#include "teamsharing/TRZemlaSimpleUpload.h"

#include "foundation/TRLogManager.h"
#include "settings/accounts/TRZemlaAccount.h"
#include "teamsharing/TRZemlaErrors.h"
#include "teamsharing/TRZemlaServerManager.h"

TRZemlaSimpleUpload::~TRZemlaSimpleUpload() = default;

TRZemlaCall TRZemlaSimpleUpload::call(const QString& token) const
{
    const TRZemlaUploadItem& item = *m_object;
    TRZemlaCall call;
    call.url = serviceURL(QStringLiteral("/file/upload"));
    call.forceMultipart = true;
    if (item.data) {
        call.field(QStringLiteral("size"), QString::number(item.data->size()));
        const QByteArray preview = item.previewData.isEmpty() ? *item.data : item.previewData;
        call.parts.append({QStringLiteral("preview"), preview, QStringLiteral("application/octet-stream"),
                           QStringLiteral("image.png")});
        call.parts.append({QStringLiteral("file"), *item.data, item.mime, item.filename});
    } else {
        call.field(QStringLiteral("size"), QString());
        call.file = TRZemlaCall::FilePart{QStringLiteral("file"), item.filepath, item.mime, item.filename};
    }
    if (!item.comments.isEmpty())
        call.field(QStringLiteral("comment"), item.comments);
    if (m_isPublic)
        call.field(QStringLiteral("is_public"), QStringLiteral("true"));
    call.field(QStringLiteral("show_links"), item.attachLinks ? QStringLiteral("true") : QStringLiteral("false"));
    call.field(QStringLiteral("title"), titleField());
    call.field(QStringLiteral("mimetype"), item.mime);
    if (const auto destination = destinations())
        call.field(QStringLiteral("destinations"), *destination);
    if (!item.originalId.isEmpty())
        call.field(QStringLiteral("resnapId"), item.originalId);
    const auto account = sender();
    call.field(QStringLiteral("service"), account ? account->key() : QString());
    call.field(QStringLiteral("token"), token);
    return call;
}

void TRZemlaSimpleUpload::start()
{
    TRZemlaHandler::start();
    m_progress = 0.0;
    const auto token = usableToken();
    if (!token || !m_object) {
        TRZemlaHandler::pause();
        if (manager())
            manager()->handlerNotAuthorized(*this);
        return;
    }
    m_request = env().transport->post(
        call(*token), [this](const QByteArray& body) { replied(body); },
        [this](bool sending, double percent) { progressed(sending, percent); },
        [this](const TRZemlaTransport::Error& error) {
            reportConnectionFailure(error);
            stop();
        });
}

void TRZemlaSimpleUpload::progressed(bool sending, double percent)
{
    const double fraction = sending ? percent / 100.0 : 1.0;
    if (fraction == m_progress)
        return;
    m_progress = fraction;
    postProgressNumber(fraction);
    notifyProgress();
}

void TRZemlaSimpleUpload::replied(const QByteArray& body)
{
    const auto reply = parseReply(body);
    if (!reply) {
        env().log->addError(QStringLiteral("TRJSONSerialization"), QStringLiteral("The service's answer is not JSON"),
                            std::nullopt, TR_LOG_ORIGIN);
        stop();
        return;
    }
    const QJsonObject object = reply->toObject();
    if (isSuccess(*reply)) {
        succeeded(object.value(QStringLiteral("file_id")).toVariant().toString(),
                  object.value(QStringLiteral("open_in_slack_link")).toString(), true);
        stop();
        return;
    }
    env().log->addError(QStringLiteral("Zemla Simple Upload"),
                        TRZemlaErrors::withoutTokens(
                            env(), QStringLiteral("%1: %2").arg(object.value(QStringLiteral("code")).toVariant().toString(),
                                                                object.value(QStringLiteral("reason")).toVariant().toString())),
                        std::nullopt, TR_LOG_ORIGIN);
    TRZemlaErrors::writeError(env(), object, false);
    stop();
}

void TRZemlaSimpleUpload::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_request.reset();
    TRZemlaHandler::stop();
}

TRZemlaProgress TRZemlaSimpleUpload::currentProgress() const
{
    if (!showsProgress())
        return TRZemlaProgress::noProgress();
    if (!isActive())
        return TRZemlaProgress::noProgress();
    if (m_progress > 0 && m_progress < 1)
        return TRZemlaProgress::single(m_progress, QStringLiteral("Uploading"), objectWord());
    return TRZemlaProgress::indeterminate(QStringLiteral("Waiting"), QStringLiteral("response"));
}

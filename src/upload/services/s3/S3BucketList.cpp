#include "upload/services/s3/S3BucketList.h"

#include "foundation/TRCryptoModule.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRScheduler.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/services/s3/S3SignatureTools.h"
#include "upload/services/s3/TRS3ErrorReply.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QXmlStreamReader>

S3BucketList::S3BucketList(const TRUploadEnvironment& environment, Success success, Failure error)
    : m_environment(environment)
    , m_success(std::move(success))
    , m_error(std::move(error))
{
}

S3BucketList::~S3BucketList()
{
    dropReply();
}

void S3BucketList::start()
{
    TRServerHandler::start();
    dropReply();
    const auto account = m_environment.settings->accounts()->s3();
    QUrl url = m_environment.endpoints->url(TREndpoints::amazonS3);
    url.setPath(QStringLiteral("/"));
    const QDateTime moment = m_environment.scheduler->now();
    const S3SignatureTools::Headers headers{{QStringLiteral("x-amz-date"), S3SignatureTools::dateTime(moment)}};
    const std::optional<QString> authorization = S3SignatureTools::authV2HeaderWithAccessKey(
        account->accessKey().value_or(QString()), account->secretKey().value_or(QString()), QStringLiteral("GET"), {},
        headers, QStringLiteral("/"));
    // Unsigned, the request would only be refused, and read as wrong keys: it does not go out.
    if (!authorization) {
        const QString reason = TRCryptoModule::failure();
        m_environment.log->addError(QStringLiteral("S3 bucket list"), reason, std::nullopt, TR_LOG_ORIGIN);
        m_error(*this, std::nullopt, TRError{TRCryptoModule::errorDomain, -1, reason, {}});
        TRServerHandler::stop();
        return;
    }
    QNetworkRequest request(url);
    request.setRawHeader("x-amz-date", headers.value(QStringLiteral("x-amz-date")).toUtf8());
    request.setRawHeader("Authorization", authorization->toUtf8());
    request.setTransferTimeout(int(m_environment.requestTimeout.count()));
    m_reply = m_environment.network->get(request);
    connect(m_reply, &QNetworkReply::finished, this, [this] { replied(m_reply); });
}

std::optional<QList<QVariantMap>> S3BucketList::parseBuckets(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    QList<QVariantMap> buckets;
    std::optional<QVariantMap> bucket;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const auto name = reader.name();
            if (name == QLatin1String("Bucket")) {
                bucket = QVariantMap();
            } else if (bucket && (name == QLatin1String("Name") || name == QLatin1String("CreationDate"))) {
                const QString key = name.toString();
                const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                bucket->insert(key, text);
            }
        } else if (reader.isEndElement() && reader.name() == QLatin1String("Bucket") && bucket) {
            buckets << *bucket;
            bucket.reset();
        }
    }
    if (reader.hasError() || xml.trimmed().isEmpty())
        return std::nullopt;
    return buckets;
}

void S3BucketList::replied(QNetworkReply* reply)
{
    if (!reply)
        return;
    m_reply = nullptr;
    reply->deleteLater();
    const QByteArray data = reply->readAll();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        m_environment.log->addError(QStringLiteral("S3 bucket list"), reply->errorString(), std::nullopt,
                                    TR_LOG_ORIGIN);
        m_error(*this, data, TRError{QStringLiteral("QNetworkReply"), int(reply->error()), reply->errorString(), {}});
        TRServerHandler::stop();
        return;
    }
    const QString text = QString::fromUtf8(data);
    if (TRS3ErrorReply::isSignatureMismatch(text)) {
        m_environment.notifications->post(QStringLiteral("Stop loading animation"));
        m_environment.notifications->post(QStringLiteral("Remove handlers from S3 view"));
        m_error(*this, std::nullopt, std::nullopt);
        TRServerHandler::stop();
        return;
    }
    // An error document is no (empty) list of buckets.
    if (status.toInt() < 200 || status.toInt() > 299) {
        m_environment.log->addError(QStringLiteral("S3 bucket list"), text, std::nullopt, TR_LOG_ORIGIN);
        m_error(*this, data,
                TRError{QStringLiteral("S3"), status.toInt(), QStringLiteral("HTTP %1").arg(status.toInt()), {}});
        TRServerHandler::stop();
        return;
    }
    if (const auto buckets = parseBuckets(data)) {
        m_success(*this, *buckets);
    } else {
        m_error(*this, data,
                TRError{QStringLiteral("TRXMLDeserialize"),
                        176,
                        QStringLiteral("The reply is no XML"),
                        {{QStringLiteral("raw data"), text}}});
    }
    TRServerHandler::stop();
}

void S3BucketList::dropReply()
{
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

void S3BucketList::stop()
{
    dropReply();
    TRServerHandler::stop();
}

TRProgress S3BucketList::currentProgress() const
{
    if (!isActive())
        return TRProgress::instanceWithNoProgress();
    return TRProgress::instanceWithSingleIndeterminateAction(QStringLiteral("Loading"), QStringLiteral("folder list"));
}

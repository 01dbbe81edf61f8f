#include "upload/services/s3/TRUploadS3Handler.h"

#include "foundation/DataHelpers.h"
#include "foundation/StringHelpers.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRScheduler.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRLastUpload.h"
#include "upload/TRURLHandler.h"
#include "upload/TRUploadConnectionDelegate.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"
#include "upload/TRUploadObject.h"
#include "upload/TRVideoUploadLink.h"
#include "upload/services/TRServerUploadFinish.h"
#include "upload/services/s3/S3SignatureTools.h"
#include "upload/services/s3/TRS3Addressing.h"
#include "upload/services/s3/TRS3ErrorReply.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThreadPool>

namespace {
const QString trUpdateS3 = QStringLiteral("update s3");
const QString trS3Upload = QStringLiteral("S3 Upload");
} // namespace

TRUploadS3Handler::TRUploadS3Handler(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                                     TRURLHandler& links)
    : TRUploadConnectionHandler(std::move(object))
    , m_environment(environment)
    , m_links(links)
{
}

TRUploadS3Handler::~TRUploadS3Handler()
{
    dropReply();
}

bool TRUploadS3Handler::russian() const
{
    return TRStrings::getSystemLanguage() == 1;
}

void TRUploadS3Handler::showText(const QString& text)
{
    if (TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr)
        notices->showTextMessage(text);
}

void TRUploadS3Handler::start()
{
    TRUploadConnectionHandler::start();
    const auto object = uploadObj();
    if (!object)
        return;
    m_environment.log->addActivity(QStringLiteral("S3 upload"), TR_LOG_ORIGIN);
    const auto account = m_environment.settings->accounts()->s3();
    if (account->bucket().value_or(QString()).isEmpty() || account->accessKey().value_or(QString()).isEmpty()
        || account->secretKey().value_or(QString()).isEmpty()) {
        showText(russian()
                     ? QStringLiteral("S3 bucket пуст, или неверно указаны S3 Ключи\nКликните, чтобы открыть настройки")
                     : QStringLiteral("S3 bucket is empty, or wrong S3 Keys\nClick to set up preferences"));
        if (TRUploadConnectionDelegate* listener = delegate())
            listener->uploadFailed();
        stop();
        return;
    }
    m_name = TRString::filenameTranslit(object->filename());
    m_curProgress = 0.0;
    if (m_payloadHash) {
        send();
    } else if (object->data()) {
        hashed(TRData::hex(TRData::sha256(*object->data())));
    } else {
        // A large file is hashed off the main thread.
        QPointer<TRUploadS3Handler> self(this);
        const QString path = object->filepath();
        QThreadPool::globalInstance()->start([self, path] {
            const auto digest = TRData::sha256FromFile(path);
            const std::optional<QString> hash = digest ? std::optional<QString>(TRData::hex(*digest)) : std::nullopt;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, hash] {
                    if (self)
                        self->hashed(hash);
                },
                Qt::QueuedConnection);
        });
    }
}

void TRUploadS3Handler::hashed(const std::optional<QString>& hash)
{
    if (!isActive())
        return;
    if (!hash) {
        m_environment.log->addError(trS3Upload, QStringLiteral("The file cannot be read"), std::nullopt, TR_LOG_ORIGIN);
        showText(TRStrings::text(QStringLiteral("TRNotification"), QStringLiteral("Upload Failed")));
        TRUploadConnectionHandler::stop();
        return;
    }
    m_payloadHash = hash;
    send();
}

void TRUploadS3Handler::send()
{
    const auto object = uploadObj();
    const auto account = m_environment.settings->accounts()->s3();
    const QDateTime moment = m_environment.scheduler->now();
    const bool v4 = account->signatureVersion() == TRS3Account::SignatureV4;
    const TRS3Addressing::Target target
        = TRS3Addressing::target({account->bucket().value_or(QString()), account->dir().value_or(QString()),
                                  account->useSSL(), v4, account->bucketRegion()},
                                 m_environment.endpoints->url(TREndpoints::amazonS3), m_name);
    m_triedRegions.insert(target.signingRegion);
    if (const auto region = account->bucketRegion(); region && !region->isEmpty())
        m_triedRegions.insert(*region);
    m_urlString = target.url.toString(QUrl::FullyEncoded);

    S3SignatureTools::Headers headers{{QStringLiteral("Content-Type"), object->mime()},
                                      {QStringLiteral("x-amz-date"), S3SignatureTools::dateTime(moment)},
                                      {QStringLiteral("x-amz-acl"), QStringLiteral("public-read")},
                                      {QStringLiteral("Host"), target.host},
                                      {QStringLiteral("x-amz-content-sha256"), *m_payloadHash}};
    const QString accessKey = account->accessKey().value_or(QString());
    const QString secret = account->secretKey().value_or(QString());
    const QString authorization
        = v4 ? S3SignatureTools::authV4HeaderWithAccessKey(accessKey, secret, target.signingRegion,
                                                           QStringLiteral("PUT"), {}, headers, target.path, moment,
                                                           *m_payloadHash)
                   .value_or(QString())
             : S3SignatureTools::authV2HeaderWithAccessKey(accessKey, secret, QStringLiteral("PUT"), {}, headers,
                                                           target.resourceV2);

    QNetworkRequest request(target.url);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        if (it.key() != QLatin1String("Host"))
            request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    }
    request.setRawHeader("Authorization", authorization.toUtf8());
    request.setTransferTimeout(int(m_environment.requestTimeout.count()));
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (object->data()) {
        m_reply = m_environment.network->put(request, *object->data());
    } else {
        auto body = std::make_unique<QFile>(object->filepath());
        if (!body->open(QIODevice::ReadOnly)) {
            hashed(std::nullopt);
            return;
        }
        request.setHeader(QNetworkRequest::ContentLengthHeader, body->size());
        m_reply = m_environment.network->put(request, body.get());
        body.release()->setParent(m_reply);
    }
    connect(m_reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        if (total <= 0)
            return;
        m_curProgress = sent < total ? double(sent) / double(total) : 1.0;
        reportProgressChanged();
    });
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        m_curProgress = 1.0;
        reportProgressChanged();
    });
    connect(m_reply, &QNetworkReply::finished, this, [this] { replied(m_reply); });
}

void TRUploadS3Handler::replied(QNetworkReply* reply)
{
    if (!reply)
        return;
    m_reply = nullptr;
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        transportFailed(reply);
        return;
    }
    const QString text = QString::fromUtf8(reply->readAll());
    // Only a 2xx answer is a stored object, whatever its body says.
    if (status.toInt() >= 200 && status.toInt() <= 299 && reply->error() == QNetworkReply::NoError) {
        succeeded();
        return;
    }
    if (TRS3ErrorReply::isSignatureMismatch(text)) {
        failedWithText(text);
        return;
    }
    if (!corrected(text))
        failedWithText(text);
}

void TRUploadS3Handler::succeeded()
{
    m_environment.log->addActivity(QStringLiteral("S3 upload finished"), TR_LOG_ORIGIN);
    const auto object = uploadObj();
    const auto account = m_environment.settings->accounts()->s3();
    const QString base = account->baseURL().value_or(QString());
    const QString link = base.trimmed().isEmpty() ? m_urlString : TRServerUploadFinish::linkFor(base.trimmed(), m_name);
    if (TRUploadConnectionDelegate* listener = delegate())
        listener->uploadSuccessful();
    const double now = double(m_environment.scheduler->now().toMSecsSinceEpoch()) / 1000.0;
    auto record = TRLastUpload::instanceWithUploadObject(*object, now, m_environment.thumbsDir);
    record->setPreviewSource(QStringLiteral("Amazon S3"));
    m_links.handleURL(link, record, {});
    if (object->mime().contains(QLatin1String("mp4")) || object->mime().contains(QLatin1String("gif"))) {
        if (TRVideoUploadLink* viewer = m_environment.videoViewer ? m_environment.videoViewer() : nullptr)
            viewer->videoUploadFinish(object->filepath());
    }
    TRUploadConnectionHandler::stop();
}

void TRUploadS3Handler::storeRegion(const QString& region)
{
    m_environment.settings->accounts()->s3()->setBucketRegion(region);
}

bool TRUploadS3Handler::corrected(const QString& text)
{
    const auto account = m_environment.settings->accounts()->s3();
    bool retry = false;
    if (TRS3ErrorReply::demandsSignatureV4(text) && account->signatureVersion() != TRS3Account::SignatureV4) {
        account->setSignatureVersion(TRS3Account::SignatureV4);
        retry = true;
    }
    if (TRS3ErrorReply::isBucketNotValid(text)) {
        if (retry)
            m_environment.settings->flushSettings();
        return false;
    }
    const QString domain = TRS3Addressing::domainOf(m_environment.endpoints->url(TREndpoints::amazonS3));
    std::optional<QString> region = TRS3ErrorReply::expectedRegion(text);
    if (!region)
        region = TRS3ErrorReply::endpointRegion(text, domain);
    if (region) {
        // A region this upload has already been sent to cannot help.
        if (!m_triedRegions.contains(*region)) {
            storeRegion(*region);
            retry = true;
        }
    } else if (TRS3ErrorReply::mustUseSpecifiedEndpoint(text)) {
        const QStringList& table = TRS3Addressing::regionTable();
        while (m_regionWalk < table.size() && m_triedRegions.contains(table[m_regionWalk]))
            ++m_regionWalk;
        if (m_regionWalk < table.size()) {
            storeRegion(table[m_regionWalk++]);
            retry = true;
        }
    }
    if (!retry)
        return false;
    m_environment.settings->flushSettings();
    m_environment.notifications->post(trUpdateS3);
    const bool walking = region ? false : TRS3ErrorReply::mustUseSpecifiedEndpoint(text);
    if (!walking && ++m_corrections > maxCorrections)
        return false;
    m_environment.log->addActivity(QStringLiteral("S3 upload sent again after an account correction"), TR_LOG_ORIGIN);
    m_curProgress = 0.0;
    send();
    return true;
}

void TRUploadS3Handler::failedWithText(const QString& text)
{
    m_environment.log->addError(trS3Upload, text.isEmpty() ? QStringLiteral("The server refused the upload") : text,
                                std::nullopt, TR_LOG_ORIGIN);
    if (TRS3ErrorReply::isSignatureMismatch(text) || TRS3ErrorReply::isBucketNotValid(text))
        showText(russian() ? QStringLiteral("Пожалуйста, проверьте данные AWS S3.\nНажмите, чтобы открыть.")
                           : QStringLiteral("Please, check your AWS S3 credentials.\nClick here to open."));
    else if (TRS3ErrorReply::isUnknownAccessKey(text))
        showText(russian() ? QStringLiteral("Amazon S3: неправильный Secret Access Key\nПроверьте настройки Amazon S3")
                           : QStringLiteral("Amazon S3: wrong Secret Access Key\nPlease check Amazon S3 settings"));
    else
        showText(TRStrings::text(QStringLiteral("TRNotification"), QStringLiteral("Upload Failed")));
    if (TRUploadConnectionDelegate* listener = delegate())
        listener->uploadFailed();
    TRUploadConnectionHandler::stop();
}

void TRUploadS3Handler::transportFailed(QNetworkReply* reply)
{
    const QString description = reply->errorString();
    m_environment.log->addError(QStringLiteral("QNetworkReply"), description, std::nullopt, TR_LOG_ORIGIN);
    switch (reply->error()) {
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        showText(QStringLiteral("The server can be offline or your DNS settings are wrong. Contact us or your IT "
                                "department."));
        break;
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::UnknownNetworkError:
        showText(russian() ? QStringLiteral("Cбой соединения\nПроверьте настройки соединения")
                           : QStringLiteral("Connection error\nPlease check your internet connection"));
        break;
    default:
        showText(QStringLiteral("%1\n%2").arg(
            TRStrings::text(QStringLiteral("TRNotification"), QStringLiteral("Upload Failed")), description));
        break;
    }
    if (TRUploadConnectionDelegate* listener = delegate())
        listener->uploadFailed();
    TRUploadConnectionHandler::stop();
}

void TRUploadS3Handler::dropReply()
{
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

void TRUploadS3Handler::stop()
{
    dropReply();
    TRUploadConnectionHandler::stop();
}

bool TRUploadS3Handler::cancelProgress()
{
    stop();
    return true;
}

TRProgress TRUploadS3Handler::currentProgress() const
{
    if (!isActive())
        return TRProgress::instanceWithNoProgress();
    if (m_curProgress < 1.0) {
        const auto object = uploadObj();
        return TRProgress::instanceWithSingleProgress(m_curProgress, QStringLiteral("Uploading"),
                                                      object && object->isImage() ? QStringLiteral("image")
                                                                                  : QStringLiteral("file"));
    }
    return TRProgress::instanceWithSingleIndeterminateAction(QStringLiteral("Waiting"), QStringLiteral("response"));
}

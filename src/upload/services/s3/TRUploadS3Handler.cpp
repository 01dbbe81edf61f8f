#include "upload/services/s3/TRUploadS3Handler.h"

#include "foundation/DataHelpers.h"
#include "foundation/StringHelpers.h"
#include "foundation/TRAnalytics.h"
#include "foundation/TRCryptoModule.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRScheduler.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRHTTPRequest.h"
#include "upload/TRLastUpload.h"
#include "foundation/TRWorkThreads.h"
#include "upload/TRURLHandler.h"
#include "upload/TRUploadConnectionDelegate.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"
#include "upload/TRUploadObject.h"
#include "upload/TRUploadPartReader.h"
#include "upload/TRUploadPipeline.h"
#include "upload/TRVideoUploadLink.h"
#include "upload/services/TRServerUploadFinish.h"
#include "upload/services/s3/S3SignatureTools.h"
#include "upload/services/s3/TRS3Addressing.h"
#include "upload/services/s3/TRS3ErrorReply.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QSslCertificate>

#include <curl/curl.h>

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

void TRUploadS3Handler::showText(const QString& text, bool openAccounts)
{
    if (TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr) {
        if (openAccounts)
            notices->showTextMessage(text, true);
        else
            notices->showTextMessage(text);
    }
}

void TRUploadS3Handler::openEditorAgain()
{
    const auto object = uploadObj();
    if (!object)
        return;
    if (object->fromImageEditor() && m_environment.reopenEditor)
        m_environment.reopenEditor();
    else if (object->fromVideoEditor() && m_environment.reopenVideoViewer)
        m_environment.reopenVideoViewer(object->filepath());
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
                     : QStringLiteral("S3 bucket is empty, or wrong S3 Keys\nClick to set up preferences"),
                 true);
        openEditorAgain();
        if (TRUploadConnectionDelegate* listener = delegate())
            listener->uploadFailed();
        stop();
        return;
    }
    m_name = TRString::filenameTranslit(object->filename());
    m_curProgress = 0.0;
    send();
}

void TRUploadS3Handler::hash()
{
    const auto object = uploadObj();
    if (object->data()) {
        const QByteArray digest = TRData::sha256(*object->data());
        if (digest.isEmpty()) {
            cannotSign();
            return;
        }
        hashed(TRData::hex(digest));
        return;
    }
    // A large file is hashed off the main thread (which loads the cryptography module there
    // when this is the first digest).
    QPointer<TRUploadS3Handler> self(this);
    const QString path = object->filepath();
    TRWorkThreads::start([self, path] {
        const bool crypto = TRCryptoModule::functions() != nullptr;
        const auto digest = crypto ? TRData::sha256FromFile(path) : std::nullopt;
        const std::optional<QString> hash = digest ? std::optional<QString>(TRData::hex(*digest)) : std::nullopt;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, hash, crypto] {
                if (!self)
                    return;
                if (crypto)
                    self->hashed(hash);
                else
                    self->cannotSign();
            },
            Qt::QueuedConnection);
    });
}

void TRUploadS3Handler::hashed(const std::optional<QString>& hash)
{
    if (!isActive())
        return;
    if (!hash) {
        failedBeforeSending(QStringLiteral("The file cannot be read"),
                            TRStrings::text(QStringLiteral("TRNotification"), QStringLiteral("Upload Failed")));
        return;
    }
    m_payloadHash = hash;
    send();
}

void TRUploadS3Handler::cannotSign()
{
    if (!isActive())
        return;
    const QString reason = TRCryptoModule::failure();
    const QString failed = TRStrings::text(QStringLiteral("TRNotification"), QStringLiteral("Upload Failed"));
    failedBeforeSending(reason, QStringLiteral("%1\n%2").arg(failed, reason));
}

void TRUploadS3Handler::failedBeforeSending(const QString& logged, const QString& shown)
{
    m_environment.log->addError(trS3Upload, logged, std::nullopt, TR_LOG_ORIGIN);
    showText(shown);
    if (TRUploadConnectionDelegate* listener = delegate())
        listener->uploadFailed();
    TRUploadConnectionHandler::stop();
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
    // Version 4 over TLS signs the headers and leaves the body to TLS's own integrity check
    // (UNSIGNED-PAYLOAD): the body goes out at once instead of after a whole pass over the
    // file, and the server does not hash it again. Version 2, and any request over plain HTTP,
    // carry the body's SHA-256.
    const bool unsignedPayload = v4 && target.url.scheme() == QLatin1String("https");
    if (!unsignedPayload && !m_payloadHash) {
        hash();
        return;
    }
    const QString payloadHash = unsignedPayload ? QStringLiteral("UNSIGNED-PAYLOAD") : *m_payloadHash;

    S3SignatureTools::Headers headers{{QStringLiteral("Content-Type"), object->mime()},
                                      {QStringLiteral("x-amz-date"), S3SignatureTools::dateTime(moment)},
                                      {QStringLiteral("x-amz-acl"), QStringLiteral("public-read")},
                                      {QStringLiteral("Host"), target.host},
                                      {QStringLiteral("x-amz-content-sha256"), payloadHash}};
    const QString accessKey = account->accessKey().value_or(QString());
    const QString secret = account->secretKey().value_or(QString());
    const std::optional<QString> authorization
        = v4 ? S3SignatureTools::authV4HeaderWithAccessKey(accessKey, secret, target.signingRegion,
                                                           QStringLiteral("PUT"), {}, headers, target.path, moment,
                                                           payloadHash)
             : S3SignatureTools::authV2HeaderWithAccessKey(accessKey, secret, QStringLiteral("PUT"), {}, headers,
                                                           target.resourceV2);
    // Unsigned, the request would only be refused: it does not go out.
    if (!authorization) {
        cannotSign();
        return;
    }

    // The bytes that were hashed: the item's own when it has them, else its file.
    std::optional<TRUploadPart> body;
    if (const auto data = object->data()) {
        body = TRUploadPart(*data, 0, std::uint64_t(data->size()));
    } else {
        TRUploadPartReader reader(*object);
        if (const auto unreadable = reader.open()) {
            hashed(std::nullopt);
            return;
        }
        body = reader.part(0, reader.size());
    }
    TRCurlPut::Headers sent;
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        // libcurl writes Host (the same value) and Content-Length itself.
        if (it.key() != QLatin1String("Host"))
            sent.append({it.key().toUtf8(), it.value().toUtf8()});
    }
    sent.append({QByteArrayLiteral("Authorization"), authorization->toUtf8()});
    const QByteArray extra = m_environment.endpoints->extraTrustPem();
    const qint64 size = qint64(body->size());
    m_put = std::make_unique<TRCurlPut>(
        target.url, sent, *body, extra,
        m_environment.requestTimeout, nullptr,
        [this, size](qint64 written) {
            if (size <= 0)
                return;
            m_curProgress = written < size ? double(written) / double(size) : 1.0;
            reportProgressChanged();
        },
        [this](const std::optional<TRCurlPut::Response>& response, const TRError& error) { replied(response, error); },
        m_environment.network->proxy(), true);
}

void TRUploadS3Handler::replied(const std::optional<TRCurlPut::Response>& response, const TRError& error)
{
    // The PUT goes once its answer is handled: the handling may send the next one.
    std::unique_ptr<TRCurlPut> done = std::move(m_put);
    if (!response) {
        transportFailed(error);
        return;
    }
    m_curProgress = 1.0;
    reportProgressChanged();
    const QString text = QString::fromUtf8(response->body);
    // Only a 2xx answer is a stored object, whatever its body says.
    if (response->status >= 200 && response->status <= 299) {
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
    if (m_environment.analytics)
        m_environment.analytics->uploadToService(4, object->extension());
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
    if (TRS3ErrorReply::isSignatureMismatch(text) || TRS3ErrorReply::isBucketNotValid(text)) {
        showText(russian() ? QStringLiteral("Пожалуйста, проверьте данные AWS S3.\nНажмите, чтобы открыть.")
                           : QStringLiteral("Please, check your AWS S3 credentials.\nClick here to open."),
                 true);
        openEditorAgain();
    } else if (TRS3ErrorReply::isUnknownAccessKey(text)) {
        showText(russian() ? QStringLiteral("Amazon S3: неправильный Secret Access Key\nПроверьте настройки Amazon S3")
                           : QStringLiteral("Amazon S3: wrong Secret Access Key\nPlease check Amazon S3 settings"),
                 true);
    } else {
        showText(TRStrings::text(QStringLiteral("TRNotification"), QStringLiteral("Upload Failed")), true);
    }
    if (TRUploadConnectionDelegate* listener = delegate())
        listener->uploadFailed();
    TRUploadConnectionHandler::stop();
}

void TRUploadS3Handler::transportFailed(const TRError& error)
{
    m_environment.log->addError(error.domain, error.description, std::nullopt, TR_LOG_ORIGIN);
    const bool timedOut = error.domain == TRHTTPRequest::errorDomain && error.code == int(TRHTTPRequest::TimedOut);
    const bool unreachable = error.domain == TRCurlPut::errorDomain
                             && (error.code == CURLE_COULDNT_RESOLVE_HOST || error.code == CURLE_COULDNT_CONNECT
                                 || error.code == CURLE_COULDNT_RESOLVE_PROXY);
    if (timedOut)
        showText(QStringLiteral("The server can be offline or your DNS settings are wrong. Contact us or your IT "
                                "department."));
    else if (unreachable)
        showText(russian() ? QStringLiteral("Cбой соединения\nПроверьте настройки соединения")
                           : QStringLiteral("Connection error\nPlease check your internet connection"));
    else
        showText(QStringLiteral("%1\n%2").arg(
            TRStrings::text(QStringLiteral("TRNotification"), QStringLiteral("Upload Failed")), error.description));
    if (TRUploadConnectionDelegate* listener = delegate())
        listener->uploadFailed();
    TRUploadConnectionHandler::stop();
}

void TRUploadS3Handler::dropReply()
{
    // Its worker sees the cancel within a second and reports nothing more.
    m_put.reset();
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

void TRUploadS3Handler::registerIn(TRUploadPipeline& pipeline)
{
    pipeline.factory().registerHandlerClass<TRUploadS3Handler>(u"s3");
}

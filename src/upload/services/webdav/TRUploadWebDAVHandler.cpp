#include "upload/services/webdav/TRUploadWebDAVHandler.h"

#include "foundation/StringHelpers.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadConnectionDelegate.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"
#include "upload/TRUploadObject.h"
#include "upload/TRUploadPartReader.h"
#include "upload/TRUploadPipeline.h"
#include "upload/services/TRServerUploadFinish.h"
#include "upload/services/webdav/TRWebDAVTransfer.h"

#include <QNetworkAccessManager>
#include <QSslCertificate>

namespace {
const QString trWebDAVError = QStringLiteral("WebDAV Upload");

// What TLS libraries say when the other end answers a TLS greeting with plain text: a server
// of plain http reached over https.
bool trAnsweredWithoutTls(const QString& error)
{
    for (const char* sign : {"wrong version number", "unexpected tls packet", "unknown protocol",
                             "packet length too long", "http request"})
        if (error.contains(QLatin1String(sign), Qt::CaseInsensitive))
            return true;
    return false;
}

QString encodedSegments(const QString& path, bool alreadyEncoded)
{
    QStringList parts;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        parts << (alreadyEncoded ? part : QString::fromLatin1(QUrl::toPercentEncoding(part)));
    return parts.join(QLatin1Char('/'));
}
} // namespace

TRUploadWebDAVHandler::TRUploadWebDAVHandler(std::shared_ptr<TRUploadObject> object,
                                             const TRUploadEnvironment& environment, TRURLHandler* links)
    : TRUploadConnectionHandler(std::move(object))
    , m_environment(environment)
    , m_links(links)
{
}

TRUploadWebDAVHandler::~TRUploadWebDAVHandler()
{
    dropReply();
}

std::optional<QUrl> TRUploadWebDAVHandler::rootURL(const QString& host, std::uint64_t port)
{
    QString text = host.trimmed();
    if (text.isEmpty() || port > 65535)
        return std::nullopt;
    if (!text.contains(QLatin1String("://")))
        text.prepend(QStringLiteral("https://"));
    QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    // The port joins the address, not the end of its path.
    if (port != 0)
        url.setPort(int(port));
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QUrl TRUploadWebDAVHandler::fileURL(const QUrl& root, const QString& dir, const QString& name)
{
    QStringList parts;
    for (const QString& part : {encodedSegments(root.path(QUrl::FullyEncoded), true), encodedSegments(dir, false),
                                encodedSegments(name, false)}) {
        if (!part.isEmpty())
            parts << part;
    }
    QUrl url = root;
    url.setPath(QLatin1Char('/') + parts.join(QLatin1Char('/')), QUrl::TolerantMode);
    return url;
}

void TRUploadWebDAVHandler::start()
{
    TRUploadConnectionHandler::start();
    m_curProgress = 0.0;
    establishConnection();
}

void TRUploadWebDAVHandler::establishConnection()
{
    const auto account = m_environment.settings->accounts()->webDAV();
    const auto root = rootURL(account->host().value_or(QString()), account->port());
    if (!root) {
        failed(QStringLiteral("WebDAV"), 0,
               TRStrings::getSystemLanguage() == 1 ? QStringLiteral("Неверный адрес сервера WebDAV")
                                                   : QStringLiteral("The WebDAV server's address is not valid"));
        return;
    }
    m_root = *root;
    m_listing = m_root;
    if (!m_listing.path().endsWith(QLatin1Char('/')))
        m_listing.setPath(m_listing.path(QUrl::FullyEncoded) + QLatin1Char('/'), QUrl::TolerantMode);

    TRWebDAVTransfer::Options options;
    options.listing = m_listing;
    options.user = account->userName().value_or(QString());
    options.password = account->password().value_or(QString());
    options.proxy = m_environment.network->proxy();
    options.timeout = m_environment.requestTimeout;
    options.trustedPem = m_environment.endpoints->extraTrustPem();
    if (const auto object = uploadObj()) {
        m_name = TRString::filenameTranslit(object->filename());
        m_file = fileURL(m_root, account->dir().value_or(QString()), m_name);
        if (const auto data = object->data()) {
            options.body = TRUploadPart(*data, 0, std::uint64_t(data->size()));
        } else {
            // Streamed: the file is read as the body goes out, never held whole.
            TRUploadPartReader reader(*object);
            if (const auto unreadable = reader.open()) {
                failed(QStringLiteral("PUT %1").arg(m_file.toString()), 0, unreadable->description);
                return;
            }
            options.body = reader.part(0, reader.size());
        }
        options.file = m_file;
        options.contentType = object->mime().toUtf8();
    }
    m_transfer = std::make_unique<TRWebDAVTransfer>(
        std::move(options),
        [this](const TRWebDAVTransfer::Answer& answer) { listed(answer.status, answer.error); },
        [this](qint64 written) {
            const auto object = uploadObj();
            const std::uint64_t size = object ? (object->data() ? std::uint64_t(object->data()->size()) : object->size())
                                              : 0;
            if (size == 0)
                return;
            m_curProgress = std::min(1.0, double(written) / double(size));
            reportProgressChanged();
        },
        [this](const TRWebDAVTransfer::Answer& answer) { put(answer.status, answer.error); });
}

void TRUploadWebDAVHandler::listed(int status, const QString& error)
{
    if (!m_transfer)
        return;
    if (status < 200 || status > 299) {
        dropReply();
        failed(QStringLiteral("PROPFIND %1").arg(m_listing.toString()), status,
               error.isEmpty() ? QStringLiteral("the server refused the listing") : error);
        return;
    }
    if (TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr)
        notices->hide();
    if (TRUploadConnectionDelegate* listener = delegate())
        listener->uploadConnectionSuccessful();
    if (isTest()) {
        dropReply();
        TRUploadConnectionHandler::stop();
        return;
    }
    // The PUT is already on its way, on the listing's connection.
    m_environment.log->addActivity(QStringLiteral("WebDAV upload"), TR_LOG_ORIGIN);
}

void TRUploadWebDAVHandler::put(int status, const QString& error)
{
    if (!m_transfer)
        return;
    const std::unique_ptr<TRWebDAVTransfer> done = std::move(m_transfer);
    if (status < 200 || status > 299) {
        failed(QStringLiteral("PUT %1").arg(m_file.toString()), status,
               error.isEmpty() ? QStringLiteral("the server refused the file") : error);
        return;
    }
    m_curProgress = 1.0;
    const auto account = m_environment.settings->accounts()->webDAV();
    if (m_links)
        TRServerUploadFinish::finish(
            m_environment, *m_links, delegate(),
            {uploadObj(), m_name, account->baseURL().value_or(QString()), QStringLiteral("WebDAV")});
    TRUploadConnectionHandler::stop();
}

void TRUploadWebDAVHandler::failed(const QString& request, int status, const QString& error)
{
    const bool refused = status == 401;
    const QString reason = status ? QStringLiteral("HTTP %1: %2").arg(status).arg(error) : error;
    m_environment.log->addError(trWebDAVError, QStringLiteral("%1: %2").arg(request, reason), std::nullopt,
                                TR_LOG_ORIGIN);
    if (!isTest()) {
        if (TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr) {
            const bool russian = TRStrings::getSystemLanguage() == 1;
            if (refused)
                notices->showTextMessage(russian
                                             ? QStringLiteral("Сервер WebDAV не принял имя пользователя или пароль")
                                             : QStringLiteral("The WebDAV server refused the user name or password"));
            else
                notices->showTextMessage(
                    QStringLiteral("WEBDavRequest %1 did fail with error\n%2").arg(request, reason));
        }
    }
    if (TRUploadConnectionDelegate* listener = delegate()) {
        if (refused)
            listener->uploadWrongCredentials();
        else
            listener->uploadConnectionFailed(failureReason(status, error));
    }
    TRUploadConnectionHandler::stop();
}

QString TRUploadWebDAVHandler::failureReason(int status, const QString& error) const
{
    const bool russian = TRStrings::getSystemLanguage() == 1;
    // The address tried: the root, as the host was typed or completed with https://.
    const QString address = m_listing.isEmpty() ? QString() : m_listing.toDisplayString(QUrl::RemoveUserInfo);
    if (address.isEmpty())
        return error;
    if (m_listing.scheme() == QLatin1String("https") && trAnsweredWithoutTls(error))
        return russian ? QStringLiteral("%1 ответил без TLS: это сервер http без шифрования, впишите http:// перед "
                                        "адресом (%2)")
                             .arg(address, error)
                       : QStringLiteral("%1 answered without TLS: it is a plain http server, type http:// before the "
                                        "host (%2)")
                             .arg(address, error);
    if (status)
        return russian ? QStringLiteral("%1 ответил HTTP %2: %3").arg(address).arg(status).arg(error)
                       : QStringLiteral("%1 answered HTTP %2: %3").arg(address).arg(status).arg(error);
    return russian
               ? QStringLiteral("сервер недоступен: проверьте адрес и порт (%1: %2)").arg(address, error)
               : QStringLiteral("the server cannot be reached, check the host and port (%1: %2)").arg(address, error);
}

void TRUploadWebDAVHandler::dropReply()
{
    // Its worker sees the cancel within a second and reports nothing more.
    m_transfer.reset();
}

void TRUploadWebDAVHandler::stop()
{
    dropReply();
    TRUploadConnectionHandler::stop();
}

bool TRUploadWebDAVHandler::cancelProgress()
{
    stop();
    return true;
}

TRProgress TRUploadWebDAVHandler::currentProgress() const
{
    if (!isActive())
        return TRProgress::instanceWithNoProgress();
    if (isTest())
        return TRProgress::instanceWithSingleIndeterminateAction(QStringLiteral("Establishing"),
                                                                 QStringLiteral("connection"));
    if (m_curProgress < 1.0) {
        const auto object = uploadObj();
        return TRProgress::instanceWithSingleProgress(m_curProgress, QStringLiteral("Uploading"),
                                                      object->isImage() ? QStringLiteral("image")
                                                                        : QStringLiteral("file"));
    }
    return TRProgress::instanceWithSingleIndeterminateAction(QStringLiteral("Waiting"), QStringLiteral("response"));
}

void TRUploadWebDAVHandler::registerIn(TRUploadPipeline& pipeline)
{
    pipeline.factory().registerHandlerClass<TRUploadWebDAVHandler>(u"webdav");
}

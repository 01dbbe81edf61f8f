#include "upload/services/webdav/TRUploadWebDAVHandler.h"

#include "foundation/StringHelpers.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadConnectionDelegate.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"
#include "upload/TRUploadObject.h"
#include "upload/services/TRServerUploadFinish.h"

#include <QAuthenticator>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
const QString trWebDAVError = QStringLiteral("WebDAV Upload");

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
    , m_network(std::make_unique<QNetworkAccessManager>())
{
    m_network->setProxy(m_environment.network->proxy());
    connect(m_network.get(), &QNetworkAccessManager::authenticationRequired, this,
            &TRUploadWebDAVHandler::authenticate);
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
    m_user = account->userName().value_or(QString());
    m_password = account->password().value_or(QString());

    QUrl listing = m_root;
    if (!listing.path().endsWith(QLatin1Char('/')))
        listing.setPath(listing.path(QUrl::FullyEncoded) + QLatin1Char('/'), QUrl::TolerantMode);
    QNetworkRequest request(listing);
    request.setRawHeader("Depth", "0");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/xml; charset=utf-8"));
    request.setTransferTimeout(int(m_environment.requestTimeout.count()));
    m_authentications = 0;
    m_refusedCredentials = false;
    m_reply = m_network->sendCustomRequest(
        request, "PROPFIND",
        QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><D:propfind xmlns:D=\"DAV:\"><D:prop>"
                          "<D:resourcetype/></D:prop></D:propfind>"));
    connect(m_reply, &QNetworkReply::finished, this, &TRUploadWebDAVHandler::listed);
}

void TRUploadWebDAVHandler::authenticate(QNetworkReply* reply, QAuthenticator* authenticator)
{
    if (reply != m_reply)
        return;
    // A second challenge for the same request: the server refused what was given.
    if (++m_authentications > 1) {
        m_refusedCredentials = true;
        return;
    }
    authenticator->setUser(m_user);
    authenticator->setPassword(m_password);
}

void TRUploadWebDAVHandler::listed()
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    m_reply = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        failed(QStringLiteral("PROPFIND %1").arg(reply->url().toString()), status, reply->errorString());
        return;
    }
    if (TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr)
        notices->hide();
    if (TRUploadConnectionDelegate* listener = delegate())
        listener->uploadConnectionSuccessful();
    if (isTest()) {
        TRUploadConnectionHandler::stop();
        return;
    }
    upload();
}

void TRUploadWebDAVHandler::upload()
{
    m_environment.log->addActivity(QStringLiteral("WebDAV upload"), TR_LOG_ORIGIN);
    const auto object = uploadObj();
    const auto account = m_environment.settings->accounts()->webDAV();
    m_name = TRString::filenameTranslit(object->filename());
    QNetworkRequest request(fileURL(m_root, account->dir().value_or(QString()), m_name));
    request.setHeader(QNetworkRequest::ContentTypeHeader, object->mime().toUtf8());
    request.setTransferTimeout(int(m_environment.requestTimeout.count()));
    m_authentications = 0;
    m_refusedCredentials = false;
    if (object->data()) {
        m_reply = m_network->put(request, *object->data());
    } else {
        // Streamed: the file is read as the body goes out, never held whole.
        auto body = std::make_unique<QFile>(object->filepath());
        if (!body->open(QIODevice::ReadOnly)) {
            failed(QStringLiteral("PUT %1").arg(request.url().toString()), 0, body->errorString());
            return;
        }
        request.setHeader(QNetworkRequest::ContentLengthHeader, body->size());
        m_reply = m_network->put(request, body.get());
        body.release()->setParent(m_reply);
    }
    connect(m_reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        if (total <= 0)
            return;
        m_curProgress = std::min(1.0, double(sent) / double(total));
        reportProgressChanged();
    });
    connect(m_reply, &QNetworkReply::finished, this, [this] { put(m_reply); });
}

void TRUploadWebDAVHandler::put(QNetworkReply* reply)
{
    if (!reply)
        return;
    m_reply = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        failed(QStringLiteral("PUT %1").arg(reply->url().toString()), status, reply->errorString());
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
    const bool refused = status == 401 || m_refusedCredentials;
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
            listener->uploadConnectionRefused();
    }
    TRUploadConnectionHandler::stop();
}

void TRUploadWebDAVHandler::dropReply()
{
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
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

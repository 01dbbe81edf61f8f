#include "upload/services/evernote/TREvernoteStore.h"

#include "upload/services/evernote/TREvernoteCodec.h"

#include "foundation/StringHelpers.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/services/TRCloudHTTP.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

TREvernoteStore::TREvernoteStore(const TRUploadEnvironment& environment, QObject* parent)
    : QObject(parent)
    , m_environment(environment)
{
}

TREvernoteStore::~TREvernoteStore()
{
    abort();
}

void TREvernoteStore::abort()
{
    if (QNetworkReply* reply = m_reply.data()) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void TREvernoteStore::post(const QUrl& address, const QByteArray& message, Reply reply,
                           std::optional<std::chrono::milliseconds> timeout)
{
    abort();
    // An empty message: the codec could not make one (its module is missing).
    if (message.isEmpty()) {
        const TREvernote::Failure why = TREvernoteCodec::failure().value_or(
            TREvernote::Failure{QStringLiteral("Protocol"), QStringLiteral("There is no message to send"), 0, {}});
        QMetaObject::invokeMethod(this, [reply, why] { reply({}, why); }, Qt::QueuedConnection);
        return;
    }
    if (address.scheme() != QLatin1String("https") || address.host().isEmpty()) {
        // Answered on a later turn, as a reply would be.
        QMetaObject::invokeMethod(
            this,
            [reply] {
                reply({}, TREvernote::Failure{QStringLiteral("Transport"),
                                              QStringLiteral("The Evernote store address is not an HTTPS address"),
                                              0,
                                              {}});
            },
            Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request = TRCloudHTTP::request(m_environment, address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-thrift"));
    request.setRawHeader("Accept", "application/x-thrift");
    if (timeout)
        request.setTransferTimeout(int(timeout->count()));
    QNetworkReply* network = m_environment.network->post(request, message);
    m_reply = network;
    if (m_progress)
        connect(network, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
            if (m_progress)
                m_progress(sent, total);
        });
    connect(network, &QNetworkReply::finished, this, [this, network, reply] {
        if (m_reply == network)
            m_reply = nullptr;
        network->deleteLater();
        const QByteArray body = network->readAll();
        const int status = TRCloudHTTP::status(network);
        if (network->error() != QNetworkReply::NoError || status != 200) {
            reply({}, TREvernote::Failure{QStringLiteral("Transport"), TRCloudHTTP::failureText(network, body), 0, {}});
            return;
        }
        reply(body, std::nullopt);
    });
}

std::optional<QUrl> TREvernoteStore::noteStoreURL(const QString& prefix)
{
    const QUrl url(TRString::stringByAppendingURLComponent(prefix, QStringLiteral("notestore")), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QString TREvernoteStore::shareLink(const QString& prefix, const QString& guid, const QString& key)
{
    QString link = TRString::stringByAppendingURLComponent(prefix, QStringLiteral("sh"));
    link = TRString::stringByAppendingURLComponent(link, guid);
    return TRString::stringByAppendingURLComponent(link, key);
}

#include "upload/TRAvatarFetch.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

TRAvatarFetch::TRAvatarFetch(QNetworkAccessManager& network, QObject* parent)
    : QObject(parent)
    , m_network(network)
{
}

TRAvatarFetch::~TRAvatarFetch()
{
    m_done = nullptr;
    cancel();
}

void TRAvatarFetch::cancel()
{
    if (QNetworkReply* reply = m_reply.data()) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

QImage TRAvatarFetch::decode(const QByteArray& bytes, QString* error)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maxSide || size.height() > maxSide) {
        if (error)
            *error = size.isValid() ? QStringLiteral("The picture is too large (%1×%2).").arg(size.width()).arg(size.height())
                                    : QStringLiteral("The reply is no picture.");
        return {};
    }
    QImage picture = reader.read();
    if (picture.isNull() && error)
        *error = reader.errorString();
    return picture;
}

void TRAvatarFetch::fetch(const QUrl& address, Done done)
{
    cancel();
    m_done = std::move(done);
    if (!address.isValid() || address.scheme() != QLatin1String("https") || address.host().isEmpty())
        return finish({}, QStringLiteral("Only https addresses are fetched: %1").arg(address.toDisplayString()));
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    request.setTransferTimeout(30000);
    m_reply = m_network.get(request);
    QNetworkReply* reply = m_reply.data();
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
        if (received > maxBytes || total > maxBytes) {
            m_reply = nullptr;
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
            finish({}, QStringLiteral("The picture is larger than %1 bytes.").arg(maxBytes));
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        m_reply = nullptr;
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError)
            return finish({}, reply->errorString());
        if (reply->url().scheme() != QLatin1String("https"))
            return finish({}, QStringLiteral("The picture was not served over https."));
        QString error;
        const QImage picture = decode(reply->read(maxBytes + 1).left(maxBytes), &error);
        finish(picture, error);
    });
}

void TRAvatarFetch::finish(const QImage& picture, const QString& error)
{
    Done done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(picture, error);
}

#include "settings/accounts/TRTeamIconLoader.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

TRTeamIconLoader::TRTeamIconLoader(TRNetwork network)
    : m_network(network)
{
}

void TRTeamIconLoader::load(const QUrl& url, std::function<void(const QImage&)> done)
{
    const QString scheme = url.scheme().toLower();
    // Only over HTTPS: an icon is never fetched in the clear.
    if (!m_network || !url.isValid() || scheme != QLatin1String("https")) {
        done(QImage());
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // A host that never answers leaves the account without an icon, not with a reply pending forever.
    request.setTransferTimeout(static_cast<int>(timeout.count()));
    QNetworkReply* reply = m_network->get(request);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        QImage image;
        if (reply->error() == QNetworkReply::NoError)
            image.loadFromData(reply->readAll());
        reply->deleteLater();
        done(image);
    });
}

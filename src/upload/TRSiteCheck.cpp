#include "upload/TRSiteCheck.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

TRSiteCheck::TRSiteCheck(TRNetwork network, std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent)
    , m_network(network)
    , m_timeout(timeout)
{
}

void TRSiteCheck::check(const QUrl& address, Answered answered)
{
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(int(m_timeout.count()));
    QNetworkReply* reply = m_network->head(request);
    connect(reply, &QNetworkReply::finished, this, [reply, answered = std::move(answered)] {
        reply->deleteLater();
        // An HTTP status, whatever it is, came from the server.
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            return answered(QString());
        answered(reply->error() == QNetworkReply::OperationCanceledError ? QStringLiteral("no answer in time")
                                                                         : reply->errorString());
    });
}

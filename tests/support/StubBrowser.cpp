#include "support/StubBrowser.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace tavrilen::test {

namespace {
constexpr int maximumHops = 10;
} // namespace

StubBrowser::StubBrowser(HandOver handOver, QObject* parent)
    : QObject(parent)
    , m_handOver(std::move(handOver))
{
}

void StubBrowser::open(const QUrl& address)
{
    follow(address, 0);
}

void StubBrowser::end()
{
    ++m_ended;
    emit visitEnded();
}

void StubBrowser::follow(const QUrl& address, int hops)
{
    m_visited << address;
    const QString scheme = address.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        m_handedOver << address;
        if (m_handOver)
            m_handOver(address);
        end();
        return;
    }
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = m_network.get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, address, hops] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray location = reply->rawHeader("Location");
        if (status >= 300 && status < 400 && !location.isEmpty() && hops < maximumHops) {
            follow(address.resolved(QUrl::fromEncoded(location, QUrl::StrictMode)), hops + 1);
            return;
        }
        m_lastStatus = status;
        end();
    });
}

} // namespace tavrilen::test

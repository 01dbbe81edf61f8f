#include "upload/services/cloudapp/TRCloudAppChallenge.h"

#include "foundation/TRNetworkAccessManager.h"

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>

TRCloudAppChallenge::TRCloudAppChallenge(QNetworkAccessManager* programNetwork, QUrl api, Credentials credentials,
                                         QObject* parent)
    : QObject(parent)
    , m_network(new TRNetworkAccessManager(this))
    , m_api(std::move(api))
    , m_credentials(std::move(credentials))
{
    if (programNetwork)
        m_network->setProxy(programNetwork->proxy());
    // Direct: the authenticator must be filled before the signal returns.
    connect(m_network, &QNetworkAccessManager::authenticationRequired, this, &TRCloudAppChallenge::challenged,
            Qt::DirectConnection);
}

bool TRCloudAppChallenge::isAPIAddress(const QUrl& url, const QUrl& api)
{
    return url.scheme() == QLatin1String("https") && api.scheme() == QLatin1String("https")
           && url.host().compare(api.host(), Qt::CaseInsensitive) == 0 && url.port(443) == api.port(443);
}

void TRCloudAppChallenge::watch(QNetworkReply* reply)
{
    m_reply = reply;
    m_challenges = 0;
    m_answered = 0;
    m_refusal = Refusal::None;
}

void TRCloudAppChallenge::challenged(QNetworkReply* reply, QAuthenticator* authenticator)
{
    if (!reply || reply != m_reply)
        return;
    if (!isAPIAddress(reply->url(), m_api)) {
        m_refusal = Refusal::NotTheAPI;
        return;
    }
    const auto credentials = m_credentials ? m_credentials() : std::nullopt;
    if (!credentials) {
        m_refusal = Refusal::SignedOut;
        return;
    }
    if (++m_challenges > maximumAnswers) {
        m_refusal = Refusal::WrongCredentials;
        return;
    }
    ++m_answered;
    // The same credentials again count as none for the network unless they are set afresh.
    authenticator->setUser(QString());
    authenticator->setPassword(QString());
    authenticator->setUser(credentials->first);
    authenticator->setPassword(credentials->second);
}

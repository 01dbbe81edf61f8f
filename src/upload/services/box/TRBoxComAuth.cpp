#include "upload/services/box/TRBoxComAuth.h"

#include "foundation/StringHelpers.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "platform/TRWorkspace.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/services/TRCloudHTTP.h"
#include "upload/services/box/TRBoxComRefresher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

TRBoxComAuth::TRBoxComAuth(const TRUploadEnvironment& environment, TRBoxComClientSource client, SheetMaker makeSheet,
                           QObject* parent)
    : QObject(parent)
    , m_environment(environment)
    , m_client(std::move(client))
    , m_makeSheet(std::move(makeSheet))
{
}

TRBoxComAuth::~TRBoxComAuth()
{
    m_done = {};
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    if (m_sheet)
        m_sheet->hide();
}

QUrl TRBoxComAuth::authorizationURL(const QString& state) const
{
    // No redirect address: the one registered with Box applies.
    return TRCloudHTTP::withQuery(m_environment.endpoints->url(TREndpoints::boxAuth, QStringLiteral("/authorize")),
                                  {{QStringLiteral("response_type"), QStringLiteral("code")},
                                   {QStringLiteral("client_id"), m_client ? m_client().id : QString()},
                                   {QStringLiteral("state"), state}});
}

void TRBoxComAuth::start(QWindow* window, Done done)
{
    m_done = std::move(done);
    m_state = TRString::randomString();
    const QUrl address = authorizationURL(m_state);
    if (m_environment.settings->areURLSchemesActive() || !m_makeSheet) {
        if (!m_environment.workspace || !m_environment.workspace->openURL(address))
            fail(QStringLiteral("No browser opens web pages"));
        return;
    }
    m_sheet = m_makeSheet();
    if (!m_sheet) {
        fail(QStringLiteral("No sign-in window"));
        return;
    }
    m_sheet->setSchemeToCatch(scheme);
    m_sheet->loadURL(address);
    QPointer<TRBoxComAuth> self(this);
    m_sheet->showForWindow(window, [self](const std::optional<TROAuthSheet::Params>& params) {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self,
            [self, params] {
                if (!self)
                    return;
                if (!params)
                    self->finish(false, QString());
                else
                    self->goOnWithState(params->value(QStringLiteral("state")), params->value(QStringLiteral("code")));
            },
            Qt::QueuedConnection);
    });
}

bool TRBoxComAuth::goOnWithState(const QString& state, const QString& code)
{
    if (!m_done)
        return false;
    if (state.isEmpty() || code.isEmpty()) {
        // Cancelled on Box's page, or a redirect without its answer: nothing to report.
        finish(false, QString());
        return true;
    }
    // One use: a second answer, or one with another state, is refused.
    const QString expected = std::exchange(m_state, QString());
    if (expected.isEmpty() || state != expected) {
        m_environment.log->addError(logName, QStringLiteral("Box.com states doesn't match"), std::nullopt,
                                    TR_LOG_ORIGIN);
        finish(false, QStringLiteral("StatesDoesntMatch"));
        return true;
    }
    exchange(code);
    return true;
}

void TRBoxComAuth::exchange(const QString& code)
{
    const TRBoxComClient client = m_client ? m_client() : TRBoxComClient{};
    QNetworkRequest request = TRCloudHTTP::request(
        m_environment, m_environment.endpoints->url(TREndpoints::boxToken, QStringLiteral("/token")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    const QString form = TRCloudHTTP::formText({{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                                {QStringLiteral("code"), code},
                                                {QStringLiteral("client_id"), client.id},
                                                {QStringLiteral("client_secret"), client.secret}});
    QNetworkReply* reply = m_environment.network->post(request, form.toUtf8());
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        m_reply = nullptr;
        const QByteArray body = reply->readAll();
        const auto json = TRCloudHTTP::object(body);
        const QString accessToken = json ? json->value(QStringLiteral("access_token")).toString() : QString();
        const QString refreshToken = json ? json->value(QStringLiteral("refresh_token")).toString() : QString();
        if (TRCloudHTTP::status(reply) != 200 || accessToken.isEmpty() || refreshToken.isEmpty()) {
            fail(QStringLiteral("Box gave no tokens: %1").arg(TRCloudHTTP::failureText(reply, body)));
            return;
        }
        const double expiresIn = json->value(QStringLiteral("expires_in")).toDouble();
        requestInfo(accessToken, refreshToken,
                    TRBoxComRefresher::expiryFrom(TRBoxComRefresher::now(m_environment), expiresIn));
    });
}

void TRBoxComAuth::requestInfo(const QString& accessToken, const QString& refreshToken, std::uint64_t expires)
{
    QNetworkReply* reply = m_environment.network->get(
        TRCloudHTTP::request(m_environment, m_environment.endpoints->url(TREndpoints::boxApi, QStringLiteral("/users/me")),
                             "Bearer " + accessToken.toUtf8()));
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, accessToken, refreshToken, expires] {
        reply->deleteLater();
        m_reply = nullptr;
        const QByteArray body = reply->readAll();
        const auto json = TRCloudHTTP::object(body);
        const QString name = json ? json->value(QStringLiteral("name")).toString() : QString();
        if (TRCloudHTTP::status(reply) != 200 || name.isEmpty()) {
            fail(QStringLiteral("Box gave no user: %1").arg(TRCloudHTTP::failureText(reply, body)));
            return;
        }
        // The keyring entries are named after the user: the name goes first.
        const auto account = m_environment.settings->accounts()->boxCom();
        const auto named = account->setUserName(name);
        const auto kept = named.ok() ? account->setToken(accessToken) : named;
        const auto keptRefresh = kept.ok() ? account->setRefreshToken(refreshToken) : kept;
        if (!keptRefresh.ok()) {
            account->clearAccount();
            m_environment.settings->flushSettings();
            fail(keptRefresh.message);
            return;
        }
        account->setExpires(expires);
        account->setIsNull(false);
        m_environment.settings->flushSettings();
        m_environment.log->addActivity(QStringLiteral("Signed in to Box"), TR_LOG_ORIGIN);
        finish(true, QString());
    });
}

void TRBoxComAuth::fail(const QString& reason)
{
    m_environment.log->addError(logName, reason, std::nullopt, TR_LOG_ORIGIN);
    finish(false, reason);
}

void TRBoxComAuth::finish(bool signedIn, const QString& error)
{
    m_state.clear();
    // A second answer ends the sign-in: the exchange it started goes too, and writes nothing.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (auto sheet = std::move(m_sheet))
        sheet->hide();
    if (Done done = std::exchange(m_done, {}))
        done(signedIn, error);
}

#include "teamsharing/TRZemlaHandler.h"

#include "foundation/TREndpoints.h"
#include "foundation/TRJSONSerialization.h"
#include "foundation/TRNotificationCenter.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRZemlaServiceItem.h"
#include "teamsharing/TRZemlaErrors.h"
#include "teamsharing/TRZemlaOutlets.h"
#include "teamsharing/TRZemlaServerManager.h"

#include <QJsonArray>

TRZemlaHandler::TRZemlaHandler(const TRZemlaEnvironment& environment)
    : m_env(environment)
{
}

TRZemlaHandler::~TRZemlaHandler() = default;

void TRZemlaHandler::start()
{
    m_active = true;
}

void TRZemlaHandler::pause()
{
    m_active = false;
    notifyProgress();
}

void TRZemlaHandler::resume()
{
    start();
    notifyProgress();
}

void TRZemlaHandler::stop()
{
    m_active = false;
    if (m_manager)
        m_manager->handlerFinished(*this);
}

TRZemlaProgress TRZemlaHandler::currentProgress() const
{
    if (!showsProgress())
        return TRZemlaProgress::noProgress();
    return TRZemlaProgress::indeterminate(QStringLiteral("Processing"), QStringLiteral("request"));
}

void TRZemlaHandler::notifyProgress()
{
    if (m_manager)
        m_manager->handlerChangedProgress(*this);
}

QUrl TRZemlaHandler::serviceURL(const QString& path) const
{
    return m_env.endpoints->url(TREndpoints::zemlaApi, path);
}

std::optional<QJsonValue> TRZemlaHandler::parseReply(const QByteArray& body)
{
    return TRJSONSerialization::JSONObjectWithData(body, TRJSONSerialization::FragmentsAllowed);
}

bool TRZemlaHandler::isSuccess(const QJsonValue& reply)
{
    const QJsonValue result = reply.toObject().value(QStringLiteral("result"));
    if (result.isBool())
        return result.toBool();
    if (result.isDouble())
        return result.toDouble() != 0;
    if (result.isString()) {
        const QString text = result.toString().trimmed().toLower();
        return text == QLatin1String("true") || text == QLatin1String("yes") || text.toInt() != 0;
    }
    return false;
}

QStringList TRZemlaHandler::allTokens() const
{
    QStringList tokens;
    for (const auto& account : m_env.settings->accounts()->zemla()->getAllAccounts()) {
        if (account->needsSignIn())
            continue;
        if (const auto token = account->accessToken(); token && !token->isEmpty())
            tokens << *token;
    }
    return tokens;
}

TRZemlaCall::Part TRZemlaHandler::tokensPart(const QStringList& tokens)
{
    const QByteArray json = QJsonDocument(QJsonArray::fromStringList(tokens)).toJson(QJsonDocument::Indented);
    // The service reads the tokens as a file: the part names an empty one.
    return TRZemlaCall::Part{QStringLiteral("tokens"), json, QStringLiteral("application/json"), QString(), true};
}

void TRZemlaHandler::reportConnectionFailure(const TRZemlaTransport::Error& error) const
{
    if (error.code == TRZemlaTransport::noInternet) {
        m_env.outlets->lostInternetConnection();
        return;
    }
    TRZemlaErrors::writeError(m_env, TRZemlaErrors::networkErrorRecord(error.code, error.description, error.underlying),
                              true);
}

bool TRZemlaHandler::showsProgress() const
{
    return !m_env.settings->appearanceShowAnimationProgress();
}

void TRZemlaHandler::postProgressNumber(double value) const
{
    m_env.notifications->post(TRNotificationName::showProgressWithNumber, nullptr,
                              {{QStringLiteral("progress"), value}});
}

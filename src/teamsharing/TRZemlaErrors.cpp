#include "teamsharing/TRZemlaErrors.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRZemlaAccount.h"
#include "settings/accounts/TRZemlaServiceItem.h"
#include "teamsharing/TRZemlaEnvironment.h"
#include "teamsharing/TRZemlaOutlets.h"

#include <QJsonArray>
#include <QUrl>

#include <QJsonDocument>
#include <QLocale>

namespace TRZemlaErrors {

QString languageKey(const QString& code)
{
    QString key = QStringLiteral("en");
    if (code == QLatin1String("ru-RU") || code == QLatin1String("en-RU") || code == QLatin1String("ru")
        || code == QLatin1String("RU") || code.contains(QLatin1String("ru-")) || code.contains(QLatin1String("rus"))
        || code.contains(QLatin1String("RU")) || code.contains(QLatin1String("RUS")))
        key = QStringLiteral("ru");
    if (code.contains(QLatin1String("run")) || code.contains(QLatin1String("RUN")))
        key = QStringLiteral("en");
    return key;
}

static QString scalarText(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 15);
    if (value.isBool())
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return QJsonDocument(QJsonObject{{QStringLiteral("v"), value}}).toJson(QJsonDocument::Compact);
}

Text textFor(const QJsonObject& record, const QString& languageCode)
{
    Text text{QStringLiteral("Network error"), QStringLiteral("No description"), QString()};
    if (record.contains(QStringLiteral("statusCode"))) {
        if (record.contains(QStringLiteral("message")))
            text.description = scalarText(record.value(QStringLiteral("message")));
        if (record.contains(QStringLiteral("error")))
            text.title = scalarText(record.value(QStringLiteral("error")));
    } else if (record.contains(QStringLiteral("error"))) {
        const QJsonObject error = record.value(QStringLiteral("error")).toObject();
        if (error.contains(QStringLiteral("code")))
            text.code = scalarText(error.value(QStringLiteral("code")));
        text.hasTitle = error.contains(QStringLiteral("description"));
        text.title = text.hasTitle ? scalarText(error.value(QStringLiteral("description"))) : QString();
        const QJsonObject messages = error.value(QStringLiteral("message")).toObject();
        const QString key = languageKey(languageCode);
        text.hasDescription = messages.contains(key);
        text.description = text.hasDescription ? messages.value(key).toString() : QString();
    }
    return text;
}

static QStringList heldTokens(const TRZemlaEnvironment& environment)
{
    QStringList tokens;
    if (!environment.settings)
        return tokens;
    for (const auto& account : environment.settings->accounts()->zemla()->getAllAccounts()) {
        const std::optional<QString> token = account->accessToken();
        if (token && !token->isEmpty())
            tokens << *token << QString::fromLatin1(QUrl::toPercentEncoding(*token));
    }
    return tokens;
}

static QString tokensCut(QString text, const QStringList& tokens)
{
    for (const QString& token : tokens)
        text.replace(token, QStringLiteral("…"));
    return text;
}

static QJsonValue tokensCut(const QJsonValue& value, const QStringList& tokens);

static QJsonObject tokensCut(const QJsonObject& record, const QStringList& tokens)
{
    QJsonObject kept;
    for (auto it = record.begin(); it != record.end(); ++it) {
        const bool namesToken = it.key().contains(QLatin1String("token"), Qt::CaseInsensitive);
        kept.insert(tokensCut(it.key(), tokens),
                    namesToken && !it.value().isNull() ? QJsonValue(QStringLiteral("…")) : tokensCut(it.value(), tokens));
    }
    return kept;
}

static QJsonValue tokensCut(const QJsonValue& value, const QStringList& tokens)
{
    if (value.isString())
        return tokensCut(value.toString(), tokens);
    if (value.isObject())
        return tokensCut(value.toObject(), tokens);
    if (value.isArray()) {
        QJsonArray kept;
        for (const QJsonValue& element : value.toArray())
            kept.append(tokensCut(element, tokens));
        return kept;
    }
    return value;
}

QString withoutTokens(const TRZemlaEnvironment& environment, const QString& text)
{
    return tokensCut(text, heldTokens(environment));
}

QJsonObject withoutTokens(const TRZemlaEnvironment& environment, const QJsonObject& record)
{
    return tokensCut(record, heldTokens(environment));
}

void writeError(const TRZemlaEnvironment& environment, const QJsonObject& record, bool descript)
{
    const QStringList languages = QLocale::system().uiLanguages();
    const Text text = textFor(record, languages.value(0));
    const QStringList tokens = heldTokens(environment);
    environment.log->addActivity(
        QStringLiteral("%1 %2").arg(tokensCut(text.title, tokens),
                                    QString::fromUtf8(QJsonDocument(tokensCut(record, tokens)).toJson(QJsonDocument::Compact))),
        QStringLiteral("+[TRZemlaHandler writeError:descript:]: 88"));
    if (descript) {
        environment.outlets->showMessage(text.title, text.description);
        return;
    }
    const QString title = TRStrings::text(QStringLiteral("Channel"), QStringLiteral("ErrorForNotif")) + text.code;
    environment.outlets->showMessage(title, text.description);
}

QJsonObject networkErrorRecord(int code, const QString& description, const QString& underlying)
{
    QJsonObject record{{QStringLiteral("statusCode"), code}};
    if (!description.isEmpty())
        record.insert(QStringLiteral("error"), description);
    if (!underlying.isEmpty())
        record.insert(QStringLiteral("message"), underlying);
    return record;
}

} // namespace TRZemlaErrors

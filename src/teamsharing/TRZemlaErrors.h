#pragma once

#include <QJsonObject>
#include <QString>

struct TRZemlaEnvironment;

// How a failure of the team-sharing service becomes a message: a reply of either error shape
// or a network error record, logged and shown.
namespace TRZemlaErrors {

// The title and text a record gives; code is the service's error code, when there is one.
struct Text {
    QString title;
    QString description;
    QString code;
    bool hasTitle = true;
    bool hasDescription = true;
};

// "ru" or "en" for the user's first preferred language.
QString languageKey(const QString& languageCode);
Text textFor(const QJsonObject& record, const QString& languageCode);
// Logs the record and shows it: with descript its own title, otherwise the program's
// "error" title followed by the service's error code.
void writeError(const TRZemlaEnvironment& environment, const QJsonObject& record, bool descript);
// The text with every token of the held accounts cut out, and the record with those and every
// value under a key that names a token: what the service sends back may carry them (a listing
// names each account by its token, a sign-in's reply holds the new one), and a secret never
// reaches the log.
QString withoutTokens(const TRZemlaEnvironment& environment, const QString& text);
QJsonObject withoutTokens(const TRZemlaEnvironment& environment, const QJsonObject& record);
// The record of a failed connection.
QJsonObject networkErrorRecord(int code, const QString& description, const QString& underlying);

} // namespace TRZemlaErrors

#pragma once

#include <QString>
#include <QStringList>

// The program's string tables: JSON files compiled in from resources/strings/<lang>/<table>.json,
// looked up by key. English, or Russian when the user's first preferred language is Russian.
// A key missing from the table shows as the key itself.
namespace TRStrings {

enum class Language { English = 0, Russian = 1 };

// Russian when the user's first preferred UI language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) is
// "ru-RU", "ru" or "RU" or holds "ru-" or "rus"; English otherwise.
Language systemLanguage();
// 1 when the user's first preferred language is Russian, else 0: texts composed in code pick
// their Russian wording by it.
int getSystemLanguage();
// Tests and the settings pin the language; Language cannot be unset once forced.
void forceLanguage(Language language);

QString text(const QString& table, const QString& key);
// The text with each "%@" replaced by the next argument, in order.
QString format(const QString& table, const QString& key, const QStringList& arguments);
QString fillPlaceholders(QString text, const QStringList& arguments);

// The plural form of a count: "one" for 1; "many" when n mod 100 is 10..19; "onone" when
// n mod 10 is 1; "few" when n mod 10 is 2..4; "many" otherwise.
QString pluralForm(qint64 count);
// The text under "<word>#<form>" for the count.
QString plural(const QString& table, const QString& word, qint64 count);

} // namespace TRStrings

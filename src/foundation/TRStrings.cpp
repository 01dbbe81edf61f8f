#include "foundation/TRStrings.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <mutex>
#include <optional>

namespace TRStrings {

namespace {
std::mutex cacheMutex;
std::optional<Language> forcedLanguage;

QHash<QString, QJsonObject>& cache()
{
    static QHash<QString, QJsonObject> tables;
    return tables;
}

QString languageFolder(Language language)
{
    return language == Language::Russian ? QStringLiteral("ru") : QStringLiteral("en");
}

QJsonObject loadTable(Language language, const QString& table)
{
    QFile file(QStringLiteral(":/strings/%1/%2.json").arg(languageFolder(language), table));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QString lookup(Language language, const QString& table, const QString& key)
{
    const QString cacheKey = languageFolder(language) + QLatin1Char('/') + table;
    std::lock_guard lock(cacheMutex);
    auto it = cache().find(cacheKey);
    if (it == cache().end())
        it = cache().insert(cacheKey, loadTable(language, table));
    const QJsonValue value = it->value(key);
    return value.isString() ? value.toString() : QString();
}
} // namespace

Language systemLanguage()
{
    {
        std::lock_guard lock(cacheMutex);
        if (forcedLanguage)
            return *forcedLanguage;
    }
    // The first preferred language as the desktop names it: "ru-RU", "ru", "RU", or any name
    // holding "ru-" or "rus" ("ru-UA", "rus"); case matters, so "Ru" is not Russian.
    const QStringList languages = QLocale::system().uiLanguages();
    const QString first = languages.value(0);
    if (first == QLatin1String("ru-RU") || first.contains(QLatin1String("ru-")) || first.contains(QLatin1String("rus"))
        || first == QLatin1String("ru") || first == QLatin1String("RU"))
        return Language::Russian;
    return Language::English;
}

int getSystemLanguage()
{
    return systemLanguage() == Language::Russian ? 1 : 0;
}

void forceLanguage(Language language)
{
    std::lock_guard lock(cacheMutex);
    forcedLanguage = language;
}

QString text(const QString& table, const QString& key)
{
    const Language language = systemLanguage();
    QString found = lookup(language, table, key);
    if (found.isNull() && language != Language::English)
        found = lookup(Language::English, table, key);
    return found.isNull() ? key : found;
}

QString fillPlaceholders(QString text, const QStringList& arguments)
{
    qsizetype from = 0;
    for (const QString& argument : arguments) {
        const qsizetype at = text.indexOf(QLatin1String("%@"), from);
        if (at < 0)
            break;
        text.replace(at, 2, argument);
        from = at + argument.size();
    }
    return text;
}

QString format(const QString& table, const QString& key, const QStringList& arguments)
{
    return fillPlaceholders(text(table, key), arguments);
}

QString pluralForm(qint64 count)
{
    if (count == 1)
        return QStringLiteral("one");
    const qint64 n = count < 0 ? -count : count;
    if (n % 100 >= 10 && n % 100 <= 19)
        return QStringLiteral("many");
    if (n % 10 == 1)
        return QStringLiteral("onone");
    if (n % 10 >= 2 && n % 10 <= 4)
        return QStringLiteral("few");
    return QStringLiteral("many");
}

QString plural(const QString& table, const QString& word, qint64 count)
{
    // A word the table lacks is shown as it is, never with the form's key glued to it.
    const QString key = word + QLatin1Char('#') + pluralForm(count);
    const QString found = text(table, key);
    return found == key ? word : found;
}

} // namespace TRStrings

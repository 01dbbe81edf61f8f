#include "upload/services/box/TRBoxComTexts.h"

#include "foundation/TRStrings.h"

namespace {

QString trBoxText(const QString& english, const QString& russian)
{
    return TRStrings::getSystemLanguage() == 1 ? russian : english;
}

} // namespace

namespace TRBoxComTexts {

QString notSignedIn()
{
    return trBoxText(QStringLiteral("Not signed in to Box. Please sign in in Preferences."),
                     QStringLiteral("Вход в Box не выполнен. Войдите в настройках."));
}

QString signInRefused()
{
    return trBoxText(QStringLiteral("Box no longer accepts the sign-in. Please sign in again in Preferences."),
                     QStringLiteral("Box больше не принимает вход. Войдите снова в настройках."));
}

QString refreshFailed(const QString& reason)
{
    return trBoxText(QStringLiteral("The Box sign-in could not be renewed: %1"),
                     QStringLiteral("Не удалось обновить вход в Box: %1"))
        .arg(reason);
}

QString uploadFailed(const QString& reason)
{
    return trBoxText(QStringLiteral("Upload failed: %1"), QStringLiteral("Загрузка не удалась: %1")).arg(reason);
}

QString sharedLinkFailed(const QString& reason)
{
    return trBoxText(QStringLiteral("The file is on Box, but no shared link could be made: %1"),
                     QStringLiteral("Файл загружен в Box, но ссылку получить не удалось: %1"))
        .arg(reason);
}

} // namespace TRBoxComTexts

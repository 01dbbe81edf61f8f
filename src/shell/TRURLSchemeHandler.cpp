#include "shell/TRURLSchemeHandler.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "settings/TRSettingsWindowLink.h"
#include "shell/TRSignInRedirectLink.h"
#include "upload/TRURLHandler.h"

#include <QDebug>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {
constexpr int trTavrilenService = 0;

QString trSchemeLocalized(const QString& english, const QString& russian)
{
    return TRStrings::getSystemLanguage() == 1 ? russian : english;
}

// The text after "<scheme>://"; empty when the link is not of that form.
QString trSchemeRest(const QUrl& url, const QString& scheme)
{
    const QString text = url.toString(QUrl::FullyEncoded);
    const QString prefix = scheme + QStringLiteral("://");
    return text.startsWith(prefix) ? text.mid(prefix.size()) : QString();
}

QString trQueryValue(const QUrl& url, const QString& key)
{
    return QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded);
}

bool trHasQueryValue(const QUrl& url, const QString& key)
{
    return QUrlQuery(url).hasQueryItem(key);
}

// An address as logs show it: no user, password, query or fragment (sign-in answers and signed
// addresses carry secrets there).
QString trLoggable(const QUrl& url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}
} // namespace

TRURLSchemeHandler::TRURLSchemeHandler(Environment environment)
    : m_env(std::move(environment))
{
}

void TRURLSchemeHandler::setupDefaultSchemes()
{
    if (!m_env.facebookAppId.isEmpty())
        addScheme(QStringLiteral("fb") + m_env.facebookAppId, [this](const QUrl& url) { facebookRedirect(url); });
    if (!m_env.dropboxAppKey.isEmpty())
        addScheme(QStringLiteral("db-") + m_env.dropboxAppKey, [this](const QUrl& url) { dropboxRedirect(url); });
    addScheme(actionScheme, [this](const QUrl& url) { resnapAction(url); });
    addScheme(linkScheme, [this](const QUrl& url) { imageLink(url); });
    addScheme(commandScheme, [this](const QUrl& url) { shortCommand(url); });
}

void TRURLSchemeHandler::addScheme(const QString& scheme, Action action)
{
    m_schemes.insert(scheme, std::move(action));
    m_env.settings.setURLSchemesActive(true);
}

void TRURLSchemeHandler::removeScheme(const QString& scheme)
{
    m_schemes.remove(scheme);
}

void TRURLSchemeHandler::setAppInitialized(bool initialized)
{
    m_isAppInitialized = initialized;
    if (auto queued = std::exchange(m_queuedURL, std::nullopt))
        runURL(*queued);
}

void TRURLSchemeHandler::handleURL(const QUrl& url)
{
    handleURLEvent(url.toString(QUrl::FullyEncoded));
}

void TRURLSchemeHandler::handleURLEvent(const QString& text)
{
    QString repaired = text;
    repaired.replace(QStringLiteral("http//"), QStringLiteral("http://"));
    const QUrl url(repaired);
    if (m_isAppInitialized)
        runURL(url);
    else
        m_queuedURL = url;
}

void TRURLSchemeHandler::runURL(const QUrl& url)
{
    const auto it = m_schemes.constFind(url.scheme());
    if (it != m_schemes.constEnd()) {
        (*it)(url);
        return;
    }
    const QString reason = QStringLiteral("No handler for registered scheme %1").arg(url.scheme());
    qWarning().noquote() << QStringLiteral("%1: %2").arg(logName, reason);
    m_env.log.addError(logName, reason, std::nullopt, TR_LOG_ORIGIN);
}

bool TRURLSchemeHandler::isSiteHost(const QString& host) const
{
    for (const QString& known : m_env.siteHosts)
        if (host.compare(known, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TRURLSchemeHandler::refuse(const QString& reason, const QString& english, const QString& russian)
{
    unavailable(logName, reason, english, russian);
}

void TRURLSchemeHandler::unavailable(const QString& name, const QString& reason, const QString& english,
                                     const QString& russian)
{
    m_env.log.addError(name, reason, std::nullopt, TR_LOG_ORIGIN);
    if (m_env.showTextMessage)
        m_env.showTextMessage(trSchemeLocalized(english, russian));
}

void TRURLSchemeHandler::download(const QUrl& url, const TRAfterDownloadInfo& info)
{
    // Only web addresses: a file: or other scheme would make the link read or start something
    // on this computer.
    if (!TRURLHandler::isWebLink(url)) {
        refuse(QStringLiteral("Not a web address: %1").arg(trLoggable(url)),
               QStringLiteral("The link does not point to a web address, so nothing was downloaded."),
               QStringLiteral("Ссылка не ведёт на веб-адрес, поэтому ничего не загружено."));
        return;
    }
    TRDownloadLink* downloads = m_env.downloads ? m_env.downloads() : nullptr;
    if (!downloads) {
        unavailable(QStringLiteral("Download not available"),
                    QStringLiteral("Nothing downloads %1 in this version").arg(trLoggable(url)),
                    QStringLiteral("Downloads are not available in this version."),
                    QStringLiteral("Загрузка файлов по ссылке в этой версии недоступна."));
        return;
    }
    downloads->downloadURL(url, info);
}

void TRURLSchemeHandler::facebookRedirect(const QUrl& url)
{
    if (!trHasQueryValue(url, QStringLiteral("state")) || !trHasQueryValue(url, QStringLiteral("code")))
        return;
    TRSignInRedirectLink* signIns = m_env.signIns ? m_env.signIns() : nullptr;
    if (!signIns) {
        m_env.log.addError(logName, QStringLiteral("No sign-in waits for the Facebook answer"), std::nullopt,
                           TR_LOG_ORIGIN);
        return;
    }
    signIns->facebookReturnedState(trQueryValue(url, QStringLiteral("state")),
                                   trQueryValue(url, QStringLiteral("code")));
}

void TRURLSchemeHandler::dropboxRedirect(const QUrl& url)
{
    if (TRSignInRedirectLink* signIns = m_env.signIns ? m_env.signIns() : nullptr)
        signIns->dropboxRedirect(url);
    else
        m_env.log.addError(logName, QStringLiteral("No sign-in waits for the Dropbox answer"), std::nullopt,
                           TR_LOG_ORIGIN);
    m_env.notifications.post(TRNotificationName::dropboxAuth, nullptr, {{QStringLiteral("url"), url}});
}

void TRURLSchemeHandler::resnapAction(const QUrl& url)
{
    const QString text = url.toString(QUrl::FullyEncoded);
    if (!text.contains(QLatin1String("resnap")))
        return;
    QString rest = text;
    rest.remove(actionScheme + QStringLiteral("://"));
    const QStringList parts = rest.split(QLatin1Char('/'));
    if (parts.size() < 2)
        return;
    const QString id = parts.at(1);
    static const QRegularExpression plainId(QStringLiteral("^[A-Za-z0-9_-]{1,128}$"));
    if (!plainId.match(id).hasMatch()) {
        refuse(QStringLiteral("Not an image id: %1").arg(id.left(64)),
               QStringLiteral("Wrong file format, it's not an image"),
               QStringLiteral("Неверный формат, это не изображение"));
        return;
    }
    QUrl page = m_env.site;
    page.setPath(page.path() + QStringLiteral("/image/") + id);
    download(page, TRAfterDownloadInfo::instanceForTavrEditor());
}

void TRURLSchemeHandler::imageLink(const QUrl& url)
{
    QString rest = trSchemeRest(url, linkScheme);
    if (QUrl(rest).scheme().isEmpty()) {
        const qsizetype slashes = rest.indexOf(QStringLiteral("//"));
        if (slashes >= 0)
            rest.replace(slashes, 2, QStringLiteral("://"));
    }
    QString stripped = rest;
    if (stripped.contains(QStringLiteral("https://")))
        stripped.remove(QStringLiteral("https://"));
    else
        stripped.remove(QStringLiteral("http://"));
    const QString png = QStringLiteral(".png");
    const qsizetype firstPng = stripped.indexOf(png);
    if (firstPng >= 0 && firstPng == stripped.size() - png.size())
        stripped.remove(png);
    const QStringList parts = stripped.split(QLatin1Char('/'));
    if (parts.size() == 3 && isSiteHost(parts.at(0)) && parts.at(1) == QLatin1String("image")
        && parts.at(2).size() == imageIdLength) {
        // An address that names no scheme is the site's, over https.
        QUrl address(rest);
        if (address.scheme().isEmpty())
            address = QUrl(QStringLiteral("https://") + rest);
        // The address fetched must itself be the site's page of the image: a "https://" taken out
        // of the middle of its host or path above leaves another host ("https://tavrilen.cohttps://m/...")
        // or path ("/imagehttp///...") in the address.
        const QString page = QStringLiteral("/image/") + parts.at(2);
        if (isSiteHost(address.host()) && (address.path() == page || address.path() == page + png)) {
            download(address, TRAfterDownloadInfo::instanceForTavrEditor());
            return;
        }
    }
    if (m_env.showTextMessage)
        m_env.showTextMessage(trSchemeLocalized(QStringLiteral("Wrong file format, it's not an image"),
                                                QStringLiteral("Неверный формат, это не изображение")));
}

void TRURLSchemeHandler::shortCommand(const QUrl& url)
{
    const QString rest = trSchemeRest(url, commandScheme);
    // The command and its parameters, without the query (the sign-ins' answers are read from it).
    const QString path = rest.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('#'), 0, 0);
    const QStringList parts = path.split(QLatin1Char('/'));
    const QString command = parts.value(0);
    const auto decoded = [](const QString& part) { return QUrl::fromPercentEncoding(part.toUtf8()); };
    TRSettingsWindowLink* preferences = m_env.preferences ? m_env.preferences() : nullptr;
    TRSignInRedirectLink* signIns = m_env.signIns ? m_env.signIns() : nullptr;
    const auto noSignIn = [this](const QString& service) {
        unavailable(QStringLiteral("Sign-in not available"),
                    QStringLiteral("No %1 sign-in waits for the answer in this version").arg(service),
                    QStringLiteral("The sign-in cannot be continued in this version."),
                    QStringLiteral("В этой версии вход нельзя продолжить."));
    };

    if (command == QLatin1String("resnap")) {
        if (parts.size() >= 2 && !parts.at(1).isEmpty())
            download(QUrl(decoded(parts.at(1))), TRAfterDownloadInfo::instanceForTavrEditor());
        return;
    }
    if (command == QLatin1String("download")) {
        if (parts.size() >= 3 && !parts.at(2).isEmpty())
            download(QUrl(decoded(parts.at(2))), TRAfterDownloadInfo::instanceForSave());
        return;
    }
    // The pages of the accounts pane that started a browser sign-in take its answer first.
    if (command == QLatin1String("dropbox")) {
        const QString token = trQueryValue(url, QStringLiteral("oauth_token"));
        if (preferences && preferences->continueDropboxSignIn(token))
            return;
        if (signIns)
            signIns->dropboxContinueAuthWithToken(token);
        else
            noSignIn(QStringLiteral("Dropbox"));
        return;
    }
    if (command == QLatin1String("evernote")) {
        const QString verifier = trQueryValue(url, QStringLiteral("oauth_verifier"));
        if (preferences && preferences->continueEvernoteSignIn(verifier))
            return;
        if (signIns)
            signIns->evernoteContinueAuthWithVerifier(verifier);
        else
            noSignIn(QStringLiteral("Evernote"));
        return;
    }
    if (command == QLatin1String("boxcom")) {
        const QString state = trQueryValue(url, QStringLiteral("state"));
        const QString code = trQueryValue(url, QStringLiteral("code"));
        if (preferences && preferences->continueBoxSignIn(state, code))
            return;
        if (signIns)
            signIns->boxComContinueAuthWithState(state, code);
        else
            noSignIn(QStringLiteral("Box"));
        return;
    }
    const bool accountSettings = rest == QLatin1String("open_tavrilen_account_settings");
    const bool feedback = rest == QLatin1String("open_tavrilen_feedback");
    if (!accountSettings && !feedback)
        return;
    if (!preferences) {
        unavailable(QStringLiteral("Preferences not available"),
                    QStringLiteral("\"%1\" needs the preferences window, which is missing").arg(rest),
                    QStringLiteral("The preferences are not available in this version."),
                    QStringLiteral("Настройки в этой версии недоступны."));
        return;
    }
    if (accountSettings)
        preferences->showAtAccountWithSelectedService(trTavrilenService);
    else
        preferences->showAtFeedback();
}

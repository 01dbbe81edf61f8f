#include "upload/TRURLHandler.h"

#include "foundation/StringHelpers.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRScheduler.h"
#include "foundation/TRStrings.h"
#include "platform/TRWorkspace.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRLastImagesInfo.h"
#include "upload/TRLastUpload.h"
#include "upload/TRShortenerHandler.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"

#include <QUrlQuery>

namespace {
const QString trDropboxPreviewPrefix = QStringLiteral("https://www.dropbox.com/preview/");
} // namespace

TRURLHandler::TRURLHandler(const TRUploadEnvironment& environment, TRLastImagesInfo& history, Shorten shorten)
    : m_environment(environment)
    , m_history(history)
    , m_shorten(std::move(shorten))
{
}

TRURLHandler::~TRURLHandler()
{
    for (const TRScheduler::TimerId timer : m_pending)
        m_environment.scheduler->cancel(timer);
}

bool TRURLHandler::isWebLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

QUrl TRURLHandler::urlForLink(const QString& link)
{
    QUrl url(link, QUrl::StrictMode);
    if (url.isValid())
        return url;
    if (link.startsWith(trDropboxPreviewPrefix)) {
        url = QUrl(trDropboxPreviewPrefix + TRString::urlEncoded(link.mid(trDropboxPreviewPrefix.size())),
                   QUrl::StrictMode);
        if (url.isValid())
            return url;
    }
    return QUrl(TRString::miniURLEncode(link), QUrl::StrictMode);
}

bool TRURLHandler::shouldShorten() const
{
    return m_environment.settings->shortLinks() && !TRShortenerHandler::isShortLinkDomain(m_environment) && m_shorten;
}

void TRURLHandler::handleURL(const QString& link, std::shared_ptr<TRLastUpload> item, Done success)
{
    auto timer = std::make_shared<TRScheduler::TimerId>(0);
    *timer = m_environment.scheduler->singleShot(delay, [this, timer, link, item = std::move(item),
                                                         success = std::move(success)] {
        m_pending.erase(*timer);
        // A file's own address (the synced folder's copy) never goes to the shortener.
        if (!shouldShorten() || urlForLink(link).isLocalFile()) {
            finishWithURL(link, item, success);
            return;
        }
        m_shorten(
            link,
            [this, item, success](const QString&, const QString& shortURL) { finishWithURL(shortURL, item, success); },
            [this, item, success](const QString& longURL, const TRError&) { finishWithURL(longURL, item, success); });
    });
    m_pending.insert(*timer);
}

void TRURLHandler::record(const QString& link, const std::shared_ptr<TRLastUpload>& item)
{
    // The link the user waits for goes on the clipboard first: the history's file is written
    // to the disk before it returns (tens of milliseconds on a busy disk).
    const auto copy = m_environment.settings->afterUploadCopyLink();
    if ((copy == 1 || copy == 2) && m_environment.copyText)
        m_environment.copyText(link);
    if (item) {
        item->setUrl(link);
        m_history.addItem(*item);
    }
}

void TRURLHandler::finishWithURL(const QString& link, const std::shared_ptr<TRLastUpload>& item, const Done& success)
{
    record(link, item);
    openOrNotify(urlForLink(link), item);
    if (success)
        success(link);
}

void TRURLHandler::openOrNotify(const QUrl& url, const std::shared_ptr<TRLastUpload>& item)
{
    TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr;
    const bool web = isWebLink(url);
    if (!web && !url.isLocalFile())
        m_environment.log->addError(QStringLiteral("Link not opened"),
                                    QStringLiteral("The upload's link is not a web address"), std::nullopt,
                                    TR_LOG_ORIGIN);
    if (m_environment.settings->afterUploadOpenBrowser() && web && m_environment.workspace) {
        m_environment.workspace->openURL(url);
        if (notices)
            notices->hide();
        return;
    }
    if (!notices)
        return;
    const bool file = item && item->type() == TRLastUpload::File;
    QString title;
    if (TRStrings::getSystemLanguage() == 1)
        title = file ? QStringLiteral("Файл загружен") : QStringLiteral("Картинка загружена");
    else
        title = TRStrings::text(QStringLiteral("TRNotification"), file ? QStringLiteral("TRUploadFileSuccessfulString")
                                                                       : QStringLiteral("TRUploadSuccessfulString"));
    notices->showSuccessMessage(title, web ? url : QUrl());
}

void TRURLHandler::shareURL(const QString& link, int toService, std::shared_ptr<TRLastUpload> forItem, Done success)
{
    if (!m_environment.settings->shortLinks() || !m_shorten) {
        finishShareURL(link, toService, forItem, success);
        return;
    }
    m_shorten(
        link,
        [this, toService, forItem, success](const QString&, const QString& shortURL) {
            finishShareURL(shortURL, toService, forItem, success);
        },
        [this, toService, forItem, success](const QString& longURL, const TRError&) {
            finishShareURL(longURL, toService, forItem, success);
        });
}

void TRURLHandler::finishShareURL(const QString& link, int shareService, const std::shared_ptr<TRLastUpload>& item,
                                  const Done& success)
{
    record(link, item);
    const QUrl url = urlForLink(link);
    const QString address = url.toString(QUrl::FullyEncoded);
    QUrl page;
    switch (shareService) {
    case Facebook:
        page = m_environment.endpoints->url(TREndpoints::facebookShare);
        page.setQuery(QUrlQuery{{QStringLiteral("u"), address}});
        break;
    case Twitter:
        page = m_environment.endpoints->url(TREndpoints::twitterShare);
        page.setQuery(QUrlQuery{{QStringLiteral("url"), address}});
        break;
    case Email: {
        const QString welcome
            = m_environment.endpoints->url(TREndpoints::makerSite, QStringLiteral("/welcome")).toString();
        const QString body = QStringLiteral("\n\nMade with Tavrilen.\n%1\n%2").arg(welcome, address);
        page = QUrl(QStringLiteral("mailto:"));
        page.setQuery(QStringLiteral("body=") + TRString::urlEncoded(body));
        break;
    }
    default:
        break;
    }
    if (!page.isEmpty() && isWebLink(url) && m_environment.workspace)
        m_environment.workspace->openURL(page);
    if (success)
        success(link);
}

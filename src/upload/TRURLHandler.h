#pragma once

#include "foundation/TRError.h"
#include "foundation/TRScheduler.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <set>

class TRLastImagesInfo;
class TRLastUpload;
struct TRUploadEnvironment;

// The step every upload with a public link ends in. Half a second after handleURL() it
// shortens the link when the user asked for short links, records the upload in the history,
// copies the link when the "after upload" setting says so, and then opens the link in the
// browser or shows the upload-success notification. shareURL() is the twin for an upload
// made to be shared: it shortens, records and copies the same way and hands the link to a
// Facebook or Twitter share page or to the mail composer. Runs on the main thread; only web
// links (http, https) are opened.
class TRURLHandler {
public:
    using Done = std::function<void(const QString& link)>;
    using ShortenSuccess = std::function<void(const QString& longURL, const QString& shortURL)>;
    using ShortenFailure = std::function<void(const QString& longURL, const TRError& error)>;
    // Starts shortening the link and calls exactly one of the blocks (the request queue's
    // shortenURL()).
    using Shorten = std::function<void(const QString& link, ShortenSuccess success, ShortenFailure error)>;

    static constexpr auto delay = std::chrono::milliseconds(500);
    // Share targets.
    enum ShareService { Facebook = 1, Twitter = 2, Email = 3 };

    TRURLHandler(const TRUploadEnvironment& environment, TRLastImagesInfo& history, Shorten shorten);
    // Link steps that have not begun are dropped.
    ~TRURLHandler();

    void handleURL(const QString& link, std::shared_ptr<TRLastUpload> item, Done success);
    void shareURL(const QString& link, int toService, std::shared_ptr<TRLastUpload> forItem, Done success);
    void finishWithURL(const QString& link, const std::shared_ptr<TRLastUpload>& item, const Done& success);
    void finishShareURL(const QString& link, int shareService, const std::shared_ptr<TRLastUpload>& item,
                        const Done& success);

    // Whether a link of an upload may be opened: a web address with a host.
    static bool isWebLink(const QUrl& url);
    // The link as a URL: as written when valid, else with the characters a URL cannot hold
    // escaped (after Dropbox's preview prefix only, where it has one).
    static QUrl urlForLink(const QString& link);

private:
    bool shouldShorten() const;
    void record(const QString& link, const std::shared_ptr<TRLastUpload>& item);
    void openOrNotify(const QUrl& url, const std::shared_ptr<TRLastUpload>& item);

    const TRUploadEnvironment& m_environment;
    TRLastImagesInfo& m_history;
    Shorten m_shorten;
    std::set<TRScheduler::TimerId> m_pending;
};

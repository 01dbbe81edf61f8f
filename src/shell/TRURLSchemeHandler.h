#pragma once

#include "shell/TRDownloadLink.h"
#include "shell/TRURLSchemeLink.h"

#include <QHash>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class TRLogManager;
class TRNotificationCenter;
class TRSettingsManager;
class TRSettingsWindowLink;
class TRSignInRedirectLink;

// The program's URL schemes: every link handed to the program (a later start's URL argument,
// which the desktop entry's x-scheme-handler types route here) goes to the action registered for
// its scheme. Until start-up has finished the handler only holds the newest link and runs it
// once the program is initialised.
//
// A link is data: its parts become addresses to download (web addresses only), ids of the
// maker's images (letters, digits, "-" and "_" only) and values handed to the sign-ins; nothing
// in it names a command to run or a file to open. Main thread.
class TRURLSchemeHandler : public TRURLSchemeLink {
public:
    using Action = std::function<void(const QUrl& url)>;

    struct Environment {
        TRSettingsManager& settings;
        TRLogManager& log;
        TRNotificationCenter& notifications;
        // The maker's web site (image pages are "<site>/image/<id>") and the hosts of the site and
        // its development site, which the image links must name.
        QUrl site;
        QStringList siteHosts;
        // The redirect schemes of the Facebook and Dropbox registrations are "fb<id>" and
        // "db-<key>"; an empty id or key registers no scheme.
        QString facebookAppId;
        QString dropboxAppKey;
        std::function<void(const QString& text)> showTextMessage;
        // The parts the actions hand over to, read when a link runs; any may be none.
        std::function<TRDownloadLink*()> downloads;
        std::function<TRSettingsWindowLink*()> preferences;
        std::function<TRSignInRedirectLink*()> signIns;
    };

    static inline const QString actionScheme = QStringLiteral("tavrilenaction");
    static inline const QString linkScheme = QStringLiteral("tavrilen");
    static inline const QString commandScheme = QStringLiteral("tvrln");
    static inline const QString logName = QStringLiteral("Tavrilen URL Handler");
    // Image ids of the maker's site are this long.
    static constexpr int imageIdLength = 30;

    explicit TRURLSchemeHandler(Environment environment);

    void setupDefaultSchemes() override;
    // Replaces an earlier action of the scheme; URL schemes are then active for the sign-ins.
    void addScheme(const QString& scheme, Action action);
    void removeScheme(const QString& scheme);
    QStringList schemes() const { return m_schemes.keys(); }

    void setAppInitialized(bool initialized) override;
    bool isAppInitialized() const { return m_isAppInitialized; }
    std::optional<QUrl> queuedURL() const { return m_queuedURL; }

    // A link handed to the program: "http//" repaired to "http://", then run, or held (replacing
    // one held before) until start-up has finished.
    void handleURL(const QUrl& url) override;
    void handleURLEvent(const QString& text);
    // Runs the action of the link's scheme (exact, case-sensitive); a scheme without one is logged.
    void runURL(const QUrl& url);

private:
    void facebookRedirect(const QUrl& url);
    void dropboxRedirect(const QUrl& url);
    void resnapAction(const QUrl& url);
    void imageLink(const QUrl& url);
    void shortCommand(const QUrl& url);
    // Hands a web address to the downloader; anything else is refused and the user told.
    void download(const QUrl& url, const TRAfterDownloadInfo& info);
    void refuse(const QString& reason, const QString& english, const QString& russian);
    void unavailable(const QString& name, const QString& reason, const QString& english, const QString& russian);
    bool isSiteHost(const QString& host) const;

    Environment m_env;
    QHash<QString, Action> m_schemes;
    bool m_isAppInitialized = false;
    std::optional<QUrl> m_queuedURL;
};

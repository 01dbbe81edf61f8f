#pragma once

#include "platform/TRUserNotificationCenter.h"

#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>

class TRLogManager;
class TRWorkspace;

// Routes a click on one of the program's notifications to what its user information names:
// a link, a file, the editor, the preferences, the rate-us page. Links open only when they
// are web addresses (http, https) or files in the program's own folders: a link in a
// notification may come from a server. An action button may also open a post in Slack's own
// program (a "slack:" link).
class TRNotificationRouter {
public:
    // The windows a click can lead to; each is provided by the part that owns the window.
    struct Targets {
        std::function<void()> showAtAccounts;
        std::function<void(int service)> showAtAccountWithSelectedService;
        std::function<void()> showAtGeneralSettings;
        // Loads the image file (as JPEG at full quality first when asked), gives it to the
        // editor and shows the editor.
        std::function<void(const QString& path, bool asJpeg)> openImageInEditor;
        std::function<void()> userRatedApp;
    };

    // ownFolders: the folders whose files a link may open.
    TRNotificationRouter(TRUserNotificationCenter& center, TRWorkspace& workspace, TRLogManager& log,
                         std::function<QStringList()> ownFolders);

    Targets& targets() { return m_targets; }

    void didActivateNotification(const TRUserNotification& notification, TRNotificationActivation activation);
    // The notification that started the program, by its user information.
    void routeLaunchNotification(const QVariantMap& userInfo);

    // Whether a link from a notification may be opened.
    bool mayOpen(const QUrl& url) const;

    static constexpr int amazonS3Service = 4;

private:
    void openURL(const QUrl& url);
    void openUrlOrSelectPath(const QVariantMap& userInfo);

    TRUserNotificationCenter& m_center;
    TRWorkspace& m_workspace;
    TRLogManager& m_log;
    std::function<QStringList()> m_ownFolders;
    Targets m_targets;
};

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// The names the program posts under. Their texts are part of the program's vocabulary.
namespace TRNotificationName {
inline const QString checkForShortLinks = QStringLiteral("Check for short links");
inline const QString updateUploadServices = QStringLiteral("Update Upload services");
inline const QString updateStatusBarMenuWithProgress = QStringLiteral("Update status bar menu with progress");
inline const QString showProgressWithNumber = QStringLiteral("Show progress with number");
inline const QString closeStatusBarMenus = QStringLiteral("close status bar menus");
inline const QString changeClipboardFunc = QStringLiteral("Change clipboard func");
inline const QString icloudUpload = QStringLiteral("icloud upload");
inline const QString icloudUploadVideo = QStringLiteral("icloud upload video");
inline const QString refreshSettingsView = QStringLiteral("Refresh settings View");
inline const QString flushAllSettingsOnClose = QStringLiteral("Flush all settings on close");
inline const QString newLastUpload = QStringLiteral("new last upload");
inline const QString checkClipboardForStatusMenu = QStringLiteral("check clipboard for status menu");
inline const QString startLoadingAnimation = QStringLiteral("Start loading animation");
inline const QString stopLoadingAnimation = QStringLiteral("Stop loading animation");
inline const QString initProgressForDownloader = QStringLiteral("init progress for downloader");
inline const QString removeCancelButtonFromDownloader = QStringLiteral("Remove cancel button from downloader");
inline const QString cancelFileDownloadFromURI = QStringLiteral("Cancel file download from URI");
inline const QString checkForOTNGlobally = QStringLiteral("check for OTN globally");
inline const QString dropboxAuth = QStringLiteral("dropbox_auth");
// The user picked another external editor in the preferences.
inline const QString changeExternalEditor = QStringLiteral("change external editor");
// A change of the General setting "start at launch"; user info "old" and "new".
inline const QString startAtLaunch = QStringLiteral("startAtLaunch");
// Another program changed settings.json: posted before the file's values are taken and after.
inline const QString settingsWillBeTakenFromFile = QStringLiteral("settings will be taken from file");
inline const QString settingsTakenFromFile = QStringLiteral("settings taken from file");
} // namespace TRNotificationName

// Named notifications between components that do not know each other. Observers always run
// on the main thread: a post from another thread is queued there.
class TRNotificationCenter {
public:
    using ObserverId = std::uint64_t;
    using Handler = std::function<void(const QString& name, const QObject* object, const QVariantMap& userInfo)>;

    // Calls the handler for every post of the name; with a sender, only for posts of that
    // object. The observation ends with removeObserver, or when the owner is destroyed.
    ObserverId addObserver(const QString& name, QObject* owner, Handler handler, const QObject* sender = nullptr);
    void removeObserver(ObserverId id);
    // Ends every observation the owner made.
    void removeObserver(const QObject* owner);

    void post(const QString& name, const QObject* object = nullptr, const QVariantMap& userInfo = {});

private:
    struct Observer {
        ObserverId id;
        QString name;
        QPointer<QObject> owner;
        bool hasOwner;
        Handler handler;
        QPointer<const QObject> sender;
        bool hasSender;
    };
    void deliver(const QString& name, QPointer<const QObject> object, bool hadObject, const QVariantMap& userInfo);

    std::mutex m_mutex;
    std::vector<Observer> m_observers;
    ObserverId m_nextId = 1;
};

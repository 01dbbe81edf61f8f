#pragma once

#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "image/TRFileManager.h"
#include "platform/TRLoginItem.h"
#include "platform/TRWorkspace.h"
#include "settings/TRSettingsManager.h"
#include "settings/TRSettingsWindowLink.h"
#include "support/FakeKeychain.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"
#include "upload/TRUploadObject.h"

#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QStringList>
#include <QUrl>

#include <memory>

class TRProgressTracker;
class TRUploadPipeline;

namespace tavrilen::test {

// The notification window as the upload pipeline sees it, recording what it is asked to show.
struct RecordingNotices : TRUploadNotices {
    struct Shown {
        QString kind; // "text", "success", "apiError"
        QString title;
        QString text;
        QUrl link;
        QJsonObject json;
        // A click opens the preferences on the Amazon S3 page.
        bool opensAccounts = false;
    };
    QList<Shown> shown;
    int hides = 0;

    void showTextMessage(const QString& text) override { shown.append({"text", {}, text, {}, {}}); }
    void showTextMessage(const QString& text, bool andOpenPreferencesWindowOnAccounts) override
    {
        shown.append({"text", {}, text, {}, {}, andOpenPreferencesWindowOnAccounts});
    }
    void showSuccessMessage(const QString& title, const QUrl& link) override
    {
        shown.append({"success", title, {}, link, {}});
    }
    void showTavrilenErrorWithTitle(const QString& title, const QJsonObject& json) override
    {
        shown.append({"apiError", title, {}, {}, json});
    }
    void hide() override { ++hides; }
    int count(const QString& kind) const;
};

struct RecordingPreferences : TRSettingsWindowLink {
    QList<int> services;
    int accountPanes = 0;
    void makeWindowFocus() override { }
    void show() override { }
    void showAtFeedback() override { }
    void showAtGeneralSettings() override { }
    void showAtAccountWithSelectedService(int service) override { services << service; }
    void showAtAccounts() override { ++accountPanes; }
};

// The browser: records what it is asked to open, and whether on the main thread.
struct RecordingWorkspace : TRWorkspace {
    QList<QUrl> opened;
    bool offMainThread = false;
    bool openURL(const QUrl& url) override;
    void selectFile(const QString&) override { }
};

// An upload environment over a fresh home: its own settings (secrets in a fake keyring unless
// one is given), logs, file manager, network session and endpoints, the real scheduler, and
// recorders for the notification window, the preferences, the browser and the clipboard.
// The logs are handed to the secret watch when the kit goes.
class UploadTestKit {
    // First made and last gone: the log cancels its write timer here when it goes, and a line
    // logged from a worker meanwhile sets one.
    TRSystemScheduler m_systemClock;
    TRScheduler* m_clock = nullptr;

public:
    explicit UploadTestKit(TRKeychain* keychain = nullptr, TRScheduler* scheduler = nullptr);
    ~UploadTestKit();
    UploadTestKit(const UploadTestKit&) = delete;
    UploadTestKit& operator=(const UploadTestKit&) = delete;

    // Points the entries at addresses (HTTPS fakes) and trusts the test certificate authority,
    // through an endpoints file as the program reads it.
    void pointAt(const QMap<QString, QUrl>& entries);
    // Signs the maker's account in with the token (registered as a secret).
    void signIn(const QString& token, const QString& user = QStringLiteral("user@example.com"));
    std::unique_ptr<TRUploadPipeline> makePipeline(TRProgressTracker* tracker = nullptr);
    // Saves the settings and reads them back into a new tree, as the next start of the program
    // would (secrets are then read from the keyring when first needed).
    void reloadSettings();

    // The history file's lines, newest first.
    QStringList historyLines() const;
    // A file of the given bytes in the home folder.
    QString writeFile(const QString& name, const QByteArray& bytes) const;
    // Everything the logs hold now.
    QByteArray logText();

    QString home;
    FakeKeychain fakeKeychain;
    TRKeychain* keychain;
    TRNotificationCenter notificationCenter;
    TREndpoints endpoints;
    std::unique_ptr<TRLogManager> log;
    std::unique_ptr<TRLoginItem> loginItem;
    std::unique_ptr<TRSettingsManager> settings;
    std::unique_ptr<TRFileManager> files;
    QNetworkAccessManager network;
    RecordingNotices notices;
    RecordingPreferences preferences;
    TRVideoUploadLink* videoViewer = nullptr; // the viewer, when a test plays it
    RecordingWorkspace workspace;
    QStringList copied;
    bool copiedOffMainThread = false;
    TRUploadEnvironment environment;
    TRUploadObject::Environment objects;

private:
    void makeSettings();
};

} // namespace tavrilen::test

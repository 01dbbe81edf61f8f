#pragma once

#include "app/TRZemlaHTTPTransport.h"
#include "foundation/TRAnalytics.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "foundation/TRUserDefaults.h"
#include "platform/TRLoginItem.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRSlackAccount.h"
#include "support/FakeKeychain.h"
#include "support/FakeZemla.h"
#include "support/HttpsFake.h"
#include "support/ManualScheduler.h"
#include "teamsharing/TRSlackChannelCache.h"
#include "teamsharing/TRZemlaEnvironment.h"
#include "teamsharing/TRZemlaOutlets.h"
#include "teamsharing/TRZemlaServer.h"
#include "upload/TRUploadEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <functional>
#include <memory>

namespace tavrilen::test {

// What the team-sharing requests hand to the windows above them, recorded.
struct RecordingZemlaOutlets : TRZemlaOutlets {
    struct Shown {
        QString kind; // "message", "text", "error", "offline"
        QString title;
        QString text;
    };
    QList<Shown> shown;
    int accountPanes = 0;
    int progressChanges = 0;
    QList<TRZemlaUploadRecord> finished;
    // Plays the user's browser on the sign-in page.
    std::function<void(const QUrl& page, const QUrl& redirect, SignInDone done)> browser;

    void lostInternetConnection() override { shown.append({"offline", {}, {}}); }
    void showMessage(const QString& title, const QString& text) override { shown.append({"message", title, text}); }
    void showTextMessage(const QString& text) override { shown.append({"text", {}, text}); }
    void showError(const QString& title, const QString& text) override { shown.append({"error", title, text}); }
    void showAtAccounts() override { ++accountPanes; }
    void progressChanged() override { ++progressChanges; }
    void showSignInPage(const QUrl& page, const QUrl& redirect, SignInDone done) override
    {
        if (browser)
            browser(page, redirect, std::move(done));
        else
            done(std::nullopt);
    }
    void uploadFinished(const TRZemlaUploadRecord& record) override { finished << record; }
    // The after-upload step, in the order it came: "copy X", "open X", "hide", "notice T|L|B".
    QStringList afterUpload;
    void copyText(const QString& text) override { afterUpload << "copy " + text; }
    void openURL(const QUrl& url) override { afterUpload << "open " + url.toString(); }
    void hideNotificationWindow() override { afterUpload << "hide"; }
    void showSuccessMessage(const QString& title, const QUrl& link, const QUrl& button) override
    {
        afterUpload << "notice " + title + "|" + link.toString() + "|" + button.toString();
    }
};

// The network access manager of the kit: it keeps the bodies of the small requests it sends
// (a listing, a sign-in step), as they go on the wire, by the address's path.
class RecordingNetwork : public QNetworkAccessManager {
public:
    QList<QPair<QString, QByteArray>> sent;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override
    {
        if (outgoingData && outgoingData->size() < 64 * 1024)
            sent.append({request.url().path(), outgoingData->peek(outgoingData->size())});
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    }
};

// The team-sharing requests over a fresh home, its settings with secrets in a fake keyring, the
// program's HTTPS request and a manual clock, talking to the fake service.
class ZemlaTestKit {
public:
    ZemlaTestKit();
    ~ZemlaTestKit();

    // A signed-in Slack account of the team, its token in the keyring.
    std::shared_ptr<TRSlackAccount> addAccount(const FakeZemla::Team& team, bool favourite, bool withToken = true);
    // Runs the event loop until the condition holds (timers of the manual clock do not move).
    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000);

    QString home;
    HttpsFake server;
    FakeZemla zemla{server};
    FakeKeychain keychain;
    ManualScheduler clock;
    // The logs write on their own clock, so that the requests' timers are the only ones on the manual one.
    TRSystemScheduler logClock;
    TRNotificationCenter notifications;
    TREndpoints endpoints;
    std::unique_ptr<TRLogManager> log;
    std::unique_ptr<TRLoginItem> loginItem;
    std::unique_ptr<TRSettingsManager> settings;
    std::unique_ptr<TRUserDefaults> defaults;
    RecordingNetwork network;
    TRUploadEnvironment uploads;
    std::unique_ptr<TRZemlaHTTPTransport> transport;
    TRSlackChannelCache channels;
    RecordingZemlaOutlets outlets;
    // The usage events sent: "category/action/label".
    QStringList events;
    TRAnalytics analytics{[this](const QString& category, const QString& action, const QString& label) {
        events << category + "/" + action + "/" + label;
    }};
    TRZemlaEnvironment environment;
    std::unique_ptr<TRZemlaServer> queue;
};

} // namespace tavrilen::test

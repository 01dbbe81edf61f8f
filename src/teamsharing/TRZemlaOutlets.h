#pragma once

#include <QMap>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// A finished team upload, as the program records it.
struct TRZemlaUploadRecord {
    QString fileId;
    QString teamId;
    QString channelId;
    // The file's page on the service's site.
    QUrl pageLink;
    // Opens the file in Slack; empty when the service gave none.
    QString slackLink;
    QString title;
    QString mime;
    // The file it was read from, when it came from disk (a movie the viewer shows).
    QString filePath;
    bool isImage = false;
};

// What the team-sharing requests reach above their own layer: the notification window, the
// preferences, the tray's progress, the sign-in page in the browser and the upload history.
// The program implements it; every call comes on the main thread. The default bodies do
// nothing, so a part that is not built plays nothing.
class TRZemlaOutlets {
public:
    using SignInParams = QMap<QString, QString>;
    using SignInDone = std::function<void(const std::optional<SignInParams>& params)>;

    virtual ~TRZemlaOutlets() = default;

    // The computer is offline.
    virtual void lostInternetConnection() { }
    // A notification with a title and a text.
    virtual void showMessage(const QString& /*title*/, const QString& /*text*/) { }
    // A notification titled with the program's name.
    virtual void showTextMessage(const QString& /*text*/) { }
    // An error notification.
    virtual void showError(const QString& /*title*/, const QString& /*text*/) { }
    // The preferences at their accounts pane.
    virtual void showAtAccounts() { }
    // The progress of the queue changed; the tray asks for it anew.
    virtual void progressChanged() { }
    // The sign-in's last step runs.
    virtual void startLoadingAnimation() { }
    // Shows the sign-in page in the user's browser and waits for the redirect to the address;
    // done gets the redirect's parameters, or none when the user cancelled.
    virtual void showSignInPage(const QUrl& /*page*/, const QUrl& /*redirect*/, SignInDone done)
    {
        done(std::nullopt);
    }
    // An upload went through: history, "Latest Uploads", viewer.
    virtual void uploadFinished(const TRZemlaUploadRecord& /*record*/) { }
    // The after-upload step: a link on the clipboard, a page in the browser, the message window
    // out of the way, the upload-success notification whose button opens the post.
    virtual void copyText(const QString& /*text*/) { }
    virtual void openURL(const QUrl& /*url*/) { }
    virtual void hideNotificationWindow() { }
    virtual void showSuccessMessage(const QString& /*title*/, const QUrl& /*link*/, const QUrl& /*button*/) { }
};

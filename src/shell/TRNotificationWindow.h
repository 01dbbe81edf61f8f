#pragma once

#include "foundation/TRError.h"
#include "foundation/TRUserAlerts.h"
#include "platform/TRUserNotificationCenter.h"
#include "upload/TRUploadNotices.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>

// The one way every part of the program tells the user about a result or a failure: each
// report becomes a desktop notification with a title, a text, the notification sound when the
// user wants sounds, and user information that says what a click does (read by the
// application delegate). There is no window of its own on Linux: hide() is harmless. The lower
// layers reach it as their TRUserAlerts, the upload pipeline as its TRUploadNotices.
class TRNotificationWindow : public TRUserAlerts, public TRUploadNotices {
public:
    struct Environment {
        TRUserNotificationCenter* center = nullptr;
        std::function<bool()> soundEffects; // the General "sound effects" flag
        std::function<std::uint8_t()> afterUploadCopyLink; // the General "after upload" code
        std::function<QString()> errorLogPath;
        std::function<int()> systemLanguage; // 1: Russian
        QUrl rateUsPage;
        std::function<void()> cancelProgress; // the status menu's progress line
    };

    // Click dictionary keys and values.
    static inline const QString typeKey = QStringLiteral("type");
    static inline const QString urlKey = QStringLiteral("url");
    static inline const QString pathKey = QStringLiteral("path");
    static inline const QString linkKey = QStringLiteral("link");
    static inline const QString actionKey = QStringLiteral("Action");
    static inline const QString urlButtonKey = QStringLiteral("urlButton");
    static inline const QString messageWithUrlOrPath = QStringLiteral("messageWithUrlOrPath");
    static inline const QString successMessage = QStringLiteral("successMessage");
    static inline const QString openImageEditorWithPath = QStringLiteral("openImageEditorWithPath");
    static inline const QString openImageEditorWithPathicloud = QStringLiteral("openImageEditorWithPathicloud");
    static inline const QString rateUs = QStringLiteral("rateUs");
    static inline const QString awsAction = QStringLiteral("AWS");
    static inline const QString openSettingsAction = QStringLiteral("Open Settings");
    // The freedesktop sound theme's sound for a new message.
    static inline const QString defaultSoundName = QStringLiteral("message-new-instant");

    explicit TRNotificationWindow(Environment environment);

    // The tray icon, once start-up has made it.
    void setStatusItemView(QObject* view) { m_statusItemView = view; }
    QObject* statusItemView() const { return m_statusItemView; }
    // Where the status menu's progress line can be cancelled (set at start-up).
    void setCancelProgress(std::function<void()> cancel) { m_environment.cancelProgress = std::move(cancel); }

    void showTextMessage(const QString& text) override;
    void showMessageWithTitle(const QString& title, const QString& desc);
    void showMessageWithTitle(const QString& title, const QString& desc, const QString& withUrl);
    void lostInternetConnection();
    void showTextMessage(const QString& text, bool andOpenPreferencesWindowOnAccounts) override;
    void showTextMessage(const QString& text, const char*) = delete; // a literal would pick the flag form
    void showTextMessage(const QString& title, const QString& withInformaitveText, const QUrl& withUrl,
                         const QString& withPath, const QString& withActionName);
    void showTextMessage(const QString& title, const QString& withInformaitveText, const QUrl& withUrl,
                         const QString& withPath);
    void showTextMessage(const QString& message, const QUrl& withURL, const QString& path);
    void showTextMessage(const QString& message, const QUrl& withURL);
    void showTextMessage(const QString& message, const QString& withPath);
    void showTextMessageToOpenEditorFromicloud(const QString& text, const QString& withFilePath);
    void showSuccessMessage(const QString& title, const QUrl& link) override;
    void showSuccessMessage(const QString& title, const QUrl& link, QObject* withButton);
    // A share to a team's channel, person or cloud: titled by the destination; a click opens the
    // link, and a button (when the button's link is another) opens that one, the post in Slack.
    void showSuccessMessage(const QString& destinationTitle, const QUrl& link, const QUrl& button);
    void showRateUsMessage();
    // A problem a lower layer dealt with; a click shows the file in its folder.
    void showProblem(const QString& title, const QString& text, const QString& path) override;

    void showTavrilenErrorWithTitle(const QString& title, const QJsonObject& json) override;
    void showErrorWithTitle(const QString& title, const std::optional<QString>& description, bool openLogs);
    void showNSWithTitle(const QString& title, const TRError& error, bool openLogs) override;
    void showNSWithTitle(const QString& title, const std::exception& exception, bool openLogs);

    void hide() override { }

    // The title of a share to a channel, a person or a team's cloud.
    QString sharedTitle(const QString& destinationTitle) const;

private:
    void deliver(const QString& title, const QString& text, const QVariantMap& userInfo,
                 const QString& actionButtonTitle = {});
    bool russian() const;
    QString tableText(const QString& key) const;
    QVariantMap linkOrFileInfo(const QUrl& url, const QString& path) const;

    Environment m_environment;
    QPointer<QObject> m_statusItemView;
};

#pragma once

#include <QString>

#include <functional>
#include <optional>

// The program's usage events by name: each operation turns one use (a capture from the status
// menu, a tool drawn with, a sign-in, a finished upload) into an event of three strings,
// category, action and label, and hands it to the sink. The composition root makes one whose
// sink is the application delegate (which queues the event for the analytics reporter) and
// hands it to every part that records events; lower layers get it through their environments.
// It keeps no state, so it may be called from any thread.
class TRAnalytics {
public:
    using Sink = std::function<void(const QString& category, const QString& action, const QString& label)>;

    explicit TRAnalytics(Sink sink);

    // The path of every event.
    void sendGAeventCategory(const QString& category, const QString& withAction, const QString& withLabel) const;

    void applicationRun() const;
    void applicationInstall() const;
    void preferencesAccountService(const QString& service, const QString& action) const;
    void preferencesAccountTavrilenLogOut() const;
    void preferencesAccountS3TestSettings(bool success) const;
    void preferencesAccountDropboxLogout() const;
    void preferencesAccountDropboxLogin(const std::optional<QString>& error) const;
    void preferencesAccountYandexDiskLogout() const;
    void preferencesAccountYandexDiskLogin(const std::optional<QString>& error) const;
    void preferencesAccountEvernoteDiskLogout() const;
    void preferencesAccountEvernoteDiskLogin(const std::optional<QString>& error) const;
    void preferencesAccountBoxComDiskLogout() const;
    void preferencesAccountBoxComDiskLogin(const std::optional<QString>& error) const;
    void preferencesAccountCloudAppLogout() const;
    void preferencesAccountCloudAppLogin(bool success) const;
    void preferencesGeneralSoundEffects(bool on) const;
    void preferencesGeneralAboutApp() const;
    void preferencesFeedbackSent(bool success) const;
    void tagTooltipShowWithSource(int source) const;
    void tagTooltipClickWithSource(int source) const;
    void shareViewOpenPrefsForSetup(const QString& serviceName) const;
    void tavrilenLoginFailed(const QString& reason) const;
    void tavrilenLoginSuccess() const;
    void uploadTavrilenComplexDirect(bool direct, const QString& extension) const;
    void uploadTavrilenSimpleDirect(bool direct, const QString& extension) const;
    void uploadToService(int service, const QString& extension) const;
    void colorPanelSelectColor(const QString& colorName) const;
    void colorPanelSelectShadowStroke(const QString& text) const;
    void editorDraw(const QString& toolTitle) const;
    void editorRedo() const;
    void editorUndo() const;
    void editorWipe() const;
    void editorRotateClockwise(bool clockwise) const;
    void editorInsertImage() const;
    void editorImageDropped() const;
    void editorInsertScreenshot() const;
    void editorUploadWithSource(int source) const;
    void editorSave(bool withDialog) const;
    void editorClose() const;
    void editorOpenExternalAppWithName(const QString& name) const;
    void editorDragMe() const;
    void editorUploadButtonClick() const;
    void videoPlayerSaveButtonClick() const;
    void videoPlayerYoutubeButtonClick() const;
    void videoPlayerYoutubeSuccess() const;
    void statusMenuAction(const QString& action) const;

    // The names events give services and sources (they differ from the accounts' names).
    static QString uploadServiceName(int service);
    static QString tagTooltipSourceName(int source);
    static QString editorUploadSourceName(int source);

private:
    void loginEvent(const QString& service, const std::optional<QString>& error) const;

    Sink m_sink;
};

#include "foundation/TRAnalytics.h"

#include "foundation/TRServiceCatalogue.h"

namespace {
const QString trNop = QStringLiteral("nop");
const QString trAccountCategory = QStringLiteral("preferences_account");
const QString trLogout = QStringLiteral("logout");
const QString trEditor = QStringLiteral("editor");

QString trChoose(bool yes, const char* whenYes, const char* whenNo)
{
    return QString::fromLatin1(yes ? whenYes : whenNo);
}
} // namespace

TRAnalytics::TRAnalytics(Sink sink)
    : m_sink(std::move(sink))
{
}

void TRAnalytics::sendGAeventCategory(const QString& category, const QString& withAction,
                                      const QString& withLabel) const
{
    if (m_sink)
        m_sink(category, withAction, withLabel);
}

QString TRAnalytics::uploadServiceName(int service)
{
    const QString name = TRServiceCatalogue::text(service, &TRServiceEntry::analyticsName);
    return name.isEmpty() ? QStringLiteral("Unknown service") : name;
}

QString TRAnalytics::tagTooltipSourceName(int source)
{
    switch (source) {
    case 1:
        return QStringLiteral("save image");
    case 2:
        return QStringLiteral("save movie");
    case 3:
        return QStringLiteral("save website screenshot");
    default:
        return QStringLiteral("save image default");
    }
}

QString TRAnalytics::editorUploadSourceName(int source)
{
    switch (source) {
    case 1:
        return QStringLiteral("hamburger upload service");
    case 3:
        return QStringLiteral("hamburger tavrilen folder");
    default:
        return QStringLiteral("default");
    }
}

void TRAnalytics::loginEvent(const QString& service, const std::optional<QString>& error) const
{
    preferencesAccountService(service, error ? QStringLiteral("Login_fail_with_error : %1").arg(*error)
                                             : QStringLiteral("Login_success"));
}

void TRAnalytics::applicationRun() const
{
    sendGAeventCategory(QStringLiteral("application"), QStringLiteral("run"), trNop);
}

void TRAnalytics::applicationInstall() const
{
    sendGAeventCategory(QStringLiteral("application"), QStringLiteral("install"), trNop);
}

void TRAnalytics::preferencesAccountService(const QString& service, const QString& action) const
{
    sendGAeventCategory(trAccountCategory, service, action);
}

void TRAnalytics::preferencesAccountTavrilenLogOut() const
{
    preferencesAccountService(QStringLiteral("Tavrilen"), trLogout);
}

void TRAnalytics::preferencesAccountS3TestSettings(bool success) const
{
    preferencesAccountService(QStringLiteral("S3 account"), trChoose(success, "Connection success", "Connection fail"));
}

void TRAnalytics::preferencesAccountDropboxLogout() const
{
    preferencesAccountService(QStringLiteral("Dropbox"), trLogout);
}

void TRAnalytics::preferencesAccountDropboxLogin(const std::optional<QString>& error) const
{
    loginEvent(QStringLiteral("Dropbox"), error);
}

void TRAnalytics::preferencesAccountYandexDiskLogout() const
{
    preferencesAccountService(QStringLiteral("Yandex disk"), trLogout);
}

void TRAnalytics::preferencesAccountYandexDiskLogin(const std::optional<QString>& error) const
{
    loginEvent(QStringLiteral("Yandex disk"), error);
}

void TRAnalytics::preferencesAccountEvernoteDiskLogout() const
{
    preferencesAccountService(QStringLiteral("Evernote"), trLogout);
}

void TRAnalytics::preferencesAccountEvernoteDiskLogin(const std::optional<QString>& error) const
{
    loginEvent(QStringLiteral("Evernote"), error);
}

void TRAnalytics::preferencesAccountBoxComDiskLogout() const
{
    preferencesAccountService(QStringLiteral("Boxcom"), trLogout);
}

void TRAnalytics::preferencesAccountBoxComDiskLogin(const std::optional<QString>& error) const
{
    loginEvent(QStringLiteral("Boxcom"), error);
}

void TRAnalytics::preferencesAccountCloudAppLogout() const
{
    preferencesAccountService(QStringLiteral("CloudApp"), trLogout);
}

void TRAnalytics::preferencesAccountCloudAppLogin(bool success) const
{
    preferencesAccountService(QStringLiteral("CloudApp"), trChoose(success, "Login_success", "Login_fail"));
}

void TRAnalytics::preferencesGeneralSoundEffects(bool on) const
{
    sendGAeventCategory(QStringLiteral("preferences_general"), QStringLiteral("sound_effects"),
                        trChoose(on, "turn_on", "turn_off"));
}

void TRAnalytics::preferencesGeneralAboutApp() const
{
    sendGAeventCategory(QStringLiteral("preferences_general"), QStringLiteral("about_tavrilen"), trNop);
}

void TRAnalytics::preferencesFeedbackSent(bool success) const
{
    sendGAeventCategory(QStringLiteral("preferences_feedback"), QStringLiteral("send_feedback"),
                        trChoose(success, "send_success", "send_fail"));
}

void TRAnalytics::tagTooltipShowWithSource(int source) const
{
    sendGAeventCategory(QStringLiteral("yarlik"), QStringLiteral("show"), tagTooltipSourceName(source));
}

void TRAnalytics::tagTooltipClickWithSource(int source) const
{
    sendGAeventCategory(QStringLiteral("yarlik"), QStringLiteral("click"), tagTooltipSourceName(source));
}

void TRAnalytics::shareViewOpenPrefsForSetup(const QString& serviceName) const
{
    sendGAeventCategory(QStringLiteral("share_view"), serviceName, QStringLiteral("open_preferences_for_setup"));
}

void TRAnalytics::tavrilenLoginFailed(const QString& reason) const
{
    sendGAeventCategory(QStringLiteral("server"), QStringLiteral("Tavrilen login fail"), reason);
}

void TRAnalytics::tavrilenLoginSuccess() const
{
    sendGAeventCategory(QStringLiteral("server"), QStringLiteral("Tavrilen login success"), trNop);
}

void TRAnalytics::uploadTavrilenComplexDirect(bool direct, const QString& extension) const
{
    sendGAeventCategory(QStringLiteral("Uploads"), trChoose(direct, "Tavrilen complex direct", "Tavrilen complex"),
                        extension);
}

void TRAnalytics::uploadTavrilenSimpleDirect(bool direct, const QString& extension) const
{
    sendGAeventCategory(QStringLiteral("Uploads"), trChoose(direct, "Tavrilen simple direct", "Tavrilen simple"),
                        extension);
}

void TRAnalytics::uploadToService(int service, const QString& extension) const
{
    sendGAeventCategory(QStringLiteral("Uploads"), uploadServiceName(service), extension);
}

void TRAnalytics::colorPanelSelectColor(const QString& colorName) const
{
    sendGAeventCategory(QStringLiteral("color_panel"), colorName, QStringLiteral("select"));
}

void TRAnalytics::colorPanelSelectShadowStroke(const QString& text) const
{
    sendGAeventCategory(QStringLiteral("color_panel"), QStringLiteral("shadow/stroke"), text);
}

void TRAnalytics::editorDraw(const QString& toolTitle) const
{
    sendGAeventCategory(trEditor, QStringLiteral("draw"), toolTitle);
}

void TRAnalytics::editorRedo() const
{
    sendGAeventCategory(trEditor, QStringLiteral("redo"), trNop);
}

void TRAnalytics::editorUndo() const
{
    sendGAeventCategory(trEditor, QStringLiteral("undo"), trNop);
}

void TRAnalytics::editorWipe() const
{
    sendGAeventCategory(trEditor, QStringLiteral("wipe"), trNop);
}

void TRAnalytics::editorRotateClockwise(bool clockwise) const
{
    sendGAeventCategory(trEditor, QStringLiteral("rotate"), trChoose(clockwise, "clockwise", "counterclockwise"));
}

void TRAnalytics::editorInsertImage() const
{
    sendGAeventCategory(trEditor, QStringLiteral("insert image"), trNop);
}

void TRAnalytics::editorImageDropped() const
{
    sendGAeventCategory(trEditor, QStringLiteral("drop image"), trNop);
}

void TRAnalytics::editorInsertScreenshot() const
{
    sendGAeventCategory(trEditor, QStringLiteral("insert screenshot"), trNop);
}

void TRAnalytics::editorUploadWithSource(int source) const
{
    sendGAeventCategory(trEditor, QStringLiteral("upload"), editorUploadSourceName(source));
}

void TRAnalytics::editorSave(bool withDialog) const
{
    sendGAeventCategory(trEditor, QStringLiteral("save"), trChoose(withDialog, "dialog", "default"));
}

void TRAnalytics::editorClose() const
{
    sendGAeventCategory(trEditor, QStringLiteral("upload_button"), QStringLiteral("click"));
}

void TRAnalytics::editorOpenExternalAppWithName(const QString& name) const
{
    sendGAeventCategory(trEditor, QStringLiteral("external_editor_button"), QStringLiteral("click_%1").arg(name));
}

void TRAnalytics::editorDragMe() const
{
    sendGAeventCategory(trEditor, QStringLiteral("dragMe"), trNop);
}

void TRAnalytics::editorUploadButtonClick() const
{
    sendGAeventCategory(trEditor, QStringLiteral("uploadVideoZemla"), trNop);
}

void TRAnalytics::videoPlayerSaveButtonClick() const
{
    sendGAeventCategory(QStringLiteral("video_player"), QStringLiteral("save_button"), QStringLiteral("click"));
}

void TRAnalytics::videoPlayerYoutubeButtonClick() const
{
    sendGAeventCategory(QStringLiteral("video_player"), QStringLiteral("youtube_upload_button"),
                        QStringLiteral("click"));
}

void TRAnalytics::videoPlayerYoutubeSuccess() const
{
    sendGAeventCategory(QStringLiteral("video_player"), QStringLiteral("youtube_upload"), QStringLiteral("success"));
}

void TRAnalytics::statusMenuAction(const QString& action) const
{
    sendGAeventCategory(QStringLiteral("status_menu"), action, QStringLiteral("click"));
}

/*
 * Checks which category, action and label each analytics operation hands to its sink, and that an
 * object without a sink can still be used. The sink is a lambda that stores the event in a local
 * list instead of sending it anywhere. Each table row calls one operation and compares that list
 * with the expected three strings, so a renamed event shows up as a failing row.
 */
#include "foundation/TRAnalytics.h"

#include "support/QtPrinters.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// One table row: a name for the failure message, the operation to run and the event it must
// produce. The operation takes a const reference, so only const methods of TRAnalytics can be
// called from a row.
struct EventCase {
    const char* name;
    std::function<void(const TRAnalytics&)> call;
    QStringList expected; // category, action, label
};

TEST(Analytics, EachNamedOperationSendsItsEvent)
{
    QStringList sent;
    // Captures the list by reference, so it must outlive the analytics object. Each event replaces
    // the one before it, leaving the latest for the comparison.
    const TRAnalytics analytics([&](const QString& category, const QString& action, const QString& label) {
        sent = {category, action, label};
    });
    // An empty optional means that the login succeeded. With a text inside, the label becomes
    // "Login_fail_with_error : " followed by that text, as in the row with "denied".
    const std::optional<QString> noError;
    // "nop" is the label of events that carry no further detail. Strings are compared exactly, so
    // "Boxcom" in the logout row and "BoxCom" in the upload row are two different values. Numeric
    // sources and services are turned into names: 8 gives "BoxCom", whereas 0 and 7 have no name
    // and give "Unknown service".
    const QList<EventCase> cases = {
        {"run", [](auto& a) { a.applicationRun(); }, {"application", "run", "nop"}},
        {"install", [](auto& a) { a.applicationInstall(); }, {"application", "install", "nop"}},
        {"logout",
         [](auto& a) { a.preferencesAccountTavrilenLogOut(); },
         {"preferences_account", "Tavrilen", "logout"}},
        {"s3 ok",
         [](auto& a) { a.preferencesAccountS3TestSettings(true); },
         {"preferences_account", "S3 account", "Connection success"}},
        {"s3 fail",
         [](auto& a) { a.preferencesAccountS3TestSettings(false); },
         {"preferences_account", "S3 account", "Connection fail"}},
        {"evernote fail",
         [](auto& a) { a.preferencesAccountEvernoteDiskLogin(QString("denied")); },
         {"preferences_account", "Evernote", "Login_fail_with_error : denied"}},
        {"evernote ok",
         [&](auto& a) { a.preferencesAccountEvernoteDiskLogin(noError); },
         {"preferences_account", "Evernote", "Login_success"}},
        {"box", [](auto& a) { a.preferencesAccountBoxComDiskLogout(); }, {"preferences_account", "Boxcom", "logout"}},
        {"yandex",
         [&](auto& a) { a.preferencesAccountYandexDiskLogin(noError); },
         {"preferences_account", "Yandex disk", "Login_success"}},
        {"cloudapp",
         [](auto& a) { a.preferencesAccountCloudAppLogin(false); },
         {"preferences_account", "CloudApp", "Login_fail"}},
        {"sftp page",
         [](auto& a) { a.preferencesAccountService("SFTP", "Connected"); },
         {"preferences_account", "SFTP", "Connected"}},
        {"sounds",
         [](auto& a) { a.preferencesGeneralSoundEffects(false); },
         {"preferences_general", "sound_effects", "turn_off"}},
        {"about", [](auto& a) { a.preferencesGeneralAboutApp(); }, {"preferences_general", "about_tavrilen", "nop"}},
        {"feedback",
         [](auto& a) { a.preferencesFeedbackSent(true); },
         {"preferences_feedback", "send_feedback", "send_success"}},
        {"tooltip 5", [](auto& a) { a.tagTooltipShowWithSource(5); }, {"yarlik", "show", "save image default"}},
        {"tooltip 3", [](auto& a) { a.tagTooltipClickWithSource(3); }, {"yarlik", "click", "save website screenshot"}},
        {"share view",
         [](auto& a) { a.shareViewOpenPrefsForSetup("Dropbox"); },
         {"share_view", "Dropbox", "open_preferences_for_setup"}},
        {"login fail",
         [](auto& a) { a.tavrilenLoginFailed("Wrong password"); },
         {"server", "Tavrilen login fail", "Wrong password"}},
        {"login ok", [](auto& a) { a.tavrilenLoginSuccess(); }, {"server", "Tavrilen login success", "nop"}},
        {"complex",
         [](auto& a) { a.uploadTavrilenComplexDirect(false, "mp4"); },
         {"Uploads", "Tavrilen complex", "mp4"}},
        {"simple direct",
         [](auto& a) { a.uploadTavrilenSimpleDirect(true, "png"); },
         {"Uploads", "Tavrilen simple direct", "png"}},
        {"service 7", [](auto& a) { a.uploadToService(7, "png"); }, {"Uploads", "Unknown service", "png"}},
        {"service 0", [](auto& a) { a.uploadToService(0, "png"); }, {"Uploads", "Unknown service", "png"}},
        {"service 8", [](auto& a) { a.uploadToService(8, "jpg"); }, {"Uploads", "BoxCom", "jpg"}},
        {"colour", [](auto& a) { a.colorPanelSelectColor("red"); }, {"color_panel", "red", "select"}},
        {"shadow",
         [](auto& a) { a.colorPanelSelectShadowStroke("turn on"); },
         {"color_panel", "shadow/stroke", "turn on"}},
        {"draw", [](auto& a) { a.editorDraw("Arrow"); }, {"editor", "draw", "Arrow"}},
        {"rotate", [](auto& a) { a.editorRotateClockwise(false); }, {"editor", "rotate", "counterclockwise"}},
        {"editor upload 2", [](auto& a) { a.editorUploadWithSource(2); }, {"editor", "upload", "default"}},
        {"editor upload 3",
         [](auto& a) { a.editorUploadWithSource(3); },
         {"editor", "upload", "hamburger tavrilen folder"}},
        {"save", [](auto& a) { a.editorSave(true); }, {"editor", "save", "dialog"}},
        {"close", [](auto& a) { a.editorClose(); }, {"editor", "upload_button", "click"}},
        {"external",
         [](auto& a) { a.editorOpenExternalAppWithName("gimp"); },
         {"editor", "external_editor_button", "click_gimp"}},
        {"zemla", [](auto& a) { a.editorUploadButtonClick(); }, {"editor", "uploadVideoZemla", "nop"}},
        {"youtube", [](auto& a) { a.videoPlayerYoutubeSuccess(); }, {"video_player", "youtube_upload", "success"}},
        {"menu", [](auto& a) { a.statusMenuAction("screencast"); }, {"status_menu", "screencast", "click"}},
    };
    for (const EventCase& c : cases) {
        // Without this, an operation that sends nothing would be compared with the event of the
        // row before. An empty list can match no row, since each expects three strings.
        sent.clear();
        c.call(analytics);
        // EXPECT lets the loop go on after a mismatch, so one run reports every wrong row by name.
        EXPECT_EQ(sent, c.expected) << c.name;
    }
}

TEST(Analytics, WithoutASinkEventsGoNowhere)
{
    // The inner braces stand for an empty sink, the outer ones construct the object.
    const TRAnalytics analytics{{}};
    analytics.applicationRun(); // must not crash
    // The name lookup is called on the class itself and needs no sink. A number without a service,
    // here the negative -1, gives the fallback name instead of an error.
    EXPECT_EQ(TRAnalytics::uploadServiceName(10), "Google Drive");
    EXPECT_EQ(TRAnalytics::uploadServiceName(-1), "Unknown service");
}

} // namespace

#include "shell/TRNotificationWindow.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class WindowCenter : public TRUserNotificationCenter {
public:
    void deliverNotification(const TRUserNotification& notification) override { delivered.append(notification); }
    void removeDeliveredNotification(quint32) override { }
    void setDelegate(TRUserNotificationCenterDelegate*) override { }
    QList<TRUserNotification> delivered;
};

class NotificationWindowTest : public ::testing::Test {
protected:
    TRNotificationWindow makeWindow()
    {
        return TRNotificationWindow(TRNotificationWindow::Environment{
            &center, [this] { return sounds; }, [this] { return afterUpload; },
            [] { return QStringLiteral("/home/u/.local/state/Tavrilen/error.log"); }, [this] { return language; },
            QUrl("https://tavrilen.com/review"), [this] { ++cancels; }});
    }
    const TRUserNotification& last() const { return center.delivered.last(); }

    WindowCenter center;
    bool sounds = false;
    std::uint8_t afterUpload = 1;
    int language = 0;
    int cancels = 0;
};

TEST_F(NotificationWindowTest, MessagesCarryTheClickInformationTheirShapeNames)
{
    struct Case {
        const char* label;
        std::function<void(TRNotificationWindow&)> show;
        QString title;
        QString text;
        QVariantMap info;
        QString button;
    };
    const QString link = "https://tvrln.com/x";
    const QString logUrl = "file:///home/u/.local/state/Tavrilen/error.log";
    const std::vector<Case> cases{
        {"text", [](auto& w) { w.showTextMessage(QStringLiteral("Saved")); }, "Tavrilen", "Saved", {}, ""},
        {"neither url nor path",
         [](auto& w) { w.showTextMessage(QStringLiteral("Done"), QUrl(), QString()); },
         "Done",
         "",
         {},
         ""},
        {"url wins over path",
         [](auto& w) {
             w.showTextMessage(QStringLiteral("Done"), QUrl("https://a.b/c"), QStringLiteral("/tmp/f.png"));
         },
         "Done",
         "The link is on the clipboard",
         {{"type", "messageWithUrlOrPath"}, {"url", "https://a.b/c"}},
         ""},
        {"path",
         [](auto& w) { w.showTextMessage(QStringLiteral("Done"), QStringLiteral("/tmp/f.png")); },
         "Done",
         "Click to show it in its folder",
         {{"type", "messageWithUrlOrPath"}, {"path", "/tmp/f.png"}},
         ""},
        {"editor without path",
         [](auto& w) { w.showTextMessageToOpenEditorFromicloud(QStringLiteral("New image"), QString()); },
         "Tavrilen",
         "",
         {},
         ""},
        {"editor",
         [](auto& w) {
             w.showTextMessageToOpenEditorFromicloud(QStringLiteral("New image"), QStringLiteral("/i.png"));
         },
         "Tavrilen",
         "New image",
         {{"type", "openImageEditorWithPathicloud"}, {"path", "/i.png"}},
         ""},
        {"S3",
         [](auto& w) { w.showTextMessage(QStringLiteral("Check S3"), true); },
         "Tavrilen",
         "Check S3",
         {{"Action", "AWS"}},
         ""},
        {"named action",
         [](auto& w) {
             w.showTextMessage(QStringLiteral("T"), QStringLiteral("D"), QUrl("https://ignored"),
                               QStringLiteral("/ignored"), QStringLiteral("Open Settings"));
         },
         "T",
         "D",
         {{"Action", "Open Settings"}},
         "Change"},
        {"error without description",
         [](auto& w) { w.showErrorWithTitle(QStringLiteral("Upload failed"), std::nullopt, false); },
         "Upload failed",
         "",
         {},
         ""},
        {"error with the log",
         [](auto& w) { w.showErrorWithTitle(QStringLiteral("Upload failed"), std::nullopt, true); },
         "Upload failed",
         "Click to see the details in the error log",
         {{"type", "messageWithUrlOrPath"}, {"url", logUrl}},
         ""},
        {"error value without description",
         [](auto& w) { w.showNSWithTitle(QStringLiteral("Upload failed"), TRError{}, false); },
         "Tavrilen",
         "Upload failed",
         {},
         ""},
        {"maker's API error",
         [](auto& w) {
             w.showTavrilenErrorWithTitle(QStringLiteral("Login"),
                                          QJsonObject{{"error", 403}, {"error_description", "Forbidden"}});
         },
         "Login",
         "403 (Forbidden)",
         {},
         ""},
        {"a problem a lower layer dealt with",
         [](auto& w) {
             w.showProblem(QStringLiteral("Settings file damaged"), QStringLiteral("Kept as settings.json.bad-1"),
                           QStringLiteral("/c/settings.json.bad-1"));
         },
         "Settings file damaged",
         "Kept as settings.json.bad-1",
         {{"type", "messageWithUrlOrPath"}, {"path", "/c/settings.json.bad-1"}},
         ""},
        {"a problem without a file",
         [](auto& w) { w.showProblem(QStringLiteral("Not saved"), QStringLiteral("The disk is full"), QString()); },
         "Not saved",
         "The disk is full",
         {},
         ""},
        {"rate us",
         [](auto& w) { w.showRateUsMessage(); },
         "Like Tavrilen?",
         "Leave us a review",
         {{"type", "rateUs"}, {"url", "https://tavrilen.com/review"}},
         ""},
        {"success",
         [&](auto& w) { w.showSuccessMessage(QStringLiteral("Uploaded"), QUrl(link)); },
         "Uploaded",
         "The link is on the clipboard",
         {{"type", "successMessage"}, {"link", link}},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TRNotificationWindow window = makeWindow();
        c.show(window);
        ASSERT_FALSE(center.delivered.isEmpty());
        EXPECT_EQ(last().title, c.title);
        EXPECT_EQ(last().informativeText, c.text);
        EXPECT_EQ(last().userInfo, c.info);
        EXPECT_EQ(last().actionButtonTitle, c.button);
        EXPECT_EQ(last().soundName, ""); // sound effects are off
    }
}

TEST_F(NotificationWindowTest, TheSuccessTextFollowsTheAfterUploadSettingAndSoundsTheSoundSetting)
{
    const std::vector<std::pair<std::uint8_t, QString>> texts{{0, "Click to open the link in your browser"},
                                                              {1, "The link is on the clipboard"},
                                                              {2, "The link is on the clipboard"},
                                                              {3, "The image is on the clipboard"}};
    sounds = true;
    for (const auto& [code, text] : texts) {
        afterUpload = code;
        makeWindow().showSuccessMessage(QStringLiteral("Uploaded"), QUrl("https://tvrln.com/x"));
        EXPECT_EQ(last().informativeText, text) << int(code);
        EXPECT_EQ(last().soundName, TRNotificationWindow::defaultSoundName);
    }
    language = 1;
    afterUpload = 1;
    makeWindow().showSuccessMessage(QStringLiteral("Uploaded"), QUrl("https://tvrln.com/x"));
    EXPECT_EQ(last().informativeText, QStringLiteral("Cсылка скопирована в буфер обмена"));
    makeWindow().lostInternetConnection();
    EXPECT_EQ(last().informativeText, QStringLiteral("Интернет соединение отсутствует"));
}

TEST_F(NotificationWindowTest, ASharedUploadIsTitledByItsDestinationTheLastMatchingRuleWinning)
{
    const std::vector<std::pair<QString, QString>> titles{
        {"#general (Acme)", "Shared to"},       {"@bob (Acme)", "Sent to"},
        {"Acme team cloud", "Uploaded to"},     {"@bob in Acme team cloud", "Uploaded to"},
        {"Облако команды Acme", "Загружено в"},
    };
    for (const auto& [destination, title] : titles) {
        makeWindow().showSuccessMessage(destination, QUrl("https://tvrln.com/x"), nullptr);
        EXPECT_EQ(last().title, title) << destination.toStdString();
        EXPECT_EQ(last().informativeText, destination + QChar(u'\r') + "The link is on the clipboard");
    }
}

TEST_F(NotificationWindowTest, TheEvernoteLimitIsNamedOnlyWhenBothMarkersAreThere)
{
    const std::vector<std::pair<std::string, QString>> descriptions{
        {"EDAMUserException(errorCode:QUOTA, parameter:Accounting.uploadLimit)",
         "Reached monthly upload limit for the Evernote service."},
        {"EDAMUserException(errorCode:AUTH)", "EDAMUserException(errorCode:AUTH)"},
        {"parameter:Accounting.uploadLimit", "parameter:Accounting.uploadLimit"},
    };
    for (const auto& [what, text] : descriptions) {
        makeWindow().showNSWithTitle(QStringLiteral("Evernote"), std::runtime_error(what), false);
        EXPECT_EQ(last().informativeText, text);
    }
    EXPECT_EQ(cancels, 3); // the progress line is cancelled each time
}

} // namespace

// CloudApp in the shipped program, used as a user uses it: the e-mail and password typed into
// the Account pane's CloudApp page (a wrong password leaves the page signed out, the right one
// signs in with the address as CloudApp spells it and the password in the desktop's keyring),
// a handed file landing at CloudApp under its name with the link on the clipboard, and, once
// the allowance is used up, the user's "OK" sending a copy to the maker's cloud, whole.
#include "foundation/TRFolders.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "support/FakeCloudApp.h"
#include "support/HttpsFake.h"
#include "support/KeyringControl.h"
#include "support/ProgramFixture.h"
#include "support/QtPrinters.h"
#include "support/SignedInMakerCloud.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

namespace cloudapp_smoke_test {

using namespace tavrilen::test;

const QString cloudAppPassword = QStringLiteral("correct horse battery");

class CloudAppSmokeTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        for (const char* tool : {"xclip", "secret-tool", "xdotool"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is needed (tools/deps)";
        ASSERT_TRUE(server.isRunning());
        ASSERT_TRUE(maker.prepare(home, program));
        auto entries = maker.api.endpoints();
        entries.insert(cloud.endpoints());
        program.setExtraEnvironment(
            {"TAVRILEN_ENDPOINTS=" + HttpsFake::writeEndpointsFile(home + "/endpoints", entries)});
    }
    void TearDown() override
    {
        EXPECT_EQ(cloud.problems(), QStringList());
        if (maker.settings())
            maker.settings()->accounts()->cloudApp()->clearAccount();
        secretTool({"clear", "service", "Tavrilen+CloudApp"});
        ProgramFixture::TearDown();
    }
    static QString errors() { return TavrilenProgram::logNames("error.log").join(", "); }
    static QByteArray written()
    {
        QByteArray all;
        for (const QString& path : {TRFolders::stateDir() + "/activity.log", TRFolders::stateDir() + "/error.log",
                                    TRFolders::settingsDir() + "/settings.json"}) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                all += file.readAll();
        }
        return all;
    }
    QString picture(const QString& name, const QByteArray& bytes) const
    {
        QFile file(home + "/" + name);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }
    static QByteArray pngBytes(int seed)
    {
        QImage image(320, 240, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x * seed) % 256, y * 3 % 256, (x * y) % 256));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    static bool xdotool(const QStringList& arguments) { return QProcess::execute("xdotool", arguments) == 0; }

    HttpsFake server;
    FakeCloudApp cloud{server};
    SignedInMakerCloud maker{QStringLiteral("cloudapp-smoke-maker-token")};
};

TEST_F(CloudAppSmokeTest, TheAccountPageSignsInWithTheTypedEmailAndPassword)
{
    ASSERT_TRUE(maker.signIn(home));
    startInTray();
    ASSERT_TRUE(program.clickMenuItem("Preferences…"));
    const auto general = program.waitForWindow("Tavrilen | General");
    ASSERT_TRUE(general.has_value());
    const QString window = general->id;
    const auto click = [&](const QPoint& point) {
        return xdotool({"mousemove", "--window", window, QString::number(point.x()), QString::number(point.y()),
                        "sleep", "0.2", "click", "1"});
    };
    ASSERT_TRUE(click(QPoint(8 + 5 * 74 + 36, 32)));
    ASSERT_TRUE(program.waitForWindow("Tavrilen | Account").has_value());
    runEventsFor(500);
    // CloudApp is the tenth row of the service column.
    ASSERT_TRUE(click(QPoint(59, 64 + 9 * 37 + 18)));
    runEventsFor(500);
    // The cloud pages stand 20 in and 38 down the pane; e-mail and password are its two fields.
    const QPoint page(118 + 20, 64 + 38);
    const QPoint email = page + QPoint(112, 96);
    const QPoint password = page + QPoint(112, 133);
    ASSERT_TRUE(click(email));
    ASSERT_TRUE(xdotool({"type", "--delay", "15", "ada.lovelace@example.com"}));
    ASSERT_TRUE(click(password));
    ASSERT_TRUE(xdotool({"type", "--delay", "15", "wrong password"}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    // Three answers, then the check fails and nothing stays in the keyring.
    ASSERT_TRUE(waitUntil([&] { return cloud.digestAnswers() >= 3; }, 20000)) << errors().toStdString();
    runEventsFor(1500);
    EXPECT_EQ(cloud.digestAnswers(), 3);
    EXPECT_FALSE(secretTool({"search", "--all", "service", "Tavrilen+CloudApp"}).contains("wrong password"));

    ASSERT_TRUE(click(password));
    ASSERT_TRUE(xdotool({"key", "ctrl+a", "BackSpace"}));
    ASSERT_TRUE(xdotool({"type", "--delay", "15", cloudAppPassword}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(waitUntil([&] { return cloud.acceptedAnswers() == 1; }, 20000)) << errors().toStdString();
    // The password in the keyring, under the address as CloudApp spells it.
    ASSERT_TRUE(waitUntil(
        [&] {
            return secretTool({"lookup", "service", "Tavrilen+CloudApp", "account", "Ada.Lovelace@Example.com"}).trimmed()
                   == cloudAppPassword;
        },
        10000))
        << secretTool({"search", "--all", "service", "Tavrilen+CloudApp"}).toStdString();
    EXPECT_TRUE(program.quitFromMenu());
    EXPECT_FALSE(written().contains(cloudAppPassword.toUtf8())) << "the password left the keyring";
}

TEST_F(CloudAppSmokeTest, AHandedFileLandsUnderItsNameAndOverTheAllowanceACopyGoesToTheMakersCloud)
{
    ASSERT_TRUE(maker.signIn(home, [](TRSettingsManager& s) {
        s.setDefaultUploadService(9);
        s.setAfterUploadCopyLink(1);
        s.setAfterUploadOpenBrowser(false);
        s.setShortLinks(false);
        auto account = s.accounts()->cloudApp();
        account->setIsNull(false);
        account->setUserName("Ada.Lovelace@Example.com");
        account->setPassword(cloudAppPassword);
    }));
    startInTray();
    const QByteArray first = pngBytes(7);
    EXPECT_EQ(program.runOnce({"--upload", picture("Кошка.png", first)}), 0);
    ASSERT_TRUE(waitUntil([&] { return !cloud.items().isEmpty(); }, 20000)) << errors().toStdString();
    EXPECT_EQ(cloud.items().first().content, first);
    EXPECT_EQ(cloud.items().first().key, "items/qL1k/Koshka.png");
    const QString link = cloud.linkOf("items/qL1k/Koshka.png");
    EXPECT_TRUE(waitUntil([&] { return QString::fromUtf8(TavrilenProgram::clipboard("UTF8_STRING")) == link; }, 20000))
        << TavrilenProgram::clipboard("UTF8_STRING").toStdString() << " / " << link.toStdString();

    // The allowance is used up: the program asks, and "OK" sends the file to the maker's cloud.
    cloud.setAllowanceUsedUp(true);
    const QByteArray second = pngBytes(13);
    EXPECT_EQ(program.runOnce({"--upload", picture("second.png", second)}), 0);
    const auto alert = program.waitForWindow("Your CloudApp upload allowance is used up", 20000);
    ASSERT_TRUE(alert.has_value()) << errors().toStdString();
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", alert->id, "key", "Return"}));
    ASSERT_TRUE(waitUntil([&] { return !maker.api.files().isEmpty(); }, 30000)) << errors().toStdString();
    EXPECT_EQ(maker.api.files().first().content, second) << "the copy did not arrive whole";
    EXPECT_EQ(cloud.items().size(), 1);
    EXPECT_TRUE(program.quitFromMenu());
    EXPECT_FALSE(written().contains(cloudAppPassword.toUtf8())) << "the password left the keyring";
}

} // namespace cloudapp_smoke_test

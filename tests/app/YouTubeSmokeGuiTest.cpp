// YouTube from the video viewer of the shipped program, driven as a user drives it: the movie
// trimmed with the timeline's handle, "Youtube" chosen in the export menu, the details typed
// into the form, Upload; the Google sign-in goes through the desktop's (stub) browser, the fake
// receives the trimmed movie with the typed details, and the watch link lands on the clipboard
// and in the history. The tokens stay in the desktop's keyring.
#include "foundation/TRFolders.h"
#include "foundation/TRUserDefaults.h"
#include "support/EventWaits.h"
#include "support/FakeGoogleDrive.h"
#include "support/HttpsFake.h"
#include "support/KeyringControl.h"
#include "support/ProgramFixture.h"
#include "support/QtPrinters.h"
#include "support/TestMovies.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace youtube_smoke_test {

using namespace tavrilen::test;

class YouTubeSmokeTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        if (!TestMovies::available())
            GTEST_SKIP() << "ffmpeg and ffprobe are needed to make test movies (tools/deps)";
        for (const char* tool : {"xclip", "secret-tool", "xdotool"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is needed (tools/deps)";
        ASSERT_TRUE(unlockLoginKeyring());
        ASSERT_TRUE(server.isRunning());
        movie = home + "/clip.mp4";
        ASSERT_TRUE(TestMovies::make(movie, 10));
        program.setExtraEnvironment(
            {"TAVRILEN_ENDPOINTS=" + HttpsFake::writeEndpointsFile(home + "/endpoints", google.endpoints())});
        // The Google registration, as a packager's defaults give it.
        TRUserDefaults defaults(TRFolders::defaultsFile());
        defaults.setValue("GoogleDriveClientID", FakeGoogleDrive::clientId);
        defaults.setValue("GoogleDriveClientSecret", FakeGoogleDrive::clientSecret);
        ASSERT_TRUE(defaults.sync());
        // The desktop's browser: a stub that follows the sign-in's redirects.
        const QString bin = home + "/bin";
        QDir().mkpath(bin);
        QFile::link(QStringLiteral(TAVRILEN_STUB_BROWSER), bin + "/xdg-open");
        qputenv("PATH", (bin + ":" + qEnvironmentVariable("PATH")).toUtf8());
        qputenv("TAVRILEN_STUB_SCHEME_HANDLER", TAVRILEN_BINARY);
        qputenv("TAVRILEN_STUB_BROWSER_LOG", (home + "/browser.log").toUtf8());
    }
    void TearDown() override
    {
        EXPECT_EQ(google.problems(), QStringList());
        // The keyring of the next test starts empty.
        secretTool({"clear", "service", "OAuth2 Tavrilen: google"});
        ProgramFixture::TearDown();
    }
    // The error log, and the addresses the fake was asked for, for a failure's message.
    QString errors() const
    {
        QFile log(TRFolders::stateDir() + "/error.log");
        QString text = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).right(2000) : QString();
        QStringList asked;
        for (const auto& request : server.requests())
            asked << request.method + " " + request.path;
        return text + "\nasked: " + asked.join(", ");
    }
    static QStringList history()
    {
        QFile file(TRFolders::thumbsDir() + "/info.crd");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // Files of the home folder holding the secret (the keyring's own, encrypted, included).
    QStringList homeFilesHolding(const QString& secret) const
    {
        QStringList found;
        QDirIterator files(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.endsWith("/browser.log"))
                continue;
            QFile file(path);
            if (file.size() < 64 * 1024 * 1024 && file.open(QIODevice::ReadOnly) && file.readAll().contains(secret.toUtf8()))
                found << path;
        }
        return found;
    }
    // Keeps a picture of the screen for the reader of the test run (build/test-artifacts).
    static void saveShot(const QString& name)
    {
        runEventsFor(300);
        QDir().mkpath(QStringLiteral(TAVRILEN_TEST_ARTIFACTS));
        QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/smoke-youtube-"
                                                              + name + ".png");
    }
    static bool xdotool(const QStringList& arguments) { return QProcess::execute("xdotool", arguments) == 0; }
    bool clickAt(const QString& window, const QPoint& point) const
    {
        const QPoint at = TavrilenProgram::clientArea(window).topLeft() + point;
        return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.2", "click", "1"});
    }

    HttpsFake server;
    FakeGoogleDrive google{server};
    QString movie;
};

TEST_F(YouTubeSmokeTest, TheTrimmedMovieGoesToYouTubeWithTheTypedDetailsAfterABrowserSignIn)
{
    // GIF is the default video format: the viewer's file-type selector shows "gif", and YouTube
    // still gets a movie.
    ASSERT_TRUE(TavrilenProgram::writeSettings({{"Advanced", QJsonObject{{"Video File Format", 1}}}}));
    startInTray();
    ASSERT_EQ(program.runOnce({movie}), 0);
    const auto viewer = program.waitForWindow("clip", 15000);
    ASSERT_TRUE(viewer.has_value()) << "errors: " << errors().toStdString();
    const QRect client = TavrilenProgram::clientArea(viewer->id);
    // Two seconds off the start: the start handle (x 64, 20 above the bottom) moved 113 points.
    const QPoint handle = client.topLeft() + QPoint(64, viewer->geometry.height() - 20);
    QStringList drag{"windowactivate", "--sync", viewer->id, "mousemove", QString::number(handle.x()),
                     QString::number(handle.y()), "sleep", "0.2", "mousedown", "1"};
    for (int step = 1; step <= 4; ++step)
        drag << "mousemove" << QString::number(handle.x() + 113 * step / 4) << QString::number(handle.y());
    drag << "mouseup"
         << "1";
    ASSERT_TRUE(xdotool(drag));

    saveShot("trimmed");
    // The export menu under the title bar's arrow; opened downwards, its rows run from the
    // bottom of the list up: "Youtube" is the second row.
    QStringList before;
    for (const auto& shown : program.windows())
        before << shown.id;
    ASSERT_TRUE(clickAt(viewer->id, QPoint(viewer->geometry.width() - 37 + 14, 3 + 12)));
    std::optional<TavrilenProgram::Window> menu;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& shown : program.windows())
                if (!before.contains(shown.id) && shown.geometry.height() > 100)
                    menu = shown;
            return menu.has_value();
        },
        10000))
        << "no export menu";
    runEventsFor(400);
    saveShot("menu");
    // Rows are 24 high; the menu keeps 10 points of shadow and border above the first.
    const QRect menuArea = TavrilenProgram::clientArea(menu->id);
    ASSERT_TRUE(xdotool({"mousemove", QString::number(menuArea.left() + menuArea.width() / 2),
                         QString::number(menuArea.top() + 10 + 24 + 12), "sleep", "0.3", "click", "1"}));

    saveShot("menu-chosen");
    // The form, centred over the viewer (330 by 316): the title box has the keys.
    runEventsFor(800);
    const QPoint form((client.width() - 330) / 2, (client.height() - 316) / 2);
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", viewer->id}));
    runEventsFor(300);
    // It starts with the movie's title; the user types another.
    ASSERT_TRUE(xdotool({"key", "ctrl+a", "BackSpace"}));
    ASSERT_TRUE(xdotool({"type", "--delay", "20", "Smoke clip"}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(xdotool({"type", "--delay", "20", "About it"}));
    ASSERT_TRUE(clickAt(viewer->id, form + QPoint(230, 254)));
    ASSERT_TRUE(xdotool({"type", "--delay", "20", "cats,dogs"}));
    // Privacy: the pop-up, one item down.
    ASSERT_TRUE(clickAt(viewer->id, form + QPoint(70, 254)));
    runEventsFor(400);
    ASSERT_TRUE(xdotool({"key", "--delay", "100", "Down", "Return"}));
    runEventsFor(300);
    saveShot("form-filled");
    ASSERT_TRUE(clickAt(viewer->id, form + QPoint(212, 296)));

    // Signed out: Google's sign-in in the browser first, then the upload.
    ASSERT_TRUE(waitUntil([&] { return !google.uploads().isEmpty(); }, 60000)) << "errors: " << errors().toStdString();
    const auto video = google.uploads().first();
    const QJsonObject snippet = video.resource.value("snippet").toObject();
    EXPECT_EQ(snippet.value("title").toString(), "Smoke clip");
    EXPECT_TRUE(snippet.value("description").toString().startsWith("About it\n\n\nMade with Tavrilen - https://"))
        << snippet.value("description").toString().toStdString();
    EXPECT_EQ(snippet.value("tags").toArray(), (QJsonArray{"tavrilen", "webcam", "cats", "dogs"}));
    EXPECT_EQ(video.resource.value("status").toObject().value("privacyStatus").toString(), "unlisted");
    QTemporaryDir folder;
    QFile received(folder.path() + "/received.mp4");
    ASSERT_TRUE(received.open(QIODevice::WriteOnly));
    received.write(video.content);
    received.close();
    EXPECT_EQ(TestMovies::probe(received.fileName(), "stream=codec_name"), "h264");
    EXPECT_NEAR(TestMovies::duration(received.fileName()), 8.0, 0.1);

    const QString link = "https://www.youtube.test/watch?v=" + video.id;
    EXPECT_TRUE(waitUntil([&] { return QString::fromUtf8(TavrilenProgram::clipboard("UTF8_STRING")) == link; }, 20000))
        << TavrilenProgram::clipboard("UTF8_STRING").toStdString();
    EXPECT_TRUE(waitUntil([&] { return history().join('\n').contains(link); }, 10000));
    EXPECT_TRUE(secretTool({"search", "--all", "service", "OAuth2 Tavrilen: google"}).contains(google.refreshToken()));
    EXPECT_TRUE(QFile::exists(movie));
    EXPECT_TRUE(program.quitFromMenu());
    // The tokens are nowhere in the home folder but in the (encrypted) keyring.
    EXPECT_EQ(homeFilesHolding(google.accessToken()), QStringList());
    EXPECT_EQ(homeFilesHolding(google.refreshToken()), QStringList());
}

} // namespace youtube_smoke_test

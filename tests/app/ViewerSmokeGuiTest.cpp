// The video viewer in the running program: a movie handed to the program opens in the viewer,
// the timeline is trimmed with the real pointer, and the kept part is uploaded to the maker's
// cloud (its HTTPS fake in this process).
#include "foundation/TRFolders.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "support/FakeMakerApi.h"
#include "support/PointerDrag.h"
#include "support/ProgramFixture.h"
#include "support/SignedInMakerCloud.h"
#include "support/TestMovies.h"

#include <QDir>
#include <QDirIterator>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QMimeData>
#include <QProcess>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

using tavrilen::test::TavrilenProgram;
using tavrilen::test::TestMovies;
using tavrilen::test::waitUntil;

namespace {

class ViewerSmokeTest : public tavrilen::test::ProgramFixture {
protected:
    static inline const QString token = QStringLiteral("viewer-smoke-token-7Qx");

    void SetUp() override
    {
        ProgramFixture::SetUp();
        if (!TestMovies::available())
            GTEST_SKIP() << "ffmpeg and ffprobe are needed to make test movies (tools/deps)";
        movie = home + "/clip.mp4";
        ASSERT_TRUE(TestMovies::make(movie, 10));
    }
    static QString errors() { return TavrilenProgram::logNames("error.log").join(", "); }
    static QPoint clientOrigin(const QString& id) { return TavrilenProgram::clientArea(id).topLeft(); }
    // The viewer's window, named after the movie.
    std::optional<TavrilenProgram::Window> viewer() const { return program.waitForWindow("clip", 15000); }
    bool viewerCloses() const
    {
        return waitUntil(
            [this] {
                for (const auto& shown : program.windows())
                    if (shown.name == "clip")
                        return false;
                return true;
            },
            10000);
    }

    QString movie;
};

// The test's desktop runs no sound server: the movie's picture plays all the same (the sound
// goes nowhere) and the user is told once, not at every movie, that there is no sound output.
TEST_F(ViewerSmokeTest, WithoutASoundServerTheMoviePlaysSilentlyAndTheUserIsToldOnce)
{
    program.setExtraEnvironment({"PULSE_SERVER"});
    startInTray();
    ASSERT_EQ(program.runOnce({movie}), 0);
    const auto window = viewer();
    ASSERT_TRUE(window.has_value()) << "errors: " << errors().toStdString();
    const QPoint origin = clientOrigin(window->id);
    // The movie's picture, below the title bar.
    auto picture = [&] {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, origin.x() + 225, origin.y() + 80, 320, 200)
            .toImage();
    };
    ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", window->id, "key", "ctrl+p"}), 0);
    QThread::msleep(500);
    const QImage first = picture();
    // testsrc's counter and moving bar change every frame while it plays.
    EXPECT_TRUE(waitUntil([&] { return picture() != first; }, 15000)) << "the picture did not move after Play";
    const auto told = [] {
        return TavrilenProgram::logNames("activity.log").filter("There is no sound output").size();
    };
    EXPECT_TRUE(waitUntil([&] { return told() == 1; }, 5000)) << told();

    // A second movie: no second word.
    const QString second = home + "/clip2.mp4";
    ASSERT_TRUE(QFile::copy(movie, second));
    ASSERT_EQ(program.runOnce({second}), 0);
    ASSERT_TRUE(program.waitForWindow("clip2", 15000).has_value());
    QThread::msleep(1000);
    EXPECT_EQ(told(), 1);
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(ViewerSmokeTest, AMovieHandedToTheProgramOpensInTheViewerCentredAtItsSmallestSize)
{
    startInTray();
    // Open… now has every part it needs.
    EXPECT_TRUE(menuEntry("Open…").enabled);
    ASSERT_EQ(program.runOnce({movie}), 0);
    const auto window = viewer();
    ASSERT_TRUE(window.has_value()) << "errors: " << errors().toStdString();
    EXPECT_EQ(window->geometry.size(), QSize(770, 402));
    // Closing it keeps a movie that is no fresh recording.
    ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", window->id, "key", "ctrl+w"}), 0);
    ASSERT_TRUE(viewerCloses());
    EXPECT_TRUE(QFile::exists(movie));
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(ViewerSmokeTest, CopyToSyncedFolderCopiesTheMovieIntoTheSyncedFolderOverAFileOfItsName)
{
    const QString synced = home + "/synced";
    ASSERT_TRUE(QDir().mkpath(synced));
    QFile older(synced + "/clip.mp4");
    ASSERT_TRUE(older.open(QIODevice::WriteOnly) && older.write("an older file") > 0);
    older.close();
    ASSERT_TRUE(
        TavrilenProgram::writeSettings({{"Accounts", QJsonObject{{"iCloud Drive", QJsonObject{{"Path", synced}}}}}}));
    startInTray();
    ASSERT_EQ(program.runOnce({movie}), 0);
    const auto window = viewer();
    ASSERT_TRUE(window.has_value()) << "errors: " << errors().toStdString();
    // The File menu's "Copy to Synced Folder", by its key.
    ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", window->id, "key", "ctrl+i"}), 0);
    ASSERT_TRUE(waitUntil([&] { return TestMovies::duration(synced + "/clip.mp4") > 9.9; }, 20000))
        << "errors: " << errors().toStdString();
    EXPECT_NEAR(TestMovies::duration(synced + "/clip.mp4"), 10.0, 0.1);
    EXPECT_EQ(QDir(synced).entryList(QDir::Files | QDir::Hidden), QStringList{"clip.mp4"});
    // Delivered: the viewer goes, the movie it showed stays.
    EXPECT_TRUE(viewerCloses());
    EXPECT_TRUE(QFile::exists(movie));
    EXPECT_TRUE(program.quitFromMenu());
}

class ViewerSmokeUploadTest : public ViewerSmokeTest {
protected:
    void SetUp() override
    {
        ViewerSmokeTest::SetUp();
        if (IsSkipped())
            return;
        if (!tavrilen::test::SignedInMakerCloud::keyringToolAvailable())
            GTEST_SKIP() << "secret-tool is needed to read the keyring (tools/deps)";
        ASSERT_TRUE(cloud.prepare(home, program));
        ASSERT_TRUE(cloud.signIn(home, [](TRSettingsManager& settings) {
            settings.setAfterUploadCopyLink(1);
            settings.setAfterUploadOpenBrowser(false);
        })) << "the token is not in the keyring";
    }
    void TearDown() override { EXPECT_EQ(api.problems(), QStringList()); }

    tavrilen::test::SignedInMakerCloud cloud{token};
    tavrilen::test::FakeMakerApi& api = cloud.api;
};

TEST_F(ViewerSmokeUploadTest, TheTrimmedMovieIsUploadedToTheMakersCloud)
{
    startInTray();
    ASSERT_EQ(program.runOnce({movie}), 0);
    const auto window = viewer();
    ASSERT_TRUE(window.has_value()) << "errors: " << errors().toStdString();
    // The start handle sits at x 64 of the window, 20 above its bottom; 113 points is two
    // seconds of the 10-s movie on a 770-wide window's timeline.
    const QPoint handle = clientOrigin(window->id) + QPoint(64, window->geometry.height() - 20);
    QStringList drag{
        "windowactivate", "--sync", window->id,  "mousemove", QString::number(handle.x()), QString::number(handle.y()),
        "sleep",          "0.2",    "mousedown", "1"};
    for (int step = 1; step <= 4; ++step)
        drag << "mousemove" << QString::number(handle.x() + 113 * step / 4) << QString::number(handle.y());
    drag << "mouseup"
         << "1";
    ASSERT_EQ(QProcess::execute("xdotool", drag), 0);
    ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", window->id, "key", "ctrl+u"}), 0);

    ASSERT_TRUE(waitUntil([this] { return !api.files().isEmpty(); }, 60000)) << "errors: " << errors().toStdString();
    const auto uploaded = api.files().first();
    QTemporaryDir folder;
    const QString received = folder.path() + "/received.mp4";
    QFile file(received);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(uploaded.content);
    file.close();
    EXPECT_NEAR(TestMovies::duration(received), 8.0, 0.1);
    // The upload ends as every upload does: its link on the clipboard.
    const QString link = tavrilen::test::FakeMakerApi::siteUrl().toString() + "/file/" + uploaded.fileId;
    EXPECT_TRUE(waitUntil([&] { return QString::fromUtf8(TavrilenProgram::clipboard("UTF8_STRING")) == link; }, 20000))
        << TavrilenProgram::clipboard("UTF8_STRING").toStdString();
    EXPECT_TRUE(QFile::exists(movie)) << "a movie that is no fresh recording stays";
    EXPECT_TRUE(program.quitFromMenu());
}

// A window of another program that takes dropped files.
class ViewerDropTarget : public QWidget {
public:
    ViewerDropTarget()
    {
        setWindowTitle("Drop target");
        setAcceptDrops(true);
        setGeometry(20, 20, 180, 180);
    }
    QList<QUrl> urls;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        urls = event->mimeData()->urls();
        event->acceptProposedAction();
    }
};

TEST_F(ViewerSmokeTest, TheTrimmedMovieDraggedOutOfTheViewerLandsInAnotherWindowAsAPlayableFile)
{
    startInTray();
    ASSERT_EQ(program.runOnce({movie}), 0);
    const auto window = viewer();
    ASSERT_TRUE(window.has_value()) << "errors: " << errors().toStdString();
    // Two seconds off the start, as in the upload case.
    const QPoint start = clientOrigin(window->id) + QPoint(64, window->geometry.height() - 20);
    QStringList trim{"windowactivate",           "--sync", window->id, "mousemove", QString::number(start.x()),
                     QString::number(start.y()), "sleep",  "0.2",      "mousedown", "1"};
    for (int step = 1; step <= 4; ++step)
        trim << "mousemove" << QString::number(start.x() + 113 * step / 4) << QString::number(start.y());
    trim << "mouseup"
         << "1";
    ASSERT_EQ(QProcess::execute("xdotool", trim), 0);

    const auto handle = program.waitForWindow("Drag me");
    ASSERT_TRUE(handle.has_value()) << "no drag handle";
    EXPECT_EQ(handle->geometry.size(), QSize(24, 140));
    EXPECT_LE(std::abs(handle->geometry.left() - window->geometry.right()), 2)
        << handle->geometry.left() << " " << window->geometry.right();

    ViewerDropTarget target;
    target.show();
    ASSERT_TRUE(waitUntil([&] { return target.windowHandle() && target.windowHandle()->isExposed(); }, 5000));
    const QPoint from = handle->geometry.center();
    const QPoint to = target.mapToGlobal(QPoint(90, 90));
    ASSERT_TRUE(
        tavrilen::test::dragWithPointer({from, QPoint(from.x() - 20, from.y() + 10), QPoint(to.x() - 5, to.y()), to}));
    ASSERT_TRUE(waitUntil([&] { return !target.urls.isEmpty(); }, 20000))
        << "nothing was dropped; errors: " << errors().toStdString();
    const QString file = target.urls[0].toLocalFile();
    EXPECT_TRUE(file.startsWith(TRFolders::handedOutDir() + "/")) << file.toStdString();
    EXPECT_EQ(QFileInfo(file).fileName(), "clip.mp4");
    EXPECT_NEAR(TestMovies::duration(file), 8.0, 0.1);
    // The drop took the movie: the viewer closes, the movie (no fresh recording) stays.
    EXPECT_TRUE(viewerCloses());
    EXPECT_TRUE(QFile::exists(movie));
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(ViewerSmokeTest, TheViewersMenuKeysRenameSaveAndCloseTheMovie)
{
    startInTray();
    ASSERT_EQ(program.runOnce({movie}), 0);
    const auto window = viewer();
    ASSERT_TRUE(window.has_value()) << "errors: " << errors().toStdString();
    // Change Title selects the whole title: typing replaces it, and the window is named after it.
    ASSERT_EQ(
        QProcess::execute("xdotool", {"windowactivate", "--sync", window->id, "key", "ctrl+t", "type", "renamed"}), 0);
    const auto renamed = program.waitForWindow("renamed", 10000);
    ASSERT_TRUE(renamed.has_value()) << "the title did not change";
    // Save… opens the save panel; Escape closes it.
    ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", renamed->id, "key", "ctrl+s"}), 0);
    const auto panel = program.waitForWindow("Save As", 10000);
    ASSERT_TRUE(panel.has_value()) << "no save panel";
    ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", panel->id, "key", "Escape"}), 0);
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& shown : program.windows())
                if (shown.id == panel->id)
                    return false;
            return true;
        },
        10000));
    // Close puts the viewer away.
    ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", renamed->id, "key", "ctrl+w"}), 0);
    EXPECT_TRUE(waitUntil(
        [this] {
            for (const auto& shown : program.windows())
                if (shown.name == "renamed")
                    return false;
            return true;
        },
        10000));
    EXPECT_TRUE(QFile::exists(movie));
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(ViewerSmokeTest, TheArrowInTheDrawnTitleBarOpensTheExportMenuAndEscapeClosesIt)
{
    startInTray();
    ASSERT_EQ(program.runOnce({movie}), 0);
    const auto window = viewer();
    ASSERT_TRUE(window.has_value()) << "errors: " << errors().toStdString();
    const auto ids = [this] {
        QStringList found;
        for (const auto& shown : program.windows())
            found << shown.id;
        return found;
    };
    const QStringList before = ids();
    // The arrow stands 37 points from the right edge, in the 32-point bar the program draws.
    const QPoint arrow = clientOrigin(window->id) + QPoint(window->geometry.width() - 37 + 14, 3 + 12);
    ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", window->id, "mousemove",
                                            QString::number(arrow.x()), QString::number(arrow.y()), "click", "1"}),
              0);
    QString menu;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const QString& id : ids())
                if (!before.contains(id))
                    menu = id;
            return !menu.isEmpty();
        },
        10000))
        << "no export menu";
    ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", window->id, "key", "Escape"}), 0);
    EXPECT_TRUE(waitUntil([&] { return !ids().contains(menu); }, 10000)) << "the menu stayed";
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace

// GIF as the default video format: the viewer offers it, Save writes the movie as an animated
// GIF into the save folder, and "Movie saved" comes under the tray icon.
TEST_F(ViewerSmokeTest, SavedFromTheViewerTheMovieBecomesAnAnimatedGif)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings({{"Advanced", QJsonObject{{"Video File Format", 1},
                                                                           {"GIF Frames per second", 5},
                                                                           {"GIF Image quality", 50}}}}));
    startInTray();
    ASSERT_EQ(program.runOnce({movie}), 0);
    const auto window = viewer();
    ASSERT_TRUE(window.has_value()) << "errors: " << errors().toStdString();
    ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", window->id, "key", "ctrl+s"}), 0);
    const auto panel = program.waitForWindow("Save As", 10000);
    ASSERT_TRUE(panel.has_value()) << "no save panel";
    // The panel opens in the save folder (made for it in a fresh home) and suggests the movie's
    // title with the GIF's extension: Return saves it there.
    ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", panel->id, "sleep", "0.3", "key", "Return"}), 0);
    const QString gif = TRFolders::defaultSaveDir() + "/clip.gif";
    ASSERT_TRUE(waitUntil([&] { return TestMovies::frameCount(gif) >= 45; }, 60000))
        << "no GIF of the movie; errors: " << errors().toStdString() << [&] {
               QString found;
               QDirIterator files(home, QDir::Files, QDirIterator::Subdirectories);
               while (files.hasNext())
                   found += files.next() + " ";
               for (const auto& shown : program.windows())
                   found += "[" + shown.name + "] ";
               return found.toStdString();
           }();
    EXPECT_EQ(TestMovies::probe(gif, "stream=codec_name"), "gif");
    // The settings' five pictures a second and half the size.
    EXPECT_NEAR(TestMovies::frameCount(gif), 50, 1);
    EXPECT_EQ(TestMovies::probe(gif, "stream=width").toInt(), TestMovies::probe(movie, "stream=width").toInt() / 2);
    EXPECT_TRUE(program.waitForWindow("Movie saved", 10000).has_value());
    EXPECT_TRUE(QFile::exists(movie));
    EXPECT_TRUE(program.quitFromMenu());
}

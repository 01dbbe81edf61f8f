// The viewer on a generated 10-s movie in the test's desktop: Qt Multimedia plays it, the real
// pointer trims it on the timeline, and the kept part is written as MP4 and GIF.
#include "foundation/TRUserAlerts.h"
#include "image/TRFileManager.h"
#include "support/EventWaits.h"
#include "support/TestMovies.h"
#include "upload/TRUploadObject.h"
#include "video/TRVideoSaver.h"
#include "video/TRVideoSaverPanel.h"
#include "video/VRIMoviePlayer.h"
#include "video/VRITopPanel.h"
#include "video/VRIVideoTimeScroller.h"
#include "video/VRIVideoViewer.h"
#include "video/VRIVideoViewerBottomPanel.h"
#include "widgets/TRFiletypeSelector.h"
#include "widgets/TRWindowTitleField.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using tavrilen::test::TestMovies;
using tavrilen::test::waitUntil;

namespace {

class ViewerAlerts final : public TRUserAlerts {
public:
    void showProblem(const QString& title, const QString& text, const QString&) override
    {
        shown << title + ": " + text;
    }
    QStringList shown;
};

class VRIVideoViewerGuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        movie = TestMovies::shared("ten.mp4", 10);
        if (movie.isEmpty())
            GTEST_SKIP() << "ffmpeg and ffprobe are needed to make test movies (tools/deps)";
        VRIVideoViewer::Environment environment;
        environment.delivery.files = &TRFileManager::instance();
        environment.delivery.alerts = &alerts;
        environment.delivery.objects = TRUploadObject::Environment::shared();
        environment.delivery.moviesDir = [this] { return out.path(); };
        environment.delivery.gifFPS = [] { return 5; };
        environment.delivery.gifQuality = [] { return 50; };
        environment.delivery.alwaysSaveMovie = [] { return false; };
        environment.saver = &saver;
        environment.videoFileFormat = [] { return 0; };
        // The export menu's team rows: the test keeps what the viewer hands them.
        environment.teamRows = [this](std::function<void(VRIVideoDelivery::Ready)> item,
                                      std::function<void(const std::shared_ptr<TRUploadObject>&)> unsent) {
            teamItem = std::move(item);
            teamUnsent = std::move(unsent);
            return TRTeamExportRows();
        };
        viewer = std::make_unique<VRIVideoViewer>(environment);
        viewer->setVideoFilePath(movie);
        viewer->show();
        ASSERT_TRUE(waitUntil([this] { return viewer->isActiveWindow(); }, 5000));
        tavrilen::test::runEventsFor(300);
    }
    void TearDown() override
    {
        if (viewer)
            viewer->hide();
    }

    VRIVideoTimeScroller& timeline() { return *viewer->bottomPanel()->timeScroller(); }
    // Drags a handle so that it lands half a point past the fraction (so that the kept part
    // starts on a frame and keeps whole frames).
    bool dragHandle(bool start, double fraction)
    {
        const double length = timeline().trackLength();
        const QRectF handle = start ? timeline().startHandleRect() : timeline().endHandleRect();
        const QPoint from = timeline().mapToGlobal(QPoint(int(handle.left()) + 4, int(handle.center().y())));
        // A handle keeps its offset from the pointer: moved by dx it lands at origin + dx.
        const double origin = start ? handle.left() - 9.5 : handle.left() - 34.5;
        const int dx = int(std::lround(fraction * length + 0.5 - origin));
        QStringList arguments{"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"};
        for (int step = 1; step <= 5; ++step)
            arguments << "mousemove" << QString::number(from.x() + dx * step / 5) << QString::number(from.y());
        arguments << "mouseup"
                  << "1";
        const bool ok = QProcess::execute("xdotool", arguments) == 0;
        tavrilen::test::runEventsFor(300);
        return ok;
    }
    std::optional<QString> saveTo(const QString& path)
    {
        bool hidden = false;
        viewer->saveVideoToPath(path);
        waitUntil([&] { return (hidden = !viewer->isVisible()) || !alerts.shown.isEmpty(); }, 60000);
        if (!hidden)
            return std::nullopt;
        return path;
    }

    QTemporaryDir out;
    QString movie;
    ViewerAlerts alerts;
    TRVideoSaver saver{
        TRVideoSaver::Environment{[this] { return out.path(); },
                                  [] { return 50; },
                                  [] { return 5; },
                                  {},
                                  [](const QString& movie, double start, double end, int quality, int fps) {
                                      return TRFileManager::estimateGifSize(movie, start, end, quality, fps);
                                  }}};
    std::unique_ptr<VRIVideoViewer> viewer;
    std::function<void(VRIVideoDelivery::Ready)> teamItem;
    std::function<void(const std::shared_ptr<TRUploadObject>&)> teamUnsent;
};

TEST_F(VRIVideoViewerGuiTest, ATenSecondMovieTrimmedToTwoToSevenSecondsSavesFiveSecondsAsMp4AndGif)
{
    EXPECT_EQ(viewer->size(), QSize(770, 402));
    // Where the timeline sits, as the program's smoke test finds its handles.
    EXPECT_EQ(timeline().mapTo(viewer.get(), QPoint(0, 0)), QPoint(50, 402 - 40));
    EXPECT_EQ(timeline().width(), 770 - 150);
    EXPECT_EQ(viewer->topPanel()->nameField()->text(), "ten");
    EXPECT_DOUBLE_EQ(viewer->bottomPanel()->getMovieDuration(), TestMovies::duration(movie));
    EXPECT_EQ(viewer->bottomPanel()->timeText(), "00:00 / 00:10");

    ASSERT_TRUE(dragHandle(false, 0.7));
    ASSERT_TRUE(dragHandle(true, 0.2));
    EXPECT_NEAR(timeline().firstTrimmer(), 0.2, 1.0 / timeline().trackLength());
    EXPECT_NEAR(timeline().secondTrimmer(), 0.7, 1.0 / timeline().trackLength());

    const auto mp4 = saveTo(out.path() + "/part.mp4");
    ASSERT_TRUE(mp4.has_value()) << alerts.shown.join("; ").toStdString();
    EXPECT_NEAR(TestMovies::duration(*mp4), 5.0, 0.04 + 1e-3) << "one frame at 25 fps";
    EXPECT_EQ(TestMovies::probe(*mp4, "stream=codec_name"), "h264");

    // The GIF of the same part, at the settings' 5 frames a second and half the size.
    viewer->setVideoFilePath(movie);
    viewer->show();
    ASSERT_TRUE(waitUntil([this] { return viewer->isVisible(); }));
    tavrilen::test::runEventsFor(300);
    ASSERT_TRUE(dragHandle(false, 0.7));
    ASSERT_TRUE(dragHandle(true, 0.2));
    viewer->topPanel()->filetypeSelector()->setCurrentIndex(1);
    EXPECT_EQ(viewer->getMovieTitle(), "ten.gif");
    const auto gif = saveTo(out.path() + "/part.gif");
    ASSERT_TRUE(gif.has_value()) << alerts.shown.join("; ").toStdString();
    EXPECT_EQ(TestMovies::probe(*gif, "stream=codec_name"), "gif");
    EXPECT_EQ(TestMovies::probe(*gif, "stream=width").toInt(), 160);
    EXPECT_EQ(TestMovies::probe(*gif, "stream=height").toInt(), 120);
    EXPECT_NEAR(TestMovies::frameCount(*gif), 25, 1);
    EXPECT_TRUE(QFileInfo::exists(movie)) << "a movie that is no fresh recording stays";
}

// A GIF sent to a team's channel is a delivery like any other: its working file stays until the
// service has it, and goes when the upload finished, or when no channel was chosen after all.
TEST_F(VRIVideoViewerGuiTest, AMovieForATeamsChannelIsAwaitedUntilItsUploadFinishesOrIsGivenBack)
{
    viewer->topPanel()->filetypeSelector()->setCurrentIndex(1);
    viewer->exportController().populateExport();
    viewer->exportController().hide();
    ASSERT_TRUE(teamItem && teamUnsent) << "the export menu asked for no team rows";
    const auto make = [&] {
        std::shared_ptr<TRUploadObject> made;
        teamItem([&](const std::shared_ptr<TRUploadObject>& object) { made = object; });
        waitUntil([&] { return made != nullptr || !alerts.shown.isEmpty(); }, 60000);
        return made;
    };
    const auto sent = make();
    ASSERT_TRUE(sent) << alerts.shown.join("; ").toStdString();
    ASSERT_TRUE(QFileInfo::exists(sent->filepath()));
    EXPECT_FALSE(viewer->delivery().deliveryFinished());
    viewer->videoUploadFinish(sent->filepath());
    EXPECT_FALSE(QFileInfo::exists(sent->filepath())) << "the GIF stayed after the service had it";
    EXPECT_TRUE(viewer->delivery().deliveryFinished());

    const auto dropped = make();
    ASSERT_TRUE(dropped) << alerts.shown.join("; ").toStdString();
    ASSERT_TRUE(QFileInfo::exists(dropped->filepath()));
    teamUnsent(dropped);
    EXPECT_FALSE(QFileInfo::exists(dropped->filepath())) << "a GIF that went nowhere stayed";
    EXPECT_TRUE(QFileInfo::exists(movie));
}

TEST_F(VRIVideoViewerGuiTest, PlaybackOfTheMovieStopsAtTheEndHandleAndGoesBackToTheStart)
{
    ASSERT_TRUE(dragHandle(false, 0.15));
    viewer->toStart();
    viewer->playPause();
    EXPECT_EQ(viewer->bottomPanel()->buttonState(), 1);
    ASSERT_TRUE(waitUntil([this] { return viewer->player()->currentTime() > 0.3; }, 10000))
        << "the movie does not play";
    ASSERT_TRUE(waitUntil([this] { return !timeline().isPlaying(); }, 10000));
    EXPECT_EQ(viewer->bottomPanel()->buttonState(), 0);
    tavrilen::test::runEventsFor(300);
    EXPECT_LT(viewer->player()->currentTime(), 0.3);
}

TEST_F(VRIVideoViewerGuiTest, TheSavePanelShowsTheGifsSizeAndItsEstimateAndWritesTheChosenFormat)
{
    ASSERT_TRUE(dragHandle(false, 0.7));
    ASSERT_TRUE(dragHandle(true, 0.2));
    viewer->topPanel()->filetypeSelector()->setCurrentIndex(1);
    viewer->topPanel()->nameField()->setText("a/b: clip");
    viewer->save();
    QFileDialog* panel = saver.panel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(waitUntil([&] { return panel->isVisible(); }));
    TRVideoSaverPanel* prefs = saver.prefsView();
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->fileFormat(), 1);
    ASSERT_TRUE(waitUntil([&] { return !prefs->fileVolume().isEmpty(); }, 30000));
    // The size as the panel shows it ("412.34KB"), in bytes, held to the GIF written below.
    const QString shown = prefs->fileVolume();
    const auto parts = QRegularExpression("^([0-9]+\\.[0-9]+)(bytes|KB|MB)$").match(shown);
    ASSERT_TRUE(parts.hasMatch()) << shown.toStdString();
    const double shownBytes = parts.captured(1).toDouble()
                              * (parts.captured(2) == "MB" ? 1024.0 * 1024.0 : parts.captured(2) == "KB" ? 1024.0 : 1.0);
    // The suggested name is a file name, whatever the title holds; the extension follows the format.
    QMetaObject::invokeMethod(panel, "accept");
    const QString written = out.path() + "/ab clip.gif";
    // Whole once it ends with the GIF trailer.
    const auto whole = [&] {
        QFile file(written);
        return file.open(QIODevice::ReadOnly) && file.size() > 0 && file.seek(file.size() - 1) && file.read(1) == ";";
    };
    ASSERT_TRUE(waitUntil(whole, 60000))
        << alerts.shown.join("; ").toStdString() << QDir(out.path()).entryList().join(", ").toStdString();
    EXPECT_EQ(TestMovies::probe(written, "stream=width").toInt(), 160);
    EXPECT_NEAR(TestMovies::frameCount(written), 25, 1);
    const double writtenBytes = double(QFileInfo(written).size());
    EXPECT_NEAR(shownBytes, writtenBytes, writtenBytes * 0.15) << shown.toStdString() << " for " << writtenBytes;
}

} // namespace

namespace {
TEST_F(VRIVideoViewerGuiTest, TheMenuKeysPlayAndCloseTheViewer)
{
    ASSERT_TRUE(QProcess::execute("xdotool", {"key", "ctrl+p"}) == 0);
    ASSERT_TRUE(waitUntil([this] { return timeline().isPlaying(); }, 5000)) << QApplication::focusWidget();
    ASSERT_TRUE(QProcess::execute("xdotool", {"key", "ctrl+w"}) == 0);
    ASSERT_TRUE(waitUntil([this] { return !viewer->isVisible(); }, 5000));
    EXPECT_FALSE(viewer->player());
}
} // namespace

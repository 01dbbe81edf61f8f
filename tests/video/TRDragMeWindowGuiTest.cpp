// The viewer's drag-out handle: when a press becomes a drag, the file a drop receives (written
// while the drag goes on, handed over only once complete), the miniature the viewer shrinks to
// and its way back, and a real pointer drag onto a window that takes files.
#include "foundation/TRUserAlerts.h"
#include "image/TRFileManager.h"
#include "support/EventWaits.h"
#include "support/PointerDrag.h"
#include "support/TestMovies.h"
#include "video/TRDragMeWindow.h"
#include "video/TRDraggingButton.h"
#include "video/TRPromisedFileData.h"
#include "video/VRIVideoViewer.h"

#include <QDir>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

using tavrilen::test::TestMovies;
using tavrilen::test::waitUntil;

namespace {

TEST(TRDragMeWindowTest, APressBecomesADragOnlyPastFivePointsAcrossPlusDown)
{
    struct Case {
        QPoint moved;
        bool drags;
    };
    for (const Case& c :
         {Case{{3, 3}, true}, Case{{2, 3}, false}, Case{{-6, 0}, true}, Case{{0, 5}, false}, Case{{-3, -3}, true}})
        EXPECT_EQ(TRDragMeWindow::startsDrag(QPoint(100, 100), QPoint(100, 100) + c.moved), c.drags)
            << c.moved.x() << "," << c.moved.y();
}

TEST(TRDragMeWindowTest, TheDropTargetGetsTheFileOnlyOnceItIsWritten)
{
    QTemporaryDir folder;
    const QString path = folder.path() + "/clip.mp4";
    TRPromisedFileData data(path);
    EXPECT_TRUE(data.hasFormat("text/uri-list"));
    // The writer finishes while the target already waits for the answer.
    QTimer::singleShot(200, &data, [&] {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("movie");
        file.close();
        data.finish(true);
    });
    const QList<QUrl> urls = data.urls();
    ASSERT_EQ(urls.size(), 1);
    EXPECT_EQ(urls[0].toLocalFile(), path);
    EXPECT_EQ(QFileInfo(path).size(), 5) << "the file was complete when its name was handed over";
    EXPECT_EQ(data.data("text/uri-list"), QUrl::fromLocalFile(path).toEncoded() + "\r\n");
}

TEST(TRDragMeWindowTest, AFileThatCouldNotBeWrittenIsNotHandedOver)
{
    TRPromisedFileData data("/nonexistent/clip.mp4");
    QTimer::singleShot(50, &data, [&] { data.finish(false); });
    EXPECT_TRUE(data.urls().isEmpty());
    EXPECT_TRUE(data.data("text/uri-list").isEmpty());
}

class DragOutAlerts final : public TRUserAlerts {
public:
    void showProblem(const QString& title, const QString& text, const QString&) override
    {
        shown << title + ": " + text;
    }
    QStringList shown;
};

// A window of another program that takes dropped files.
class DragOutTarget : public QWidget {
public:
    DragOutTarget()
    {
        setWindowTitle("Drop target");
        setAcceptDrops(true);
        setGeometry(20, 500, 180, 180);
    }
    QList<QUrl> urls;
    qint64 sizeAtDrop = -1;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        urls = event->mimeData()->urls();
        if (!urls.isEmpty())
            sizeAtDrop = QFileInfo(urls[0].toLocalFile()).size();
        event->acceptProposedAction();
    }
};

class TRDragMeWindowGuiTest : public ::testing::Test {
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
        environment.videoFileFormat = [] { return 0; };
        environment.handedOutDir = handedOut.path();
        viewer = std::make_unique<VRIVideoViewer>(environment);
        viewer->setVideoFilePath(movie);
        viewer->show();
        ASSERT_TRUE(waitUntil([this] { return viewer->isActiveWindow(); }, 5000));
    }
    void TearDown() override
    {
        if (viewer)
            viewer->hide();
    }
    static QRect primary() { return QGuiApplication::primaryScreen()->geometry(); }

    QTemporaryDir out;
    QTemporaryDir handedOut;
    QString movie;
    DragOutAlerts alerts;
    std::unique_ptr<VRIVideoViewer> viewer;
};

TEST_F(TRDragMeWindowGuiTest, TheHandleStandsAtTheViewersRightEdgeUnderTheTitleBar)
{
    TRDragMeWindow& handle = *viewer->dragMeWindow();
    ASSERT_TRUE(waitUntil([&] { return handle.isVisible(); }));
    EXPECT_EQ(handle.size(), QSize(24, 140));
    const QRect frame = viewer->frameGeometry();
    EXPECT_EQ(handle.geometry(), QRect(frame.right(), frame.top() + 32, 24, 140));
    EXPECT_EQ(handle.button()->title(), "Drag me");
    viewer->hide();
    EXPECT_FALSE(handle.isVisible()) << "the handle goes with the viewer";
}

TEST_F(TRDragMeWindowGuiTest, TheViewerShrinksToAMiniatureAndComesBackCentred)
{
    const QRect before = viewer->geometry();
    viewer->minimize();
    ASSERT_TRUE(viewer->isMiniature());
    EXPECT_FALSE(viewer->dragMeWindow()->isVisible());
    // It shrinks on screen, not at one go.
    EXPECT_EQ(viewer->geometry(), before);
    // 770 × 402 becomes 240 × 125.3, 20 points right of and above the bottom-left corner of its
    // screen's free area (the test desktop's panel runs along the bottom).
    const QRect screen = viewer->screen()->availableGeometry();
    const QRect corner(screen.left() + 20, screen.bottom() + 1 - 20 - 125, 240, 125);
    ASSERT_TRUE(waitUntil([&] { return viewer->geometry() == corner; }))
        << viewer->x() << "," << viewer->y() << " " << viewer->width() << "x" << viewer->height();
    viewer->deminimize();
    EXPECT_FALSE(viewer->isMiniature());
    ASSERT_TRUE(waitUntil([&] { return viewer->size() == QSize(770, 402); }));
    const QPoint centred(primary().x() + primary().width() / 2 - 385, primary().y() + primary().height() / 2 - 201);
    EXPECT_TRUE(waitUntil([&] { return viewer->pos() == centred; })) << viewer->pos().x() << "," << viewer->pos().y();
    EXPECT_TRUE(waitUntil([&] { return viewer->dragMeWindow()->isVisible(); }));

    // A window higher than wide keeps 240 for its height.
    viewer->resize(1000, 1200);
    ASSERT_TRUE(waitUntil([&] { return viewer->size() == QSize(1000, 1200); }));
    viewer->minimize();
    EXPECT_TRUE(waitUntil([&] { return viewer->geometry() == QRect(screen.left() + 20, screen.bottom() + 1 - 20 - 240, 200, 240); }))
        << viewer->width() << "x" << viewer->height();
    viewer->deminimizeAndClose();
    EXPECT_FALSE(viewer->isMiniature());
    EXPECT_FALSE(viewer->isVisible());
}

TEST_F(TRDragMeWindowGuiTest, DraggingTheHandleOntoAWindowDropsTheMovieAndClosesTheViewer)
{
    DragOutTarget target;
    target.show();
    ASSERT_TRUE(waitUntil([&] { return target.windowHandle() && target.windowHandle()->isExposed(); }));
    ASSERT_TRUE(waitUntil([&] { return viewer->dragMeWindow()->isVisible(); }));
    const QPoint from = viewer->dragMeWindow()->geometry().center();
    const QPoint to = target.mapToGlobal(QPoint(90, 90));
    ASSERT_TRUE(
        tavrilen::test::dragWithPointer({from, QPoint(from.x() - 20, from.y() + 10), QPoint(to.x() - 5, to.y()), to}));
    ASSERT_TRUE(waitUntil([&] { return !target.urls.isEmpty(); }, 10000)) << alerts.shown.join("; ").toStdString();
    const QString file = target.urls[0].toLocalFile();
    EXPECT_TRUE(file.startsWith(handedOut.path() + "/")) << file.toStdString();
    EXPECT_EQ(QFileInfo(file).fileName(), "ten.mp4");
    EXPECT_GT(target.sizeAtDrop, 0) << "the file was complete when the target got its name";
    EXPECT_NEAR(TestMovies::duration(file), 10.0, 0.1);
    EXPECT_TRUE(waitUntil([&] { return !viewer->isVisible(); })) << "a drop closes the viewer";
    EXPECT_TRUE(QFileInfo::exists(movie)) << "a movie that is no fresh recording stays";
}

} // namespace

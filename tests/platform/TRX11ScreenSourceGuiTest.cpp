#include "platform/TRDisplaySession.h"
#include "platform/TRX11Connection.h"
#include "platform/TRX11ScreenSource.h"
#include "support/GuiTestWindow.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "support/SharedSegments.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QFile>

#include <gtest/gtest.h>
#include <unistd.h>

using tavrilen::test::GuiTestWindow;

class X11ScreenSource : public ::testing::Test {
protected:
    void TearDown() override { tavrilen::test::resetMonitors(); }

    // Every pixel of the image against what the window painted, from a point of its client area.
    static int mismatches(const QImage& image, const GuiTestWindow& window, const QPoint& clientOrigin)
    {
        int wrong = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                wrong += image.pixelColor(x, y) != window.expectedColor(clientOrigin + QPoint(x, y));
        return wrong;
    }

    // The bytes of the shared-memory segments this process created that still exist.
    static qint64 ownSegmentBytes()
    {
        qint64 bytes = 0;
        for (const qint64 size : tavrilen::test::sharedSegmentSizesOf(getpid()))
            bytes += size;
        return bytes;
    }

    // Shared-memory segments this process created that still exist.
    static int ownSegments() { return int(tavrilen::test::sharedSegmentSizesOf(getpid()).size()); }

    TRX11Connection x;
};

TEST_F(X11ScreenSource, ReadsTheMonitorsAnewOnEveryCall)
{
    ASSERT_TRUE(x.isOpen()) << x.error().toStdString();
    TRX11ScreenSource source(x);
    const QList<TRScreenInfo> before = source.screens();
    ASSERT_EQ(before.size(), 1);
    EXPECT_EQ(before.first().geometry, QRect(0, 0, 1920, 1080));

    ASSERT_TRUE(tavrilen::test::setMonitors(
        {{QStringLiteral("L"), QRect(0, 0, 1280, 1080)}, {QStringLiteral("R"), QRect(1280, 300, 640, 480)}}));
    const QList<TRScreenInfo> after = source.screens();
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[0].name, QStringLiteral("L"));
    EXPECT_TRUE(after[0].primary);
    EXPECT_EQ(after[0].geometry, QRect(0, 0, 1280, 1080));
    EXPECT_EQ(after[1].name, QStringLiteral("R"));
    EXPECT_EQ(after[1].geometry, QRect(1280, 300, 640, 480));
    EXPECT_DOUBLE_EQ(after[1].devicePixelRatio, 1.0);
    EXPECT_NE(after[0].number, after[1].number);

    ASSERT_TRUE(tavrilen::test::resetMonitors());
    EXPECT_EQ(source.screens().size(), 1);
}

TEST_F(X11ScreenSource, GrabsWhatWindowsPaintedAlsoOnAnOffsetMonitor)
{
    ASSERT_TRUE(tavrilen::test::setMonitors(
        {{QStringLiteral("L"), QRect(0, 0, 1280, 1080)}, {QStringLiteral("R"), QRect(1280, 300, 640, 480)}}));
    GuiTestWindow solid(QStringLiteral("Solid"), QColor(200, 30, 60), QRect(100, 120, 300, 200));
    std::unique_ptr<GuiTestWindow> gradient(
        GuiTestWindow::gradient(QStringLiteral("Gradient"), QRect(1350, 380, 256, 200)));
    ASSERT_TRUE(solid.showAndWait());
    ASSERT_TRUE(gradient->showAndWait());

    TRX11ScreenSource source(x);
    const TRScreenSource::Grab first = source.grab(solid.clientRect());
    ASSERT_TRUE(first.ok()) << first.error.description.toStdString();
    EXPECT_EQ(first.image.size(), QSize(300, 200));
    EXPECT_EQ(mismatches(first.image, solid, QPoint(0, 0)), 0);

    // A part of the gradient, away from the window's corner, on the second monitor.
    const QRect part(gradient->clientRect().topLeft() + QPoint(17, 9), QSize(200, 150));
    const TRScreenSource::Grab second = source.grab(part);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.image.size(), QSize(200, 150));
    EXPECT_EQ(mismatches(second.image, *gradient, QPoint(17, 9)), 0);
    EXPECT_TRUE(source.lastGrabUsedSharedMemory());

    // Without shared memory the same pixels come back.
    source.disableSharedMemory();
    const TRScreenSource::Grab plain = source.grab(part);
    ASSERT_TRUE(plain.ok());
    EXPECT_FALSE(source.lastGrabUsedSharedMemory());
    EXPECT_EQ(plain.image, second.image);
}

TEST_F(X11ScreenSource, AreaBeyondTheDesktopIsBlackThere)
{
    GuiTestWindow corner(QStringLiteral("Corner"), QColor(10, 220, 40), QRect(1800, 900, 200, 200));
    ASSERT_TRUE(corner.showAndWait());
    const QRect client = corner.clientRect();
    ASSERT_LT(client.x() + 20, 1920);
    ASSERT_LT(client.y() + 20, 1080);

    TRX11ScreenSource source(x);
    const QRect area(client.x() + 10, client.y() + 10, 1920 - client.x(), 1080 - client.y());
    const TRScreenSource::Grab grab = source.grab(area);
    ASSERT_TRUE(grab.ok());
    EXPECT_EQ(grab.image.size(), area.size());
    EXPECT_EQ(grab.image.pixelColor(0, 0), QColor(10, 220, 40));
    EXPECT_EQ(grab.image.pixelColor(area.width() - 1, area.height() - 1), QColor(Qt::black));
    EXPECT_EQ(grab.image.pixelColor(area.width() - 1, 0), QColor(Qt::black));
}

TEST_F(X11ScreenSource, KeepsOneSharedSegmentAcrossGrabs)
{
    TRX11ScreenSource source(x);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(source.grab(QRect(0, 0, 1920, 1080)).ok());
    ASSERT_TRUE(source.grab(QRect(0, 0, 200, 100)).ok());
    EXPECT_EQ(ownSegments(), 1);
}

TEST_F(X11ScreenSource, APictureKeptWhileTheScreenChangesKeepsItsPixelsAndItsSegmentComesBack)
{
    const QRect desktop(0, 0, 1920, 1080);
    GuiTestWindow red(QStringLiteral("Red"), QColor(220, 20, 20), QRect(300, 200, 200, 150));
    ASSERT_TRUE(red.showAndWait());
    TRX11ScreenSource source(x);
    source.prepare();
    EXPECT_EQ(source.sharedSegmentCount(), 1) << "made ready before the first grab";

    QImage first = source.grab(desktop).image;
    ASSERT_FALSE(first.isNull());
    const QPoint inside = red.clientRect().center();
    EXPECT_EQ(first.pixelColor(inside), QColor(220, 20, 20));
    const QImage firstPixels = first.copy();

    // A grab while the first picture is kept writes elsewhere.
    GuiTestWindow blue(QStringLiteral("Blue"), QColor(20, 20, 220), red.clientRect());
    ASSERT_TRUE(blue.showAndWait());
    QImage second = source.grab(desktop).image;
    EXPECT_EQ(second.pixelColor(inside), QColor(20, 20, 220));
    EXPECT_EQ(first, firstPixels);
    EXPECT_EQ(source.sharedSegmentCount(), 2);
    EXPECT_EQ(ownSegments(), 2);

    // Pictures opaque to the last pixel, whatever the server leaves in the unused byte.
    EXPECT_EQ(qAlpha(second.pixel(0, 0)), 255);
    EXPECT_EQ(reinterpret_cast<const quint32*>(second.constScanLine(1079))[1919] >> 24, 0xffu);

    // Once both are gone one segment waits for the next grab.
    first = QImage();
    EXPECT_EQ(source.sharedSegmentCount(), 2) << "the second is still held";
    second = QImage();
    EXPECT_EQ(source.sharedSegmentCount(), 1);
    EXPECT_EQ(ownSegments(), 1);
}

TEST_F(X11ScreenSource, KeptWhileCapturingTheSegmentComesAfterTheFirstGrabAndGoesWhenGrabsStop)
{
    using namespace std::chrono_literals;
    const QRect desktop(0, 0, 1920, 1080);
    GuiTestWindow solid(QStringLiteral("Solid"), QColor(30, 160, 90), QRect(200, 300, 400, 250));
    std::unique_ptr<GuiTestWindow> gradient(
        GuiTestWindow::gradient(QStringLiteral("Gradient"), QRect(900, 500, 256, 530)));
    ASSERT_TRUE(solid.showAndWait());
    ASSERT_TRUE(gradient->showAndWait());
    tavrilen::test::ManualScheduler clock;
    TRX11ScreenSource source(x);
    source.keepSegmentWhileCapturing(clock, 30s);

    // The first grab makes no screen-sized segment: its pixels come strip by strip through a
    // small one.
    QImage first = source.grab(desktop).image;
    ASSERT_EQ(first.size(), desktop.size());
    EXPECT_FALSE(source.lastGrabUsedSharedMemory());
    EXPECT_LE(ownSegmentBytes(), 1024 * 1024);
    EXPECT_EQ(mismatches(first.copy(gradient->clientRect()), *gradient, QPoint(0, 0)), 0);
    EXPECT_EQ(mismatches(first.copy(solid.clientRect()), solid, QPoint(0, 0)), 0);
    EXPECT_EQ(qAlpha(first.pixel(1919, 1079)), 255);

    // Shortly after, the screen-sized segment takes the small one's place; the next grabs use it
    // and read the same pixels, the window manager's panel left out (its clock may turn
    // meanwhile, on a busy machine between two grabs).
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    const auto workAreaOf = [&](const QImage& screen) { return screen.copy(workArea); };
    clock.advance(TRX11ScreenSource::segmentDelay);
    EXPECT_EQ(ownSegments(), 1);
    EXPECT_GE(ownSegmentBytes(), 1920 * 1080 * 4);
    QImage second = source.grab(desktop).image;
    EXPECT_TRUE(source.lastGrabUsedSharedMemory());
    ASSERT_EQ(second.size(), first.size());
    EXPECT_TRUE(workAreaOf(second) == workAreaOf(first));

    // Grabs keep it; once they stop, it goes, even the one a picture still held then.
    clock.advance(29s);
    ASSERT_TRUE(source.grab(QRect(0, 0, 300, 200)).ok());
    clock.advance(29s);
    EXPECT_EQ(source.sharedSegmentCount(), 2) << "the held picture's, and the small grab's waiting";
    clock.advance(2s);
    EXPECT_EQ(source.sharedSegmentCount(), 1) << "the picture still holds its own";
    second = QImage();
    EXPECT_EQ(source.sharedSegmentCount(), 0);
    EXPECT_EQ(ownSegments(), 0);

    // After the quiet spell, the same again.
    EXPECT_TRUE(workAreaOf(source.grab(desktop).image) == workAreaOf(first));
    EXPECT_FALSE(source.lastGrabUsedSharedMemory());
    clock.advance(TRX11ScreenSource::segmentDelay);
    EXPECT_EQ(ownSegments(), 1);
    clock.advance(30s);
    EXPECT_EQ(ownSegments(), 0);

    // A grab that comes before the segment is made ready makes it itself; none is made after.
    ASSERT_TRUE(source.grab(desktop).ok());
    QImage held = source.grab(desktop).image;
    EXPECT_TRUE(source.lastGrabUsedSharedMemory());
    clock.advance(TRX11ScreenSource::segmentDelay);
    EXPECT_EQ(ownSegments(), 1) << "the held picture's only";
}

TEST_F(X11ScreenSource, OneSegmentWaitsOnceThePicturesAreGoneAndPicturesOutliveTheSource)
{
    QImage kept;
    {
        TRX11ScreenSource source(x);
        QImage a = source.grab(QRect(0, 0, 1920, 1080)).image;
        QImage b = source.grab(QRect(0, 0, 1920, 1080)).image;
        ASSERT_FALSE(a.isNull());
        ASSERT_FALSE(b.isNull());
        EXPECT_EQ(source.sharedSegmentCount(), 2);
        a = QImage();
        b = QImage();
        EXPECT_EQ(source.sharedSegmentCount(), 1);
        EXPECT_EQ(ownSegments(), 1);
        kept = source.grab(QRect(0, 0, 1920, 1080)).image;
        EXPECT_EQ(source.sharedSegmentCount(), 1);
    }
    // The source has gone; its last picture still reads, and lets go of its segment with it.
    const QImage copy = kept.copy();
    EXPECT_EQ(kept, copy);
    kept = QImage();
    EXPECT_EQ(ownSegments(), 0);
}

TEST_F(X11ScreenSource, RefusesWithTheReasonAndNoPixels)
{
    const QString refusal
        = TRDisplaySession::captureRefusal(TRDisplaySession::Kind::Wayland, TRDisplaySession::Portal::None);
    TRX11ScreenSource source(x, refusal);
    const TRScreenSource::Grab grab = source.grab(QRect(0, 0, 100, 100));
    EXPECT_FALSE(grab.ok());
    EXPECT_TRUE(grab.image.isNull());
    EXPECT_EQ(grab.error.description, refusal);
    EXPECT_FALSE(source.cursor().has_value());
}

TEST_F(X11ScreenSource, EmptyAreaAndClosedDisplayFail)
{
    TRX11ScreenSource source(x);
    EXPECT_FALSE(source.grab(QRect(10, 10, 0, 5)).ok());

    TRX11Connection nowhere(QByteArrayLiteral(":4097"));
    EXPECT_FALSE(nowhere.isOpen());
    TRX11ScreenSource unreachable(nowhere);
    const TRScreenSource::Grab grab = unreachable.grab(QRect(0, 0, 10, 10));
    EXPECT_FALSE(grab.ok());
    EXPECT_FALSE(grab.error.description.isEmpty());
    EXPECT_TRUE(unreachable.screens().isEmpty());
}

TEST_F(X11ScreenSource, ReportsThePointer)
{
    TRX11ScreenSource source(x);
    QCursor::setPos(QPoint(345, 456));
    tavrilen::test::syncToolkitDisplay();
    const std::optional<TRCursorImage> cursor = source.cursor();
    ASSERT_TRUE(cursor.has_value());
    EXPECT_EQ(cursor->position, QPoint(345, 456));
    EXPECT_FALSE(cursor->image.isNull());
    EXPECT_TRUE(cursor->image.rect().contains(cursor->hotSpot));
}

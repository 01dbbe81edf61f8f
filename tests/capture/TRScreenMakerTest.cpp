#include "CaptureFixture.h"
#include "capture/DSCaptureData.h"
#include "capture/TRScreenPermission.h"
#include "foundation/TRFolders.h"
#include "image/TRImage.h"
#include "settings/TRAppearanceSettingItem.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

// Two monitors over one desktop picture: the main one (800 × 600 at the origin) and a second one
// (400 × 300) to its right, 100 pixels lower. The y axis of areas turns around y = 600.
class ScreenMakerTest : public ::testing::Test {
protected:
    void SetUp() override { useMonitors(1.0); }

    void useMonitors(qreal secondRatio)
    {
        const QSize second = QSize(400, 300) * secondRatio;
        f.screens.setScreens(
            {FakeScreenSource::screen(1, QStringLiteral("M"), QRect(0, 0, 800, 600)),
             FakeScreenSource::screen(2, QStringLiteral("S"), QRect(QPoint(800, 100), second), secondRatio)});
        f.screens.setDesktop(placePicture(QSize(800 + second.width(), 700)));
    }

    static QColor pixel(const std::shared_ptr<TRImage>& image, int x, int y)
    {
        return image->bitmap().pixelColor(x, y);
    }

    CaptureFixture f;
};

TEST_F(ScreenMakerTest, FullScreenReadsTheDisplayListAtEachCapture)
{
    const auto first = f.maker().makeFullScreen();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->bitmap().size(), QSize(800, 600));
    EXPECT_EQ(pixel(first, 799, 599), placeColor(799, 599));

    // Another monitor became the main one since.
    f.screens.setScreens({FakeScreenSource::screen(2, QStringLiteral("S"), QRect(800, 100, 400, 300)),
                          FakeScreenSource::screen(1, QStringLiteral("M"), QRect(0, 0, 800, 600))});
    const auto second = f.maker().makeFullScreen();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->size(), QSizeF(400, 300));
    EXPECT_EQ(pixel(second, 0, 0), placeColor(800, 100));
    EXPECT_FALSE(second->title().has_value());
}

TEST_F(ScreenMakerTest, AreasAreCutFromTheirScreenOrFromTheWholeDesktop)
{
    struct Case {
        const char* what;
        QRectF area; // bottom-left origin
        QPoint firstPixel; // its device pixel on the desktop
    };
    const Case cases[] = {
        {"inside the main screen", QRectF(10, 20, 100, 50), QPoint(10, 530)},
        {"inside the second screen, off the main one's origin", QRectF(820, 250, 50, 40), QPoint(820, 310)},
        {"across both screens", QRectF(780, 250, 50, 40), QPoint(780, 310)},
        {"the main screen whole", QRectF(0, 0, 800, 600), QPoint(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto image = f.maker().makeCroppedScreens(c.area, QPointF(0, 0));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), c.area.size());
        EXPECT_EQ(image->bitmap().size(), c.area.size().toSize());
        EXPECT_EQ(pixel(image, 0, 0), placeColor(c.firstPixel.x(), c.firstPixel.y()));
        const QPoint last = c.firstPixel + QPoint(int(c.area.width()) - 1, int(c.area.height()) - 1);
        EXPECT_EQ(pixel(image, int(c.area.width()) - 1, int(c.area.height()) - 1), placeColor(last.x(), last.y()));
    }
    EXPECT_EQ(f.posted.count(QStringLiteral("after crop screen add menu")), 4);
}

TEST_F(ScreenMakerTest, AreaScaleFollowsItsScreenWhileWholeScreensShrinkToTheLargestFactor)
{
    useMonitors(2.0);
    // Inside the 1x screen: cut at factor 1.
    const auto plain = f.maker().makeCroppedScreens(QRectF(10, 20, 100, 50), QPointF(0, 0));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->bitmap().size(), QSize(100, 50));
    // Inside the 2x screen: two pixels a point, shown at the area's size.
    const auto sharp = f.maker().makeCroppedScreens(QRectF(820, 250, 50, 40), QPointF(0, 0));
    ASSERT_TRUE(sharp);
    EXPECT_EQ(sharp->size(), QSizeF(50, 40));
    EXPECT_EQ(sharp->bitmap().size(), QSize(100, 80));
    EXPECT_EQ(pixel(sharp, 0, 0), placeColor(840, 520));
    // A whole 1x screen still shrinks by the largest factor of all screens.
    const auto screen = f.maker().makeWindowScreenWithScreen(f.maker().screens().first());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->size(), QSizeF(400, 300));
    EXPECT_EQ(*screen->title(), QStringLiteral("Screen"));
    EXPECT_EQ(*screen->ownerName(), QStringLiteral("Screen"));
    EXPECT_DOUBLE_EQ(f.maker().largestBackingScaleFactor(), 2.0);
}

TEST_F(ScreenMakerTest, AreaIsNamedAfterTheWindowUnderItsCentre)
{
    f.windows.setWindows(
        {FakeWindowSource::entry(11, QStringLiteral("Editor"), QStringLiteral("gedit"), QRect(0, 0, 400, 300))});
    const auto named = f.maker().makeCroppedScreens(QRectF(10, 400, 100, 50), QPointF(0, 0));
    ASSERT_TRUE(named);
    EXPECT_EQ(*named->title(), CaptureFixture::title(QStringLiteral("Editor")));
    EXPECT_EQ(*named->source(), QStringLiteral("gedit"));
    // Over no window: the program's name stands in.
    const auto unnamed = f.maker().makeCroppedScreens(QRectF(500, 20, 100, 50), QPointF(0, 0));
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(*unnamed->title(), CaptureFixture::title(TRFolders::productName()));
    EXPECT_FALSE(unnamed->source().has_value());
}

TEST_F(ScreenMakerTest, PointerIsDrawnIntoAnAreaOnlyWhenItFitsWholly)
{
    QImage arrow(10, 10, QImage::Format_ARGB32_Premultiplied);
    arrow.fill(Qt::red);
    f.screens.setCursor(TRCursorImage{arrow, QPoint(1, 1), QPoint(50, 560)});
    const QRectF area(10, 20, 100, 50); // top-left (10, 530)
    const auto with = f.maker().makeCroppedScreens(area, QPointF(0, 0), true);
    ASSERT_TRUE(with);
    EXPECT_EQ(pixel(with, 39, 29), QColor(Qt::red));
    EXPECT_EQ(pixel(with, 48, 38), QColor(Qt::red));
    EXPECT_EQ(pixel(with, 49, 39), placeColor(59, 569));

    f.screens.setCursor(TRCursorImage{arrow, QPoint(1, 1), QPoint(12, 560)}); // sticks out on the left
    const auto without = f.maker().makeCroppedScreens(area, QPointF(0, 0), true);
    ASSERT_TRUE(without);
    EXPECT_EQ(pixel(without, 0, 29), placeColor(10, 559));
}

TEST_F(ScreenMakerTest, WindowShotsAndTheDesktopPick)
{
    // The window alone: the shadow "Window Shadow" adds is below.
    f.settings->appearance()->setWindowShadow(false);
    f.windows.setWindows({
        FakeWindowSource::entry(2, QStringLiteral("Gradient"), QStringLiteral("viewer"), QRect(100, 100, 200, 150)),
        FakeWindowSource::entry(3, QStringLiteral("Half out"), QStringLiteral("viewer"), QRect(700, 500, 200, 200)),
        FakeWindowSource::entry(4, QString(), QStringLiteral("desktop"), QRect(800, 100, 400, 300),
                                TRWindowLayer::desktop),
        FakeWindowSource::entry(5, QString(), QStringLiteral("desktop"), QRect(0, 0, 100, 100), TRWindowLayer::desktop),
    });
    const auto window = f.maker().makeWindowScreen(2);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->size(), QSizeF(200, 150));
    EXPECT_EQ(pixel(window, 0, 0), placeColor(100, 100));
    EXPECT_EQ(pixel(window, 199, 149), placeColor(299, 249));
    EXPECT_EQ(*window->title(), CaptureFixture::title(QStringLiteral("Gradient")));
    EXPECT_EQ(*window->source(), QStringLiteral("viewer"));
    EXPECT_TRUE(window->isWindowScreen());

    // Only the part on a screen can be read.
    const auto half = f.maker().makeWindowScreen(3);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->size(), QSizeF(100, 100));
    EXPECT_EQ(pixel(half, 0, 0), placeColor(700, 500));

    const auto desktop = f.maker().makeWindowScreen(4);
    ASSERT_TRUE(desktop);
    EXPECT_EQ(desktop->size(), QSizeF(400, 300));
    EXPECT_EQ(pixel(desktop, 0, 0), placeColor(800, 100));
    EXPECT_EQ(*desktop->title(), QStringLiteral("Screen"));
    EXPECT_EQ(*desktop->ownerName(), QStringLiteral("Screen"));

    // A desktop that covers no whole screen is refused with a message, never a blank picture.
    EXPECT_TRUE(f.messages.isEmpty());
    EXPECT_FALSE(f.maker().makeWindowScreen(5));
    ASSERT_EQ(f.messages.size(), 1);
    EXPECT_TRUE(f.messages.first().contains(QLatin1String("covers no whole screen")));
    EXPECT_FALSE(f.log->errorLog().isEmpty());

    EXPECT_FALSE(f.maker().makeWindowScreen(99));
    EXPECT_FALSE(f.maker().makeWindowScreen(99, true));
}

TEST_F(ScreenMakerTest, WindowShotsShrinkOnlyWhenTakenAtMoreThanOnePixelAPoint)
{
    // The window alone: the shadow "Window Shadow" adds is below.
    f.settings->appearance()->setWindowShadow(false);
    useMonitors(2.0);
    f.windows.setWindows({
        FakeWindowSource::entry(2, QStringLiteral("Plain"), QStringLiteral("a"), QRect(100, 100, 200, 150)),
        // 100 × 60 points on the 2x screen: 200 × 120 pixels.
        FakeWindowSource::entry(3, QStringLiteral("Sharp"), QStringLiteral("b"), QRect(900, 300, 200, 120)),
    });
    const auto plain = f.maker().makeWindowScreen(2);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->bitmap().size(), QSize(200, 150));
    const auto sharp = f.maker().makeWindowScreen(3);
    ASSERT_TRUE(sharp);
    EXPECT_EQ(sharp->size(), QSizeF(100, 60));
    EXPECT_TRUE(sharp->isWindowScreen());
}

TEST_F(ScreenMakerTest, WindowShotWithThePointer)
{
    // The window alone: the shadow "Window Shadow" adds is below.
    f.settings->appearance()->setWindowShadow(false);
    QImage arrow(4, 4, QImage::Format_ARGB32_Premultiplied);
    arrow.fill(Qt::green);
    f.screens.setCursor(TRCursorImage{arrow, QPoint(2, 2), QPoint(152, 152)});
    f.windows.setWindows(
        {FakeWindowSource::entry(2, QStringLiteral("W"), QStringLiteral("a"), QRect(100, 100, 200, 150))});
    const auto image = f.maker().makeWindowScreen(2, true);
    ASSERT_TRUE(image);
    EXPECT_EQ(pixel(image, 50, 50), QColor(Qt::green));
    EXPECT_EQ(pixel(image, 54, 54), placeColor(154, 154));
    EXPECT_TRUE(image->isWindowScreen());
    EXPECT_EQ(*image->title(), CaptureFixture::title(QStringLiteral("W")));
}

TEST_F(ScreenMakerTest, WithAWindowsOwnPixelsTheShotHoldsThemWholeWhateverCoversItOrLiesOffTheScreens)
{
    f.settings->appearance()->setWindowShadow(false);
    f.windows.setWindows({
        FakeWindowSource::entry(2, QStringLiteral("Covered"), QStringLiteral("viewer"), QRect(100, 100, 200, 150)),
        FakeWindowSource::entry(3, QStringLiteral("Half out"), QStringLiteral("viewer"), QRect(700, 500, 200, 200)),
    });
    QImage covered(200, 150, QImage::Format_RGB32);
    covered.fill(Qt::darkCyan);
    QImage halfOut(200, 200, QImage::Format_RGB32);
    halfOut.fill(Qt::darkYellow);
    f.windows.setOwnPixels(2, covered);
    f.windows.setOwnPixels(3, halfOut);

    const auto window = f.maker().makeWindowScreen(2);
    ASSERT_TRUE(window);
    EXPECT_EQ(f.windows.ownPixelsAsked().last(), QRect(100, 100, 200, 150)); // in device pixels
    EXPECT_EQ(window->size(), QSizeF(200, 150));
    // Not what the screen shows there (another window may lie over it).
    EXPECT_EQ(pixel(window, 0, 0), QColor(Qt::darkCyan));
    EXPECT_EQ(pixel(window, 199, 149), QColor(Qt::darkCyan));
    EXPECT_TRUE(window->isWindowScreen());
    EXPECT_EQ(*window->title(), CaptureFixture::title(QStringLiteral("Covered")));

    const auto whole = f.maker().makeWindowScreen(3);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->size(), QSizeF(200, 200)); // the half off the screen too
    EXPECT_EQ(pixel(whole, 150, 150), QColor(Qt::darkYellow));
}

TEST_F(ScreenMakerTest, WithWindowShadowTheWindowSitsOverItsShadowMoreBelowThanAbove)
{
    ASSERT_TRUE(f.settings->appearance()->windowShadow()); // on by default
    QImage arrow(4, 4, QImage::Format_ARGB32_Premultiplied);
    arrow.fill(Qt::green);
    f.screens.setCursor(TRCursorImage{arrow, QPoint(2, 2), QPoint(152, 152)});
    f.windows.setWindows(
        {FakeWindowSource::entry(2, QStringLiteral("W"), QStringLiteral("a"), QRect(100, 100, 200, 150))});
    const auto image = f.maker().makeWindowScreen(2);
    ASSERT_TRUE(image);
    // Grown by the same width left and right, and 35 to 80 above and below.
    const QSizeF grown = image->size() - QSizeF(200, 150);
    EXPECT_EQ(grown.width(), 46);
    EXPECT_EQ(grown.height(), 46);
    const int left = 23, top = 14;
    EXPECT_DOUBLE_EQ(top / grown.height(), 35.0 / 115.0);
    // The window's pixels as they were, at their place.
    EXPECT_EQ(pixel(image, left, top), placeColor(100, 100));
    EXPECT_EQ(pixel(image, left + 199, top + 149), placeColor(299, 249));
    const QImage bitmap = image->bitmap();
    const auto alpha = [&](int x, int y) { return qAlpha(bitmap.pixel(x, y)); };
    EXPECT_EQ(alpha(0, 0), 0); // the corners stay clear
    EXPECT_EQ(alpha(int(image->size().width()) - 1, int(image->size().height()) - 1), 0);
    // Darker under the window than over it, and fading away from it.
    const int middle = left + 100;
    EXPECT_GT(alpha(middle, top + 150 + 8), alpha(middle, top - 8));
    EXPECT_GT(alpha(middle, top + 150 + 8), alpha(middle, top + 150 + 28));
    EXPECT_GT(alpha(middle, top + 150 + 8), 0);

    // The pointer where it is on the window, past the shadow's room.
    const auto withPointer = f.maker().makeWindowScreen(2, true);
    ASSERT_TRUE(withPointer);
    EXPECT_EQ(pixel(withPointer, left + 50, top + 50), QColor(Qt::green));
    EXPECT_EQ(pixel(withPointer, left + 54, top + 54), placeColor(154, 154));
}

TEST_F(ScreenMakerTest, AllScreensAreTitledAfterTheActiveWindow)
{
    f.windows.setWindows({
        FakeWindowSource::entry(9, QStringLiteral("Panel"), QStringLiteral("panel"), QRect(0, 550, 800, 50),
                                TRWindowLayer::dock),
        FakeWindowSource::entry(11, QStringLiteral("Editor"), QStringLiteral("gedit"), QRect(0, 0, 400, 300)),
        FakeWindowSource::entry(12, QStringLiteral("Terminal"), QStringLiteral("xterm"), QRect(0, 0, 400, 300)),
    });
    f.windows.setActive(12);
    const auto all = f.maker().makeMultipleScreen();
    ASSERT_TRUE(all);
    EXPECT_EQ(all->bitmap().size(), QSize(1200, 600));
    EXPECT_EQ(pixel(all, 1199, 399), placeColor(1199, 399));
    EXPECT_EQ(*all->title(), CaptureFixture::title(QStringLiteral("Terminal")));
    EXPECT_EQ(*all->source(), QStringLiteral("xterm"));
    // A panel is never the active window: the front-most ordinary window stands in.
    f.windows.setActive(9);
    EXPECT_EQ(f.maker().activeWindowTitle(), QStringLiteral("Editor"));
    EXPECT_FALSE(f.maker().makeAllShot()->title().has_value());
}

TEST_F(ScreenMakerTest, WindowUnderAPointPassesOverOverlaysAndDocks)
{
    TRWindowEntry overlay = FakeWindowSource::entry(20, TRScreenMaker::overlayMarkerTitle, QStringLiteral("tavrilen"),
                                                    QRect(0, 0, 800, 600), TRWindowLayer::popUpMenu);
    f.windows.setWindows({
        overlay,
        FakeWindowSource::entry(9, QStringLiteral("Panel"), QStringLiteral("panel"), QRect(0, 550, 800, 50),
                                TRWindowLayer::dock),
        FakeWindowSource::entry(11, QStringLiteral("Editor"), QStringLiteral("gedit"), QRect(0, 0, 400, 300)),
        FakeWindowSource::entry(13, QStringLiteral("Below the panel"), QStringLiteral("b"), QRect(0, 500, 300, 100)),
    });
    struct Case {
        QPointF point; // top-left origin
        QRectF rect;
        qint64 number;
    };
    const Case cases[] = {
        {{10, 10}, {0, 0, 400, 300}, 11},
        {{400, 300}, {0, 0, 400, 300}, 11}, // right and bottom edges belong to the window
        {{10, 560}, {0, 500, 300, 100}, 13}, // behind the panel
        {{700, 560}, {}, -1}, // only the panel there
        {{500, 100}, {}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.maker().windowRectAtPoint(c.point), c.rect) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(f.maker().windowNumberAtPoint(c.point), c.number);
    }
    EXPECT_EQ(f.maker().windowRectWithNumber(13), QRectF(0, 500, 300, 100));
    EXPECT_EQ(f.maker().windowRectWithNumber(9), QRectF());
    // The window system's own look-up sees the overlay; below it lies the editor.
    const QPointF bottomLeft(10, 590);
    EXPECT_EQ(f.maker().windowNumberAtPoint(bottomLeft, 0), 20u);
    EXPECT_EQ(f.maker().windowNumberAtPoint(bottomLeft, 20), 11u);

    // A frozen selection asks the stored list, which nothing has filled.
    EXPECT_EQ(f.maker().windowRectAtPoint(QPointF(10, 10), TRScreenMaker::WindowList::Stored), QRectF());
    EXPECT_EQ(f.maker().windowNumberAtPoint(QPointF(10, 10), TRScreenMaker::WindowList::Stored), -1);
}

TEST_F(ScreenMakerTest, StoredPictureOfTwoScreensKeepsTheirPlaces)
{
    f.maker().storeMultipleScreen();
    const auto stored = f.maker().storedMultipleScreen();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), QSizeF(1200, 600));
    EXPECT_EQ(pixel(stored, 820, 110), placeColor(820, 110));
    EXPECT_EQ(pixel(stored, 10, 10), placeColor(10, 10));
    // Above the second screen no monitor shows anything.
    EXPECT_EQ(pixel(stored, 900, 50), QColor(Qt::black));

    const auto cut = f.maker().makeCroppedScreensFromCache(QRectF(820, 250, 50, 40));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size(), QSizeF(50, 40));
    EXPECT_EQ(pixel(cut, 0, 0), placeColor(820, 310));
    EXPECT_EQ(*cut->title(), CaptureFixture::title(TRFolders::productName()));

    f.maker().releaseCroppingResources();
    EXPECT_FALSE(f.maker().storedMultipleScreen());
    EXPECT_FALSE(f.maker().makeCroppedScreensFromCache(QRectF(0, 0, 10, 10)));
}

TEST_F(ScreenMakerTest, StoredPictureOfOneScreenGoesThroughPng)
{
    f.screens.setScreens({FakeScreenSource::screen(1, QStringLiteral("M"), QRect(0, 0, 800, 600))});
    f.maker().storeMultipleScreen();
    const auto data = f.maker().captureData();
    ASSERT_TRUE(data);
    ASSERT_EQ(data->count(), 1);
    EXPECT_TRUE(data->dataAtIndex(0).startsWith("\x89PNG"));
    EXPECT_EQ(data->imagerefAtIndex(0).size(), QSize(800, 600));
    const auto stored = f.maker().storedMultipleScreen();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), QSizeF(800, 600));
    EXPECT_EQ(pixel(stored, 321, 456), placeColor(321, 456));

    // Without any screen the stored picture stays as it was.
    f.screens.setScreens({});
    f.maker().storeMultipleScreen();
    EXPECT_EQ(f.maker().storedMultipleScreen(), stored);
}

TEST_F(ScreenMakerTest, MagnifierShowsFifteenPointsEightTimesLarger)
{
    f.maker().storeMultipleScreen();
    f.maker().storeScaledAreaInX(100, 200); // the pointer's row from the top: 600 - 200 - 1
    const QImage magnifier = f.maker().scaledArea();
    ASSERT_EQ(magnifier.size(), QSize(120, 120));
    for (int j = 0; j < 15; ++j) {
        for (int i = 0; i < 15; ++i) {
            const QColor expected = placeColor(93 + i, 392 + j);
            for (const QPoint& corner : {QPoint(0, 0), QPoint(7, 0), QPoint(0, 7), QPoint(7, 7)})
                ASSERT_EQ(magnifier.pixelColor(8 * i + corner.x(), 8 * j + corner.y()), expected) << i << "," << j;
        }
    }
    EXPECT_EQ(f.maker().color(), placeColor(100, 399));

    // At the desktop's corner the points outside stay light grey.
    f.maker().storeScaledAreaInX(2, 597);
    const QImage corner = f.maker().scaledArea();
    EXPECT_EQ(corner.pixelColor(0, 0), QColor(244, 244, 244));
    EXPECT_EQ(corner.pixelColor(119, 119), placeColor(9, 9));
    EXPECT_EQ(f.maker().color(), placeColor(2, 2));
}

TEST_F(ScreenMakerTest, RefusedCaptureIsShownAndLoggedNeverAnImage)
{
    f.screens.failWith(QStringLiteral("Screen capture does not work in a Wayland session yet"));
    EXPECT_FALSE(f.maker().makeFullScreen());
    EXPECT_FALSE(f.maker().makeMultipleScreen());
    EXPECT_FALSE(f.maker().makeCroppedScreens(QRectF(10, 20, 100, 50), QPointF(0, 0)));
    EXPECT_EQ(f.messages.size(), 3);
    EXPECT_EQ(f.messages.value(0), QStringLiteral("Screen capture does not work in a Wayland session yet"));
    ASSERT_FALSE(f.log->errorLog().isEmpty());
    EXPECT_TRUE(f.log->errorLog()
                    .first()
                    .toObject()
                    .value(QStringLiteral("Reason"))
                    .toString()
                    .contains(QLatin1String("Wayland")));
}

TEST_F(ScreenMakerTest, ShrinkOfAnEmptyImageGivesNothing)
{
    useMonitors(2.0);
    EXPECT_FALSE(f.maker().retinaShrink(std::make_shared<TRImage>(QSizeF(0, 10))));
    EXPECT_FALSE(f.maker().retinaShrink(nullptr));
    const auto shrunk = f.maker().retinaShrink(std::make_shared<TRImage>(placePicture(QSize(40, 20))));
    ASSERT_TRUE(shrunk);
    EXPECT_EQ(shrunk->size(), QSizeF(20, 10));
}

// Where the desktop hands out its pictures on request (a Wayland session's portal).

namespace {

// Writes down what the permission was told and keeps the capture's ways on.
class RecordingPermission final : public TRScreenPermission {
public:
    void refused(const TRError& why, std::function<void()> again, std::function<void()> drop) override
    {
        reasons << why.description;
        retry = std::move(again);
        giveUp = std::move(drop);
    }
    QStringList reasons;
    std::function<void()> retry;
    std::function<void()> giveUp;
};

TRError portalFailure(int code)
{
    return TRError{QStringLiteral("TRDesktopPortal"), code, QStringLiteral("The desktop refused the screenshot."), {}};
}

} // namespace

TEST_F(ScreenMakerTest, OnX11ACaptureReadsTheScreensAtOnce)
{
    bool captured = false;
    f.maker().whenScreensReady([&] { captured = f.maker().makeFullScreen() != nullptr; });
    EXPECT_TRUE(captured);
    EXPECT_FALSE(f.maker().readsSnapshots());
}

TEST_F(ScreenMakerTest, WhereTheDesktopHandsOutPicturesACaptureWaitsForOneAndLetsItGoAfter)
{
    f.screens.handOutSnapshots(true);
    EXPECT_TRUE(f.maker().readsSnapshots());
    std::shared_ptr<TRImage> image;
    int failed = 0;
    f.maker().whenScreensReady([&] { image = f.maker().makeFullScreen(); }, [&] { ++failed; });
    // Nothing is read before the desktop answers.
    EXPECT_EQ(f.screens.waitingSnapshots(), 1);
    EXPECT_FALSE(image);
    EXPECT_TRUE(f.screens.grabs().isEmpty());
    f.screens.answerSnapshot();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->bitmap().size(), QSize(800, 600));
    EXPECT_EQ(pixel(image, 10, 20), placeColor(10, 20));
    EXPECT_FALSE(f.screens.holdsSnapshot()) << "the picture is kept after the capture";
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(f.messages.isEmpty());
}

TEST_F(ScreenMakerTest, ARefusedPictureIsAskedForAgainAndTheCaptureRunsOnceAllowed)
{
    f.screens.handOutSnapshots(true);
    RecordingPermission permission;
    f.maker().setPermission(&permission);
    int captures = 0;
    int failed = 0;
    f.maker().whenScreensReady([&] { captures += f.maker().makeFullScreen() != nullptr; }, [&] { ++failed; });
    f.screens.answerSnapshot(portalFailure(2));
    ASSERT_EQ(permission.reasons, QStringList{"The desktop refused the screenshot."});
    // The capture waits: it neither ran nor was given up.
    EXPECT_EQ(captures, 0);
    EXPECT_EQ(failed, 0);
    ASSERT_TRUE(permission.retry);
    permission.retry();
    f.screens.answerSnapshot();
    EXPECT_EQ(captures, 1);
    EXPECT_EQ(failed, 0);
    f.maker().setPermission(nullptr);
}

TEST_F(ScreenMakerTest, APictureTheUserDeclinesToAllowEndsTheCaptureAndABrokenPortalIsTold)
{
    f.screens.handOutSnapshots(true);
    RecordingPermission permission;
    f.maker().setPermission(&permission);
    struct Case {
        int code; // TRWaylandScreenSource's failure codes
        bool asksAgain;
    };
    // Cancelled, refused and unanswered go to the permission; a failed call or no portal are told.
    for (const Case c : {Case{1, true}, Case{2, true}, Case{3, true}, Case{4, false}, Case{5, false}}) {
        permission.reasons.clear();
        f.messages.clear();
        int captures = 0;
        int failed = 0;
        f.maker().whenScreensReady([&] { ++captures; }, [&] { ++failed; });
        f.screens.answerSnapshot(portalFailure(c.code));
        EXPECT_EQ(!permission.reasons.isEmpty(), c.asksAgain) << c.code;
        if (c.asksAgain) {
            EXPECT_EQ(failed, 0) << c.code;
            permission.giveUp();
        } else {
            EXPECT_EQ(f.messages, QStringList{"The desktop refused the screenshot."}) << c.code;
        }
        EXPECT_EQ(failed, 1) << c.code;
        EXPECT_EQ(captures, 0) << c.code;
    }
    f.maker().setPermission(nullptr);
}

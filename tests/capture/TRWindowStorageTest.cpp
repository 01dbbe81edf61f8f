#include "capture/TRWindowStorage.h"

#include "CaptureFixture.h"
#include "image/TRImage.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

class WindowStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.screens.setScreens({FakeScreenSource::screen(1, QStringLiteral("M"), QRect(0, 0, 800, 600))});
        f.screens.setDesktop(placePicture(QSize(800, 600)));
        f.windows.setWindows({
            FakeWindowSource::entry(30, TRScreenMaker::overlayMarkerTitle, QStringLiteral("tavrilen"),
                                    QRect(0, 0, 800, 600)),
            FakeWindowSource::entry(1, QStringLiteral("Front"), QStringLiteral("a"), QRect(0, 0, 200, 100)),
            FakeWindowSource::entry(9, QStringLiteral("Panel"), QStringLiteral("panel"), QRect(0, 550, 800, 50),
                                    TRWindowLayer::dock),
            FakeWindowSource::entry(2, QStringLiteral("Middle"), QStringLiteral("b"), QRect(0, 500, 400, 100)),
            FakeWindowSource::entry(3, QStringLiteral("Back"), QStringLiteral("c"), QRect(0, 0, 800, 600)),
        });
    }

    QList<qint32> numbers() const
    {
        QList<qint32> result;
        for (const auto& window : f.maker().windowStorage().windows())
            result << window->num();
        return result;
    }

    mutable CaptureFixture f;
};

TEST_F(WindowStorageTest, StoresWindowsWithoutOverlaysAndDocksJustBeforeTheLast)
{
    TRWindowStorage& storage = f.maker().windowStorage();
    storage.storeWindows(QRectF(0, 0, 800, 600));
    EXPECT_EQ(numbers(), (QList<qint32>{1, 2, 9, 3}));
    const auto front = storage.windows().first();
    EXPECT_EQ(front->owner(), QStringLiteral("a"));
    EXPECT_EQ(front->frame(), QRectF(0, 0, 200, 100));
    ASSERT_TRUE(front->image());
    EXPECT_EQ(*front->image()->title(), QStringLiteral("Front"));
    EXPECT_EQ(*front->image()->source(), QStringLiteral("a"));
    EXPECT_EQ(front->image()->bitmap().pixelColor(5, 5), placeColor(5, 5));

    // The panel no longer hides the window below it.
    EXPECT_EQ(storage.windowNumberByPixel(QPointF(10, 560)), 2);
    EXPECT_EQ(storage.windowRectByPixel(QPointF(200, 100)), QRectF(0, 0, 200, 100));
    // Titles and owners by a point with the bottom-left origin of the stored rectangle.
    EXPECT_EQ(storage.windowTitleByPixel(QPointF(10, 590)), QStringLiteral("Front"));
    EXPECT_EQ(storage.windowOwnerByPixel(QPointF(10, 300)), QStringLiteral("c"));
    ASSERT_TRUE(storage.windowScreenshotByPixel(QPointF(10, 590)));

    // The area of the stored screen picture takes its name from the stored list.
    f.maker().storeMultipleScreen();
    const auto cut = f.maker().makeCroppedScreensFromCache(QRectF(0, 560, 40, 20));
    ASSERT_TRUE(cut);
    EXPECT_EQ(*cut->title(), CaptureFixture::title(QStringLiteral("Front")));
    EXPECT_EQ(*cut->source(), QStringLiteral("a"));

    f.maker().releaseCroppingResources();
    EXPECT_TRUE(storage.windows().isEmpty());
    EXPECT_EQ(storage.windowNumberByPixel(QPointF(10, 10)), -1);
    EXPECT_TRUE(storage.windowTitleByPixel(QPointF(10, 590)).isNull());
    EXPECT_EQ(front->image(), nullptr);
}

TEST_F(WindowStorageTest, FrozenSelectionLooksUpTheStoredList)
{
    f.maker().storeWindowsInRect(QRectF(0, 0, 800, 600));
    EXPECT_EQ(f.maker().windowNumberAtPoint(QPointF(300, 300), TRScreenMaker::WindowList::Stored), 3);
    EXPECT_EQ(f.maker().windowRectAtPoint(QPointF(10, 10), TRScreenMaker::WindowList::Stored), QRectF(0, 0, 200, 100));
    ASSERT_TRUE(f.maker().makeWindowScreenFromCache(QPointF(10, 590)));
}

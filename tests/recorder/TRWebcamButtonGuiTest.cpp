// The webcam window's buttons draw their pictures from the program's resources: each shows a
// white drawing in its middle whatever fonts the desktop has, and the pressed one moves down.
#include "recorder/webcam/TRWebcamButton.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// White or nearly so: the drawing over the button's blue or dark tile.
int whitePixels(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            count += colour.red() > 200 && colour.green() > 200 && colour.blue() > 200;
        }
    return count;
}

TEST(WebcamButton, EveryButtonShowsItsPictureFromTheResources)
{
    for (const char* name : {"snap", "accept", "cancel", "resnap", "video", "stopRecord", "settings"}) {
        SCOPED_TRACE(name);
        QWidget parent;
        TRWebcamButton button(QString::fromLatin1(name), QRect(0, 0, 44, 44), &parent);
        QImage image(button.size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        button.render(&image);
        // The middle holds the drawing; the tile beside it none.
        EXPECT_GT(whitePixels(image, QRect(10, 10, 24, 24)), 15);
        EXPECT_EQ(whitePixels(image, QRect(3, 16, 5, 12)), 0);
    }
}

} // namespace

// The program's icon from the pictures rendered at build time against Qt's SVG icon of the same
// artwork, as a window manager is given it (Qt's X window code asks each window's icon for its
// sizes, then for a pixmap at each, at the screen's scale).
#include "shell/TRAppIconEngine.h"

#include <QIcon>
#include <QPixmap>

#include <gtest/gtest.h>

namespace app_icon_engine_test {

QImage asTheWindowManagerGetsIt(const QIcon& icon, int side, qreal scale, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(side, side), scale, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(AppIconEngine, WindowIconsHaveTheSVGIconsPixelsAtEveryScale)
{
    const QIcon svg(QStringLiteral(":/icons/tavrilen.svg"));
    const QIcon ours = TRAppIconEngine::icon();
    ASSERT_FALSE(svg.isNull());
    ASSERT_FALSE(ours.isNull());
    // No fixed sizes: the window gets Qt's four for a scalable icon, as before.
    EXPECT_EQ(ours.availableSizes(), svg.availableSizes());
    // Scale 1, 1.5 and 2 take built pictures; 1.25 and 3 take the SVG rendered when asked.
    for (const qreal scale : {1.0, 1.25, 1.5, 2.0, 3.0})
        for (const int side : {16, 32, 64, 128}) {
            SCOPED_TRACE(QStringLiteral("%1 px at scale %2").arg(side).arg(scale).toStdString());
            const QImage expected = asTheWindowManagerGetsIt(svg, side, scale);
            ASSERT_EQ(expected.width(), qRound(side * scale));
            EXPECT_EQ(asTheWindowManagerGetsIt(ours, side, scale), expected);
            EXPECT_EQ(ours.pixmap(QSize(side, side), scale).devicePixelRatio(),
                      svg.pixmap(QSize(side, side), scale).devicePixelRatio());
        }
}

TEST(AppIconEngine, PicturesAreTheSVGRenderingWhetherBuiltOrNot)
{
    const QIcon svg(QStringLiteral(":/icons/tavrilen.svg"));
    // 64 is built (the tray's), 20 and 200 are not.
    for (const int side : {16, 24, 48, 64, 256, 20, 200}) {
        SCOPED_TRACE(side);
        const QImage picture = TRAppIconEngine::picture(side);
        EXPECT_EQ(picture.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(picture.convertToFormat(QImage::Format_ARGB32), asTheWindowManagerGetsIt(svg, side, 1.0));
    }
    EXPECT_TRUE(TRAppIconEngine::picture(0).isNull());
}

TEST(AppIconEngine, DisabledAndSelectedIconsLookAsTheStyleMakesThem)
{
    const QIcon svg(QStringLiteral(":/icons/tavrilen.svg"));
    const QIcon ours = TRAppIconEngine::icon();
    for (const QIcon::Mode mode : {QIcon::Disabled, QIcon::Selected}) {
        SCOPED_TRACE(int(mode));
        const QImage expected = asTheWindowManagerGetsIt(svg, 32, 1.0, mode);
        EXPECT_NE(expected, asTheWindowManagerGetsIt(svg, 32, 1.0));
        EXPECT_EQ(asTheWindowManagerGetsIt(ours, 32, 1.0, mode), expected);
    }
}

} // namespace app_icon_engine_test

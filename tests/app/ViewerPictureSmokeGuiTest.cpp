// What the running program's viewer shows the moment a movie opens in it: the movie's first
// picture (not the empty backdrop until the timeline is touched), and the drag-out handle with
// its picture, without complaints on the terminal.
#include "support/EventWaits.h"
#include "support/ProgramFixture.h"
#include "support/TestMovies.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

using tavrilen::test::TavrilenProgram;
using tavrilen::test::TestMovies;
using tavrilen::test::waitUntil;

namespace {

QPoint viewerClientOrigin(const QString& id)
{
    return TavrilenProgram::clientArea(id).topLeft();
}

// The desktop's pixels in the rectangle, as a screenshot program reads them.
QImage screenArea(const QRect& area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The share of the picture's pixels that pass the test.
template<typename Test>
double shareOf(const QImage& picture, Test test)
{
    int passing = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            passing += test(picture.pixelColor(x, y)) ? 1 : 0;
    return picture.isNull() ? 0 : double(passing) / (picture.width() * picture.height());
}

class ViewerPictureSmokeTest : public tavrilen::test::ProgramFixture {};

TEST_F(ViewerPictureSmokeTest, TheMoviesFirstPictureAndTheHandleShowAsSoonAsTheViewerOpens)
{
    if (!TestMovies::available())
        GTEST_SKIP() << "ffmpeg and ffprobe are needed to make test movies (tools/deps)";
    // testsrc: colour bars and a gradient, nothing grey in its middle.
    const QString movie = home + "/colours.mp4";
    ASSERT_TRUE(TestMovies::make(movie, 10));
    const QString output = home + "/program-output";
    program.setOutputFile(output);
    startInTray();
    ASSERT_EQ(program.runOnce({movie}), 0);
    const auto window = program.waitForWindow("colours", 15000);
    ASSERT_TRUE(window.has_value());
    const QPoint origin = viewerClientOrigin(window->id);
    const QSize size = window->geometry.size();
    // The middle of the movie's area, untouched by the user: coloured pixels, where the backdrop
    // alone has only its two greys.
    const QRect middle(origin + QPoint(size.width() * 2 / 5, size.height() * 2 / 5),
                       QSize(size.width() / 5, size.height() / 5));
    const auto coloured = [](const QColor& colour) { return colour.hsvSaturation() > 80 && colour.value() > 60; };
    EXPECT_TRUE(waitUntil([&] { return shareOf(screenArea(middle), coloured) > 0.5; }, 5000))
        << "coloured share " << shareOf(screenArea(middle), coloured);

    // The handle: its light tab and its label.
    const auto handle = program.waitForWindow("Drag me");
    ASSERT_TRUE(handle.has_value());
    const QImage tab = screenArea(QRect(viewerClientOrigin(handle->id), handle->geometry.size()));
    const auto light = [](const QColor& colour) { return colour.value() > 200; };
    const auto ink = [](const QColor& colour) { return colour.value() > 80 && colour.value() < 190; };
    EXPECT_GT(shareOf(tab, light), 0.5) << "the handle's tab is not drawn";
    EXPECT_GT(shareOf(tab, ink), 0.01) << "the handle's label and sign are not drawn";

    EXPECT_TRUE(program.quitFromMenu());
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString said = QString::fromUtf8(file.readAll());
    for (const char* complaint : {"QPainter", "QWidget::", "QImage", "Warning", "warning"})
        EXPECT_FALSE(said.contains(QLatin1String(complaint))) << said.toStdString();
}

} // namespace

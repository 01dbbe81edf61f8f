/*
 * Tests TRImage from loading and copying through scaling, cropping and resizing to saving the
 * last-session file. Most pictures are red above and blue below, so a flipped or shifted result
 * shows in the colour of a single pixel. Two ways of counting meet here: rectangles passed to
 * TRImage are in points from the bottom left, while the pixel checks are in pixels from the top
 * left. Files go into a temporary directory that belongs to the fixture and disappears with it.
 */
#include "image/TRImage.h"

#include "foundation/TRLogManager.h"
#include "image/TRFilenameTemplate.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Top half red, bottom half blue (as the eye sees it), at the given pixels per point.
QImage imageRedOverBlue(int width, int height, double ratio = 1.0)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width, height / 2, Qt::red);
    // The blue part takes the rest of the height, so an odd row is covered too: 51 rows give 25
    // red and 26 blue.
    painter.fillRect(0, height / 2, width, height - height / 2, Qt::blue);
    painter.end();
    // The ratio has to be set after painting, because a painter scales its coordinates by it. At
    // 2.0 the red half of a 100-pixel-high image, 50 units, would fill all 100 rows.
    image.setDevicePixelRatio(ratio);
    return image;
}

// Reads a bitmap pixel, whatever the image's size in points. The alpha is kept, so a transparent
// pixel does not equal an opaque red or blue.
QColor imageColorAt(const TRImage& image, int x, int y)
{
    return QColor::fromRgba(image.bitmap().pixel(x, y));
}

class TRImageTest : public ::testing::Test {
protected:
    // Name and format are independent, so a test can put JPEG data under a ".png" name. A
    // dotsPerMeter of 0 leaves the image's own density in place.
    QString write(const QString& name, const QImage& image, const char* format, int dotsPerMeter = 0)
    {
        QImage pixels = image;
        if (dotsPerMeter > 0) {
            pixels.setDotsPerMeterX(dotsPerMeter);
            pixels.setDotsPerMeterY(dotsPerMeter);
        }
        const QString path = dir.path() + "/" + name;
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(pixels.save(path, format));
        return path;
    }

    QTemporaryDir dir;
};
} // namespace

TEST_F(TRImageTest, FilesLoadAtOnePointPerPixelWithNameAndPath)
{
    // 144 dots per inch: the file's own point size is half its pixels.
    const QString path = write("Dense shot.png", imageRedOverBlue(2000, 1000), "PNG", 5669);
    // 5669 dots per metre times 0.0254 is about 144 per inch, which would make 1000x500 points;
    // loading ignores that and takes 2000x1000.
    const auto image = TRImage::initWithContentsOfFile(path, false, nullptr);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSizeF(2000, 1000));
    EXPECT_EQ(image->bitmap().deviceIndependentSize(), QSizeF(2000, 1000));
    EXPECT_EQ(image->title(), std::optional<QString>("Dense shot"));
    EXPECT_EQ(image->source(), std::optional<QString>(path));
    EXPECT_FALSE(image->originalId().has_value());

    EXPECT_FALSE(TRImage::initWithContentsOfFile(dir.path() + "/missing.png", false, nullptr));
    QFile text(dir.path() + "/notes.png");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is not an image");
    text.close();
    EXPECT_FALSE(TRImage::initWithContentsOfFile(text.fileName(), false, nullptr));
}

TEST_F(TRImageTest, OpenedFilesTakeTheTemplateWhenAsked)
{
    tavrilen::test::ManualScheduler clock;
    TRLogManager log(dir.path() + "/logs", clock);
    TRFilenameTemplate names([] { return QStringLiteral("%W %Y-%m-%d"); }, clock, log);
    const QString path = write("Holiday.png", imageRedOverBlue(20, 10), "PNG");
    const auto image = TRImage::initWithContentsOfFile(path, true, &names);
    ASSERT_TRUE(image);
    // The file's base name serves as the item name. The date rests on the time a ManualScheduler
    // starts at when none is given.
    EXPECT_EQ(image->title(), std::optional<QString>("Holiday 2024-05-05"));
    EXPECT_EQ(image->source(), std::optional<QString>(path));
}

TEST_F(TRImageTest, DataAndUrlsDecodeByContent)
{
    // JPEG data under a ".png" name (as the last-session file holds it) is read by its content.
    const QString path = write("last image.png", imageRedOverBlue(40, 20), "JPEG");
    const QUrl url = QUrl::fromLocalFile(path);
    const auto fromUrl = TRImage::initWithContentsOfURL(url);
    ASSERT_TRUE(fromUrl);
    EXPECT_EQ(fromUrl->size(), QSizeF(40, 20));
    EXPECT_EQ(fromUrl->title(), std::optional<QString>("last image"));
    // The source is the encoded form of the URL, so the space in the file name appears as %20.
    EXPECT_EQ(fromUrl->source(), std::optional<QString>(url.toString(QUrl::FullyEncoded)));
    EXPECT_FALSE(TRImage::initWithContentsOfURL(QUrl("https://example.com/a.png")));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto fromData = TRImage::initWithData(file.readAll());
    ASSERT_TRUE(fromData);
    EXPECT_EQ(fromData->size(), QSizeF(40, 20));
    // Bare data has no file name to take a title from, so title and source stay unset rather than
    // empty.
    EXPECT_FALSE(fromData->title().has_value());
    EXPECT_FALSE(fromData->source().has_value());
    EXPECT_FALSE(TRImage::initWithData(QByteArray("garbage")));
}

TEST_F(TRImageTest, SimpleImagesKeepTheirPointSizeAndGetEmptyTexts)
{
    const auto image = TRImage::initWithSimpleImage(imageRedOverBlue(200, 100, 2.0));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSizeF(100, 50));
    EXPECT_EQ(image->bitmap().size(), QSize(200, 100));
    // Title and source are present but empty here, unlike after initWithData, and code that asks
    // has_value sees the difference.
    ASSERT_TRUE(image->title().has_value());
    EXPECT_TRUE(image->title()->isEmpty());
    ASSERT_TRUE(image->source().has_value());
    EXPECT_TRUE(image->source()->isEmpty());
}

TEST_F(TRImageTest, CopiesKeepTitleAndSourceOnly)
{
    TRImage image(imageRedOverBlue(10, 10));
    image.setTitle("Shot");
    image.setSource("/tmp/shot.png");
    // From here on each property gets a value other than the one expected in the copy, so anything
    // carried along would show.
    image.setOriginalId("abc");
    image.setResnapOwnerID("owner");
    image.setResnapDestionationID("dest");
    image.setTeamID("team");
    image.setOwnerName("Screen");
    image.tags() << "tag";
    image.setFromLastSession(1);
    image.setForcefileFormat(2);
    image.setIsWindowScreen(true);
    image.setImageEdited(true);
    image.setFromDragMe(true);

    const auto copy = image.copy();
    EXPECT_EQ(copy->title(), std::optional<QString>("Shot"));
    EXPECT_EQ(copy->source(), std::optional<QString>("/tmp/shot.png"));
    EXPECT_EQ(copy->bitmap(), image.bitmap());
    EXPECT_FALSE(copy->originalId() || copy->resnapOwnerID() || copy->resnapDestionationID() || copy->teamID()
                 || copy->ownerName() || copy->fromLastSession());
    EXPECT_TRUE(copy->tags().isEmpty());
    EXPECT_EQ(copy->forcefileFormat(), 0);
    EXPECT_FALSE(copy->isWindowScreen() || copy->imageEdited() || copy->fromDragMe());

    // Only the end of the description is compared; what comes before the title is left open.
    EXPECT_TRUE(image.description().endsWith("\nTitle: Shot\nSource: /tmp/shot.png"))
        << image.description().toStdString();
    EXPECT_TRUE(TRImage().description().endsWith("\nTitle: (null)\nSource: (null)"));
}

TEST_F(TRImageTest, ScalingFollowsPointsOrPixels)
{
    TRImage retina(imageRedOverBlue(2000, 1000), QSizeF(1000, 500));
    retina.setTitle("T");
    retina.setSource("S");
    struct Case {
        double factor;
        bool preview;
        QSizeF expected;
    };
    // Without preview the factor applies to points, 0.5 x 1000 = 500; with preview it applies to
    // pixels, 0.5 x 2000 = 1000.
    const Case cases[] = {{0.5, false, {500, 250}}, {0.5, true, {1000, 500}}, {2.0, false, {2000, 1000}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.factor << " preview " << c.preview);
        const auto scaled = retina.scale(c.factor, c.preview);
        ASSERT_TRUE(scaled);
        EXPECT_EQ(scaled->size(), c.expected);
        EXPECT_EQ(scaled->title(), std::optional<QString>("T"));
        EXPECT_EQ(scaled->source(), std::optional<QString>("S"));
        EXPECT_EQ(imageColorAt(*scaled, 0, 0), QColor(Qt::red));
        EXPECT_EQ(imageColorAt(*scaled, 0, scaled->bitmap().height() - 1), QColor(Qt::blue));
    }
    // A zero factor, a size without width and an image without pixels each give no image.
    EXPECT_FALSE(retina.scale(0, false));
    TRImage flat(imageRedOverBlue(10, 10));
    flat.setSize(QSizeF(0, 10));
    EXPECT_FALSE(flat.scale(1, false));
    EXPECT_FALSE(TRImage().scale(1, false));
    // Fractions of a point are cut off: 100.9 x 50.9 becomes 100 x 50, where rounding would give
    // 101 x 51.
    const auto truncated = TRImage(imageRedOverBlue(101, 51), QSizeF(100.9, 50.9)).scale(1.0, false);
    ASSERT_TRUE(truncated);
    EXPECT_EQ(truncated->size(), QSizeF(100, 50));
}

TEST_F(TRImageTest, CropsCountFromTheBottomLeftAndLeaveOutsideTransparent)
{
    TRImage image(imageRedOverBlue(100, 100));
    image.setTitle("Shot");
    struct Case {
        QRectF rect;
        QColor inside;
    };
    // As y counts upwards, the rectangle at y 0 takes the lower, blue half and the one at y 50 the
    // red half.
    const Case cases[] = {{{0, 0, 100, 50}, Qt::blue}, {{0, 50, 100, 50}, Qt::red}, {{30, 10, 20, 20}, Qt::blue}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.x() << "," << c.rect.y());
        const auto crop = image.cropImage(c.rect);
        ASSERT_TRUE(crop);
        EXPECT_EQ(crop->size(), c.rect.size());
        EXPECT_EQ(crop->title(), std::optional<QString>("Shot"));
        // Opposite corners catch a shift by one row: in the first case the crop's top row is row
        // 50 of the picture, the first blue one, and the row above it is red.
        for (const QPoint p : {QPoint(0, 0), QPoint(int(c.rect.width()) - 1, int(c.rect.height()) - 1)})
            EXPECT_EQ(imageColorAt(*crop, p.x(), p.y()), c.inside);
    }
    // Half outside on the left: that half is transparent.
    const auto outside = image.cropImage(QRectF(-10, 0, 20, 20));
    // The rectangle starts 10 points left of the picture, so columns 0 to 9 of the crop are empty
    // and column 15 shows column 5 of the picture.
    ASSERT_TRUE(outside);
    EXPECT_EQ(qAlpha(outside->bitmap().pixel(2, 5)), 0);
    EXPECT_EQ(imageColorAt(*outside, 15, 5), QColor(Qt::blue));

    // Two pixels per point: the crop keeps the density.
    TRImage retina(imageRedOverBlue(200, 200), QSizeF(100, 100));
    // 50 points at two pixels each make 100 pixels, so 99,99 is the last pixel of the crop.
    const auto dense = retina.cropImage(QRectF(0, 50, 50, 50));
    ASSERT_TRUE(dense);
    EXPECT_EQ(dense->size(), QSizeF(50, 50));
    EXPECT_EQ(dense->bitmap().size(), QSize(100, 100));
    EXPECT_EQ(imageColorAt(*dense, 99, 99), QColor(Qt::red));
}

TEST_F(TRImageTest, ResizeDrawsTheWholeImageIntoTheRectangle)
{
    TRImage image(imageRedOverBlue(100, 100));
    // Unlike in cropImage, the rectangle selects no part: the whole picture is scaled down to
    // 50x50, so both colours remain.
    const auto smaller = image.resizeImage(QRectF(0, 0, 50, 50));
    ASSERT_TRUE(smaller);
    EXPECT_EQ(smaller->size(), QSizeF(50, 50));
    EXPECT_EQ(imageColorAt(*smaller, 25, 2), QColor(Qt::red));
    EXPECT_EQ(imageColorAt(*smaller, 25, 47), QColor(Qt::blue));

    // An origin to the right shifts the picture right; one upwards shifts it up.
    const auto right = image.resizeImage(QRectF(20, 0, 50, 50));
    // The picture starts at column 20, which leaves columns 0 to 19 transparent.
    ASSERT_TRUE(right);
    EXPECT_EQ(qAlpha(right->bitmap().pixel(10, 25)), 0);
    EXPECT_EQ(imageColorAt(*right, 30, 2), QColor(Qt::red));
    const auto up = image.resizeImage(QRectF(0, 20, 50, 50));
    // Moved up by 20, the scaled picture loses its top 20 rows: red is left in rows 0 to 4, blue
    // in 5 to 29, and the rows from 30 on are transparent.
    ASSERT_TRUE(up);
    EXPECT_EQ(qAlpha(up->bitmap().pixel(25, 45)), 0);
    EXPECT_EQ(imageColorAt(*up, 25, 2), QColor(Qt::red));
    EXPECT_EQ(imageColorAt(*up, 25, 28), QColor(Qt::blue));
}

TEST_F(TRImageTest, BottomStripIs700PointsHigh)
{
    QImage tall(100, 1000, QImage::Format_RGB32);
    tall.fill(Qt::blue);
    // The temporary painter is destroyed at the end of this statement, which ends the painting
    // before tall is read. The green covers just the 300 rows above the strip, so row 0 of the
    // strip must already be blue.
    QPainter(&tall).fillRect(0, 0, 100, 300, Qt::green);
    const QImage strip = TRImage::cheatCrop(TRImage(tall));
    ASSERT_EQ(strip.size(), QSize(100, 700));
    EXPECT_EQ(QColor(strip.pixel(50, 0)), QColor(Qt::blue));
    EXPECT_EQ(QColor(strip.pixel(50, 699)), QColor(Qt::blue));

    // A picture of 400 rows sits at the bottom of the strip, and the 300 rows above it stay
    // transparent.
    const QImage shortStrip = TRImage::cheatCrop(TRImage(imageRedOverBlue(100, 400)));
    ASSERT_EQ(shortStrip.size(), QSize(100, 700));
    EXPECT_EQ(qAlpha(shortStrip.pixel(50, 100)), 0);
    EXPECT_EQ(QColor(shortStrip.pixel(50, 699)), QColor(Qt::blue));
}

TEST_F(TRImageTest, LastSessionFileHoldsJpegAndIsReplacedWhole)
{
    const QString path = dir.path() + "/last image.png";
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Older content at the same path makes the save below replace a file instead of creating one.
    old.write("previous");
    old.close();

    TRImage image(imageRedOverBlue(64, 32));
    ASSERT_TRUE(image.saveAsPNGWithName(path));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // These are the bytes a JPEG file starts with, whatever its name ends in.
    EXPECT_TRUE(saved.readAll().startsWith("\xFF\xD8\xFF"));
    const auto back = TRImage::initWithContentsOfFile(path, false, nullptr);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), QSizeF(64, 32));

    EXPECT_FALSE(image.saveAsPNGWithName(dir.path() + "/no such folder/last image.png"));
    EXPECT_FALSE(TRImage().saveAsPNGWithName(path));
    // Hidden files are listed too, so a temporary file left behind by any of the three saves would
    // show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"last image.png"});
}

TEST_F(TRImageTest, DpiFixLeavesImagesWithoutPixelsAlone)
{
    TRImage empty(QSizeF(30, 20));
    // Without pixels there is no pixel count to take the size from, so 30x20 stays. The image
    // below has pixels and goes from 30x20 points to 60x40, one point per pixel.
    empty.dpiFix();
    EXPECT_EQ(empty.size(), QSizeF(30, 20));
    TRImage retina(imageRedOverBlue(60, 40), QSizeF(30, 20));
    retina.dpiFix();
    EXPECT_EQ(retina.size(), QSizeF(60, 40));
    EXPECT_EQ(retina.bitmap().devicePixelRatio(), 1.0);
}

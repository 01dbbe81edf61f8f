#include "image/TRPngEncoder.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <vector>

namespace {
QImage busyImage(int width, int height, bool withAlpha)
{
    QImage image(width, height, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Gradient left, noise right, stripes in between: every filter gets its turn.
            const int noise = int(random.bounded(256));
            const int r = x < width / 3 ? x * 255 / width : (x < 2 * width / 3 ? ((x / 7) % 2) * 255 : noise);
            line[x] = qRgba(r, (y * 255) / std::max(1, height), (x ^ y) & 0xff, withAlpha ? (x + y) & 0xff : 255);
        }
    }
    return image;
}

// The IDAT chunks of a PNG: the encoder writes one per band.
int idatChunks(const QByteArray& png)
{
    int count = 0;
    for (qsizetype at = 8; at + 8 <= png.size();) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        if (png.mid(at + 4, 4) == "IDAT")
            ++count;
        at += 12 + qsizetype(length);
    }
    return count;
}

// The IDAT chunks' data, one after the other, in order.
std::vector<QByteArray> idatData(const QByteArray& png)
{
    std::vector<QByteArray> chunks;
    for (qsizetype at = 8; at + 8 <= png.size();) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        if (png.mid(at + 4, 4) == "IDAT")
            chunks.push_back(png.mid(at + 8, qsizetype(length)));
        at += 12 + qsizetype(length);
    }
    return chunks;
}

QImage decode(const QByteArray& png)
{
    QBuffer buffer;
    buffer.setData(png);
    QImageReader reader(&buffer, "png");
    return reader.read();
}
} // namespace

TEST(PngEncoder, DecodesToTheSamePixelsForEveryShapeAndThreadCount)
{
    struct Case {
        int width, height;
        bool alpha;
        int threads;
    };
    const Case cases[] = {
        {1, 1, false, 1},       {1, 1, true, 8},      {3, 700, false, 8},  {640, 33, true, 4},
        {1920, 1080, false, 8}, {1023, 517, true, 3}, {200, 31, false, 1}, {8, 20000, false, 8},
        {1, 40000, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " alpha " << c.alpha << " threads "
                                        << c.threads);
        const QImage original = busyImage(c.width, c.height, c.alpha);
        const QByteArray png = TRPngEncoder::encode(original, c.threads);
        ASSERT_FALSE(png.isEmpty());
        const QImage decoded = decode(png);
        ASSERT_FALSE(decoded.isNull());
        EXPECT_EQ(decoded.hasAlphaChannel(), c.alpha);
        const auto format = c.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        EXPECT_EQ(decoded.convertToFormat(format), original.convertToFormat(format));
    }
}

TEST(PngEncoder, RowsReferBackIntoTheRowsAboveThemWithinTheirBand)
{
    // Noise that repeats every 4 rows (18 KB of samples, within deflate's reach): past a band's
    // first period its rows are copies of the rows above them, which deflate says in a few bytes.
    const QImage period = busyImage(1500, 4, false);
    QImage repeated(1500, 480, QImage::Format_RGB32);
    for (int y = 0; y < repeated.height(); ++y)
        std::memcpy(repeated.scanLine(y), period.constScanLine(y % 4), size_t(repeated.bytesPerLine()));
    const QByteArray png = TRPngEncoder::encode(repeated, 8);
    EXPECT_EQ(decode(png).convertToFormat(QImage::Format_RGB32), repeated);
    // Each band starts afresh and pays for the noise once; one that paid for every period in it
    // (30 rows, 7.5 periods) would come to nearly four times this bound.
    const int bands = idatChunks(png);
    EXPECT_EQ(bands, 16);
    EXPECT_LT(png.size(), TRPngEncoder::encode(period, 1).size() * 2 * bands);
}

TEST(PngEncoder, BandsJoinIntoOneStreamThatStrictDecodersReadToItsEnd)
{
    // Each band is deflated on its own and ends with a final block, which the encoder turns into
    // an ordinary one and follows with an empty stored block: the join must leave one zlib stream
    // that ends exactly with the image's rows and its checksum, and the pixels whole.
    const QImage screenshot = QImage(QStringLiteral(TAVRILEN_BENCH_FIXTURES "/busy-desktop-1920x1080.png"))
                                  .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(screenshot.isNull());
    const QImage images[]
        = {screenshot, busyImage(1920, 1080, false), busyImage(1023, 517, true), busyImage(640, 2000, false)};
    // The default level, and the quickest, which the frozen desktop's pictures are kept in.
    for (const int level : {-1, 1})
        for (const QImage& original : images) {
            const bool alpha = original.hasAlphaChannel();
            SCOPED_TRACE(testing::Message()
                         << original.width() << "x" << original.height() << " alpha " << alpha << " level " << level);
            const QByteArray png = TRPngEncoder::encode(original, 3, level);
            const std::vector<QByteArray> chunks = idatData(png);
            ASSERT_GE(chunks.size(), 4u);
            for (std::size_t i = 0; i + 1 < chunks.size(); ++i)
                EXPECT_TRUE(chunks[i].endsWith(QByteArray("\x00\x00\xff\xff", 4))) << "band " << i;
            QByteArray stream;
            for (const QByteArray& chunk : chunks)
                stream += chunk;

            // zlib reads the stream to its end mark, checks its checksum, and nothing is left over.
            const size_t rowBytes = size_t(original.width()) * (alpha ? 4 : 3) + 1;
            std::vector<uchar> rows(rowBytes * size_t(original.height()) + 1);
            z_stream inflater{};
            ASSERT_EQ(inflateInit(&inflater), Z_OK);
            inflater.next_in = reinterpret_cast<Bytef*>(stream.data());
            inflater.avail_in = uInt(stream.size());
            inflater.next_out = rows.data();
            inflater.avail_out = uInt(rows.size());
            EXPECT_EQ(inflate(&inflater, Z_FINISH), Z_STREAM_END);
            EXPECT_EQ(inflater.avail_in, 0u);
            EXPECT_EQ(inflater.total_out, rows.size() - 1);
            inflateEnd(&inflater);

            // libpng reads the same pixels.
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.constData(), size_t(png.size()))) << image.message;
            image.format = PNG_FORMAT_BGRA; // QImage's ARGB32 in memory
            QImage read(int(image.width), int(image.height), QImage::Format_ARGB32);
            ASSERT_TRUE(png_image_finish_read(&image, nullptr, read.bits(), int(read.bytesPerLine()), nullptr))
                << image.message;
            read.setColorSpace(original.colorSpace()); // the file's own, which the encoder does not write
            EXPECT_EQ(read, original.convertToFormat(QImage::Format_ARGB32));
        }
}

TEST(PngEncoder, NarrowPicturesAreCutIntoBandsOfAtLeast128KiB)
{
    // Every band pays for its own code tables and starts with nothing to refer back to: with bands
    // of 24 rows, a picture 8 pixels wide would pay for them every 600 bytes.
    struct Case {
        int width, height;
        int bands;
    };
    const Case cases[] = {
        {8, 100000, 20}, // 25 filtered bytes a row: 5,243 rows a band, not 24
        {1, 100000, 4}, // 5 bytes a row (with alpha): 26,215 rows a band
        {1920, 1080, 45}, // screenshots keep their bands of 24 rows
        {5000, 100, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const QImage original = busyImage(c.width, c.height, c.width == 1);
        const QByteArray png = TRPngEncoder::encode(original, 4);
        EXPECT_EQ(idatChunks(png), c.bands);
        const auto format = c.width == 1 ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        EXPECT_EQ(decode(png).convertToFormat(format), original.convertToFormat(format));
    }
}

TEST(PngEncoder, OutputDoesNotDependOnThreadCountAndIsCompact)
{
    const QImage image = busyImage(800, 600, false);
    const QByteArray one = TRPngEncoder::encode(image, 1);
    EXPECT_EQ(TRPngEncoder::encode(image, 7), one);
    // A flat image compresses to almost nothing.
    QImage flat(800, 600, QImage::Format_RGB32);
    flat.fill(Qt::darkCyan);
    EXPECT_LT(TRPngEncoder::encode(flat).size(), 4000);
}

TEST(PngEncoder, ARealScreenshotIsAtMostAFewBytesInAHundredLargerThanLibpngMakesItAtItsStrongest)
{
    const QImage screenshot(QStringLiteral(TAVRILEN_BENCH_FIXTURES "/busy-desktop-1920x1080.png"));
    ASSERT_EQ(screenshot.size(), QSize(1920, 1080));
    const QImage pixels = screenshot.convertToFormat(QImage::Format_RGB32);
    // libpng as the usual writers use it (every filter, zlib's strategy for filtered data), at
    // zlib's strongest level.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(0);
    ASSERT_TRUE(writer.write(pixels));
    const QByteArray ours = TRPngEncoder::encode(pixels);
    // Bands deflated on their own by libdeflate's level 6 come to 1.3 % more than that here, for a
    // third of the work; 2 % is the most they may cost.
    EXPECT_LE(ours.size(), buffer.data().size() * 102 / 100);
    // The same pixels (the file's colour space aside, which the encoder does not write).
    QImage back = decode(ours).convertToFormat(QImage::Format_RGB32);
    back.setColorSpace(pixels.colorSpace());
    EXPECT_EQ(back, pixels);
}

TEST(PngEncoder, NullImagesGiveNothing)
{
    EXPECT_TRUE(TRPngEncoder::encode(QImage()).isEmpty());
    EXPECT_TRUE(TRPngEncoder::encode(QImage(0, 10, QImage::Format_RGB32)).isEmpty());
}

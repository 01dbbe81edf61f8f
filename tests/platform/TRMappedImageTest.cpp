#include "platform/TRMappedImage.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Whether some mapping of this process covers the address.
bool mapped(const void* address)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> range = line.left(line.indexOf(' ')).split('-');
        if (range.size() == 2 && at >= range[0].toULongLong(nullptr, 16) && at < range[1].toULongLong(nullptr, 16))
            return true;
    }
    return false;
}

} // namespace

TEST(MappedImage, HoldsThePixelsOfItsSizeAndFormat)
{
    struct Case {
        QSize size;
        QImage::Format format;
        qsizetype bytesPerLine;
    };
    const Case cases[] = {
        {{1920, 1080}, QImage::Format_RGB32, 1920 * 4},
        {{3, 2}, QImage::Format_RGB888, 12}, // rows padded to 32 bits, as QImage keeps them
        {{1, 1}, QImage::Format_ARGB32_Premultiplied, 4},
    };
    for (const Case& test : cases) {
        QImage image = TRMappedImage::make(test.size, test.format);
        ASSERT_FALSE(image.isNull()) << test.size.width() << "x" << test.size.height();
        EXPECT_EQ(image.size(), test.size);
        EXPECT_EQ(image.format(), test.format);
        EXPECT_EQ(image.bytesPerLine(), test.bytesPerLine);
        image.fill(Qt::red);
        EXPECT_EQ(image.pixelColor(test.size.width() - 1, test.size.height() - 1), QColor(Qt::red));
    }
}

TEST(MappedImage, NoImageForNoPixels)
{
    EXPECT_TRUE(TRMappedImage::make({0, 10}, QImage::Format_RGB32).isNull());
    EXPECT_TRUE(TRMappedImage::make({10, 10}, QImage::Format_Invalid).isNull());
}

TEST(MappedImage, TheMemoryGoesBackWhenTheLastCopyGoes)
{
    const uchar* pixels = nullptr;
    {
        QImage image = TRMappedImage::make({1920, 1080}, QImage::Format_RGB32);
        ASSERT_FALSE(image.isNull());
        pixels = image.constBits();
        QImage copy = image; // shares the pixels
        image = QImage();
        EXPECT_TRUE(mapped(pixels));
        EXPECT_EQ(copy.constBits(), pixels);
    }
    EXPECT_FALSE(mapped(pixels));
}

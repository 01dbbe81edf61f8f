/*
 * Tests a small store of encoded images, in which remember files bytes under a key and find looks
 * them up. The key is made of the pixels and the encoding settings, so the first test varies one
 * of these at a time and compares keys. The second fills the store past its capacity and checks
 * what remains.
 */
#include "image/TRImageEncodings.h"

#include "FileManagerFixture.h"
#include "settings/TRAdvancedSettingsItem.h"

#include <gtest/gtest.h>

namespace {
using Key = TRImageEncodings::Key;

Key keyOf(const QImage& pixels, int format = TRAdvancedSettingsItem::PNG, unsigned quality = 90, bool shrink = false)
{
    return TRImageEncodings::keyFor(pixels, format, quality, shrink);
}
} // namespace

TEST(TRImageEncodings, AnEncodingAnswersOnlyForThePixelsAndSettingsItWasMadeOf)
{
    QImage pixels = FileManagerFixture::noisyImage(30, 20);
    const Key original = keyOf(pixels);
    const QImage sameCopy = pixels;
    EXPECT_EQ(keyOf(sameCopy), original) << "a copy of the same pixels";
    EXPECT_EQ(keyOf(pixels, TRAdvancedSettingsItem::PNG, 40), original) << "a PNG has no quality";

    QImage denser = pixels;
    // Only the pixel ratio changes here, so equal pixels at another density must still give
    // another key.
    denser.setDevicePixelRatio(2.0);
    QImage written = pixels;
    // Writing to the copy detaches it, so pixels keeps its content and original still describes
    // it.
    written.setPixel(3, 4, qRgb(1, 2, 3));
    const Key others[] = {
        keyOf(written),
        keyOf(denser),
        keyOf(pixels, TRAdvancedSettingsItem::JPEG),
        keyOf(pixels, TRAdvancedSettingsItem::PNG, 90, true),
    };
    for (const Key& other : others)
        EXPECT_FALSE(other == original);
    EXPECT_FALSE(keyOf(pixels, TRAdvancedSettingsItem::JPEG, 90) == keyOf(pixels, TRAdvancedSettingsItem::JPEG, 50));
}

TEST(TRImageEncodings, KeepsTheLatestFewAndSharesTheirBytes)
{
    const QImage pixels = FileManagerFixture::flatImage(8, 8);
    TRImageEncodings encodings;
    const Key png = keyOf(pixels);
    const Key jpeg = keyOf(pixels, TRAdvancedSettingsItem::JPEG, 90);
    const Key jpegLow = keyOf(pixels, TRAdvancedSettingsItem::JPEG, 10);
    EXPECT_FALSE(encodings.find(png));

    const QByteArray bytes("png bytes");
    encodings.remember(png, bytes);
    encodings.remember(jpeg, "jpeg bytes");
    ASSERT_TRUE(encodings.find(png));
    // Equal data pointers show that the very same buffer comes back and the bytes were not copied.
    EXPECT_EQ(encodings.find(png)->constData(), bytes.constData());
    EXPECT_EQ(*encodings.find(jpeg), "jpeg bytes");

    // The store holds two entries, so this third key pushes out png, the first one remembered.
    encodings.remember(jpegLow, "low");
    EXPECT_FALSE(encodings.find(png)) << "the oldest goes";
    EXPECT_EQ(*encodings.find(jpeg), "jpeg bytes");
    EXPECT_EQ(*encodings.find(jpegLow), "low");
}

// The font preview over real GL (Mesa in the headless desktop): its own engine types the
// sample in the configured fonts, again into a new engine whenever the window changes size.
#include "editor/TRFontPreviewView.h"
#include "editor/TRFontPreviewWindow.h"
#include "support/EventWaits.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace font_preview_test {

using tavrilen::test::waitUntil;

const char* const previewFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Pixels of the sample's red (shadows and anti-aliasing aside).
int redPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.alpha() > 200 && c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    return count;
}

TEST(FontPreview, TheSampleIsDrawnInRedWithTheConfiguredFontsAndTypedAfreshAfterAResize)
{
    ASSERT_TRUE(QFileInfo::exists(previewFont));
    TRFontPreviewWindow preview(QRect(100, 100, 640, 160), [] { return QStringList{QString(previewFont)}; });
    preview.show();
    ASSERT_TRUE(waitUntil([&] { return preview.hasEditor(); }, 10000));
    int first = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            first = redPixels(preview.view().grabFramebuffer());
            return first > 200;
        },
        5000))
        << first;

    const int built = preview.editorsBuilt();
    preview.resize(700, 160);
    ASSERT_TRUE(waitUntil([&] { return preview.editorsBuilt() > built; }, 5000));
    int after = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            after = redPixels(preview.view().grabFramebuffer());
            return after > 200;
        },
        5000));
    // One sample, not the old text with a second one typed after it.
    EXPECT_LT(after, first * 3 / 2) << first << " then " << after;
}

TEST(FontPreview, WithoutAReadableFontNoEngineIsMade)
{
    TRFontPreviewWindow preview(QRect(100, 100, 400, 100), [] { return QStringList{"/nonexistent/font.ttf"}; });
    preview.show();
    tavrilen::test::runEventsFor(500);
    EXPECT_FALSE(preview.hasEditor());
    EXPECT_EQ(preview.editorsBuilt(), 0);
}

} // namespace font_preview_test

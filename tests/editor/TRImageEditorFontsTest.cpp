#include "editor/TRImageEditor.h"

#include <QFileInfo>
#include <QRawFont>

#include <gtest/gtest.h>

namespace {

TEST(ImageEditorFontsTest, TheConfiguredFontsComeFirstAndTheDesktopsDefaultsFollowOnce)
{
    const QString dejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_TRUE(QFileInfo::exists(dejaVu));
    // Configured files the program did not find still lead: the editor tries them first.
    const QStringList paths = TRImageEditor::fontPaths({"/nowhere/DroidSans-Bold.ttf"});
    ASSERT_GE(paths.size(), 2);
    EXPECT_EQ(paths.first(), "/nowhere/DroidSans-Bold.ttf");
    EXPECT_TRUE(paths.contains(dejaVu)) << paths.join(", ").toStdString();
    // A default that is configured already is not added twice.
    EXPECT_EQ(TRImageEditor::fontPaths({dejaVu}).count(dejaVu), 1);
}

TEST(ImageEditorFontsTest, TheDesktopsFontsForScriptsTheDefaultsLackFollowThem)
{
    QStringList paths = TRImageEditor::fontPaths({});
    // Devanagari is in neither default font; Hebrew and Arabic must be reachable too.
    for (const char32_t code : {U'\u0928', U'\u05D0', U'\u0627'}) {
        bool mapped = false;
        for (const QString& path : paths) {
            const QRawFont font(path, 12);
            mapped = mapped || (font.isValid() && font.supportsCharacter(uint(code)));
        }
        EXPECT_TRUE(mapped) << std::hex << uint(code) << " in " << paths.join(", ").toStdString();
    }
    EXPECT_EQ(paths.removeDuplicates(), 0);
}

} // namespace

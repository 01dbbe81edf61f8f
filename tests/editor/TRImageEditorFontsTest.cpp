#include "editor/TRImageEditor.h"

#include <QFileInfo>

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

} // namespace

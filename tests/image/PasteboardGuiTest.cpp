#include "FileManagerFixture.h"
#include "image/PasteboardHelpers.h"
#include "image/TRImage.h"
#include "support/QtPrinters.h"
#include "support/XclipClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QStringList pasteboardTargets()
{
    return QString::fromUtf8(tavrilen::test::readClipboardWithXclip({"-t", "TARGETS", "-o"}))
        .split('\n', Qt::SkipEmptyParts);
}

class PasteboardGuiTest : public ::testing::Test, public FileManagerFixture {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("xclip").isEmpty())
            GTEST_SKIP() << "xclip is needed to read the clipboard as other programs do (tools/deps)";
        image = TRImage(noisyImage(48, 32));
        image.setTitle("Shot");
    }
    TRPasteboard::Environment environment() { return TRPasteboard::Environment{files.get(), advanced}; }

    TRImage image;
};
} // namespace

TEST_F(PasteboardGuiTest, OtherProgramsPasteTheImage)
{
    TRPasteboard::insertImage(*QApplication::clipboard(), image, environment());
    const QStringList targets = pasteboardTargets();
    EXPECT_TRUE(targets.contains("image/png")) << targets.join(' ').toStdString();
    EXPECT_FALSE(targets.contains("text/uri-list"));
    const QImage pasted = QImage::fromData(tavrilen::test::readClipboardWithXclip({"-t", "image/png", "-o"}), "PNG");
    EXPECT_EQ(pasted.convertToFormat(QImage::Format_RGB32), image.bitmap());
}

TEST_F(PasteboardGuiTest, LinkAndFileFlagsHandOverTheFile)
{
    struct Case {
        int flags;
        bool image;
    };
    const Case cases[] = {{2, false}, {4, false}, {7, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        advanced->setClipboardCopyFlags(std::uint8_t(c.flags));
        TRPasteboard::insertImage(*QApplication::clipboard(), image, 1, environment());
        const QStringList targets = pasteboardTargets();
        EXPECT_TRUE(targets.contains("text/uri-list")) << targets.join(' ').toStdString();
        EXPECT_EQ(targets.contains("image/png"), c.image);
        const QUrl url(
            QString::fromUtf8(tavrilen::test::readClipboardWithXclip({"-t", "text/uri-list", "-o"})).trimmed());
        ASSERT_TRUE(url.isLocalFile()) << url.toString().toStdString();
        EXPECT_EQ(QFileInfo(url.toLocalFile()).fileName(), "Shot.png");
        EXPECT_EQ(QImage(url.toLocalFile()).convertToFormat(QImage::Format_RGB32), image.bitmap());
    }
}

TEST_F(PasteboardGuiTest, TextsArePlainText)
{
    TRPasteboard::forceInsertURLString(*QApplication::clipboard(), "https://example.com/Привет");
    EXPECT_EQ(QString::fromUtf8(tavrilen::test::readClipboardWithXclip({"-o"})), "https://example.com/Привет");
    TRPasteboard::insertColor(*QApplication::clipboard(), QColor(255, 0, 0));
    EXPECT_EQ(tavrilen::test::readClipboardWithXclip({"-o"}), "FF0000");
}

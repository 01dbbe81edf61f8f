#include "FileManagerFixture.h"
#include "image/PasteboardHelpers.h"
#include "image/TRImage.h"
#include "support/EventWaits.h"
#include "support/QtPrinters.h"
#include "support/XclipClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMimeData>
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

// Whatever form the program's own copy takes, reading the clipboard back finds the image: the
// clipboard command runs right after a capture, in this same process.
TEST_F(PasteboardGuiTest, TheProgramReadsBackEveryImageItsWritesPutThere)
{
    struct Case {
        const char* what;
        int flags;
        int form;
        bool asData; // the image as data, else as a file URL
        bool exact; // lossless
    };
    const Case cases[] = {
        {"image data", 1, 0, true, true},           {"a PNG file", 1, 1, false, true},
        {"a JPEG file", 1, 2, false, false},        {"the file only", 4, 0, false, true},
        {"image, link and file", 7, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        advanced->setClipboardCopyFlags(std::uint8_t(c.flags));
        advanced->setCopyImageFormat(std::uint8_t(c.form));
        TRPasteboard::insertImage(*QApplication::clipboard(), image, 1, environment());
        const QMimeData* data = QApplication::clipboard()->mimeData();
        EXPECT_EQ(TRPasteboard::hasImage(data), c.asData);
        QImage read = TRPasteboard::readImage(data);
        if (!c.asData) {
            EXPECT_TRUE(read.isNull());
            const QStringList files = TRPasteboard::readFiles(data);
            ASSERT_EQ(files.size(), 1);
            read = QImage(files.first());
        }
        ASSERT_EQ(read.size(), image.bitmap().size());
        if (c.exact) {
            EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), image.bitmap());
        }
    }

    // The editor's forced copy: JPEG bytes when the file format is JPEG.
    advanced->setImageFileFormat(0);
    TRPasteboard::forceInsertImage(*QApplication::clipboard(), image, 0, environment());
    EXPECT_TRUE(TRPasteboard::hasImage(QApplication::clipboard()->mimeData()));
    EXPECT_EQ(TRPasteboard::readImage(QApplication::clipboard()->mimeData()).size(), image.bitmap().size());

    // A colour or a link is no image.
    TRPasteboard::insertColor(*QApplication::clipboard(), QColor(255, 0, 0));
    EXPECT_FALSE(TRPasteboard::hasImage(QApplication::clipboard()->mimeData()));
    EXPECT_TRUE(TRPasteboard::readImage(QApplication::clipboard()->mimeData()).isNull());
    EXPECT_TRUE(TRPasteboard::readFiles(QApplication::clipboard()->mimeData()).isEmpty());
}

TEST_F(PasteboardGuiTest, AnImageCopiedByAnotherProgramIsRead)
{
    const QString path = home + "/copied.png";
    ASSERT_TRUE(image.bitmap().save(path));
    // xclip serves the clipboard from the background until another program takes it.
    ASSERT_EQ(QProcess::execute("xclip", {"-selection", "clipboard", "-t", "image/png", "-i", path}), 0);
    ASSERT_TRUE(
        tavrilen::test::waitUntil([] { return TRPasteboard::hasImage(QApplication::clipboard()->mimeData()); }, 5000));
    EXPECT_EQ(TRPasteboard::readImage(QApplication::clipboard()->mimeData()).convertToFormat(QImage::Format_RGB32),
              image.bitmap());
}

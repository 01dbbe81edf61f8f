#include "image/PasteboardHelpers.h"

#include "FileManagerFixture.h"
#include "image/TRImage.h"
#include "support/QtPrinters.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QSet>

#include <gtest/gtest.h>

namespace {
class PasteboardHelpersTest : public ::testing::Test, public FileManagerFixture {
protected:
    PasteboardHelpersTest()
        : image(noisyImage(40, 30))
    {
        image.setTitle("Shot");
    }

    TRPasteboard::Environment environment() { return TRPasteboard::Environment{files.get(), advanced}; }
    static QClipboard& clipboard() { return *QGuiApplication::clipboard(); }
    static QSet<QString> formatsOf(const QMimeData* data)
    {
        const QStringList formats = data ? data->formats() : QStringList();
        return QSet<QString>(formats.begin(), formats.end());
    }
    static QSet<QString> clipboardFormats() { return formatsOf(clipboard().mimeData()); }
    // The single file a pasteboard lists.
    static QString fileOf(const QMimeData* data)
    {
        if (!data || data->urls().size() != 1 || !data->urls().first().isLocalFile())
            return {};
        return data->urls().first().toLocalFile();
    }

    TRImage image;
};

const QString png = TRPasteboard::imageType;
const QString uris = TRPasteboard::urlType;
} // namespace

TEST_F(PasteboardHelpersTest, ByDefaultACopyIsTheImageDataAlone)
{
    TRPasteboard::insertImage(clipboard(), image, environment());
    EXPECT_EQ(clipboardFormats(), QSet<QString>{png});
    const QImage pasted = QImage::fromData(clipboard().mimeData()->data(png), "PNG");
    EXPECT_EQ(pasted.convertToFormat(QImage::Format_RGB32), image.bitmap());
    EXPECT_TRUE(namesIn(handedOutDir).isEmpty()) << "no file is written for image data";
}

TEST_F(PasteboardHelpersTest, EachFlagCombinationPutsWhatItNames)
{
    struct Case {
        int flags;
        QSet<QString> formats;
    };
    const Case cases[] = {
        {0, {}},     {1, {png}},       {2, {uris}}, {3, {png, uris}},
        {4, {uris}}, {5, {png, uris}}, {6, {uris}}, {7, {png, uris}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        TRPasteboard::forceInsertURLString(clipboard(), "before");
        advanced->setClipboardCopyFlags(std::uint8_t(c.flags));
        TRPasteboard::insertImage(clipboard(), image, 0, environment());
        EXPECT_EQ(clipboardFormats(), c.formats);
        if (c.formats.contains(uris)) {
            const QString file = fileOf(clipboard().mimeData());
            ASSERT_FALSE(file.isEmpty());
            EXPECT_EQ(QFileInfo(file).fileName(), "Shot.jpg"); // in the format given
            // Handed to other programs: kept where start-up cleaning does not reach.
            EXPECT_EQ(QFileInfo(QFileInfo(file).absolutePath()).absolutePath(), handedOutDir);
            EXPECT_FALSE(QImage(file).isNull());
        }
    }
}

TEST_F(PasteboardHelpersTest, FileFormsHandOverAFileInTheGivenFormat)
{
    advanced->setCopyImageFormat(TRAdvancedSettingsItem::PNGFile);
    TRPasteboard::insertImage(clipboard(), image, 0, environment());
    EXPECT_EQ(clipboardFormats(), QSet<QString>{uris});
    EXPECT_TRUE(fileOf(clipboard().mimeData()).endsWith("/Shot.jpg"));

    // An image dragged out of the editor takes the drag form, on the clipboard too.
    advanced->setCopyImageFormat(TRAdvancedSettingsItem::ImageData);
    advanced->setDragAndDropImageFormat(TRAdvancedSettingsItem::JPEGFile);
    image.setFromDragMe(true);
    TRPasteboard::insertImage(clipboard(), image, 1, environment());
    EXPECT_EQ(clipboardFormats(), QSet<QString>{uris});
    const QString file = fileOf(clipboard().mimeData());
    EXPECT_TRUE(file.endsWith("/Shot.jpg")) << file.toStdString();
    EXPECT_TRUE(readAll(file).startsWith("\xFF\xD8\xFF"));
}

TEST_F(PasteboardHelpersTest, ADragCarriesImageAndFileByDefault)
{
    QMimeData drag;
    drag.setText("stale");
    TRPasteboard::insertImage(drag, image, 1, environment());
    EXPECT_EQ(formatsOf(&drag), (QSet<QString>{png, uris}));
    const QString file = fileOf(&drag);
    EXPECT_TRUE(file.endsWith("/Shot.png"));
    EXPECT_EQ(QImage(file).convertToFormat(QImage::Format_RGB32), image.bitmap());

    advanced->setDragAndDropCopyFlags(0);
    TRPasteboard::insertImage(drag, image, environment());
    EXPECT_TRUE(drag.formats().isEmpty());
}

TEST_F(PasteboardHelpersTest, AFileThatCannotBeWrittenLeavesNoLink)
{
    writeFile(handedOutDir, "a file where the folder of handed-out files should be");
    advanced->setClipboardCopyFlags(5);
    TRPasteboard::insertImage(clipboard(), image, environment());
    EXPECT_EQ(clipboardFormats(), QSet<QString>{png});
    EXPECT_FALSE(errorReasons().isEmpty());
}

TEST_F(PasteboardHelpersTest, LinksFollowTheImageFlagUnlessForced)
{
    TRPasteboard::forceInsertURLString(clipboard(), "before");
    advanced->setClipboardCopyFlags(2);
    TRPasteboard::insertURLString(clipboard(), "https://example.com/a", environment());
    EXPECT_EQ(clipboard().text(), "before");
    TRPasteboard::forceInsertURLString(clipboard(), "https://example.com/b");
    EXPECT_EQ(clipboard().text(), "https://example.com/b");
    advanced->setClipboardCopyFlags(1);
    TRPasteboard::insertURLString(clipboard(), "https://example.com/c", environment());
    EXPECT_EQ(clipboard().text(), "https://example.com/c");
    EXPECT_EQ(clipboardFormats(), QSet<QString>{TRPasteboard::stringType});
}

TEST_F(PasteboardHelpersTest, ForcedImagesFollowTheImageFileFormat)
{
    advanced->setClipboardCopyFlags(0);
    advanced->setImageFileFormat(0);
    TRPasteboard::forceInsertImage(clipboard(), image, 1, environment());
    EXPECT_EQ(clipboardFormats(), QSet<QString>{TRPasteboard::jpegType});
    EXPECT_TRUE(clipboard().mimeData()->data(TRPasteboard::jpegType).startsWith("\xFF\xD8\xFF"));
    advanced->setImageFileFormat(2);
    TRPasteboard::forceInsertImage(clipboard(), image, 0, environment());
    EXPECT_EQ(clipboardFormats(), QSet<QString>{png});
    EXPECT_EQ(QImage::fromData(clipboard().mimeData()->data(png)).size(), QSize(40, 30));
}

TEST_F(PasteboardHelpersTest, ColoursGoAsTextAndColour)
{
    TRPasteboard::insertColor(clipboard(), QColor(255, 0, 0));
    EXPECT_EQ(clipboard().text(), "FF0000");
    EXPECT_EQ(qvariant_cast<QColor>(clipboard().mimeData()->colorData()), QColor(255, 0, 0));
}

TEST_F(PasteboardHelpersTest, ACaptureIsEncodedOnceForClipboardAndFileAndThePasteOutlivesIt)
{
    const QImage pixels = noisyImage(400, 300);
    auto capture = std::make_shared<TRImage>(pixels);
    TRPasteboard::insertImage(clipboard(), *capture, environment());
    const QByteArray pasted = clipboard().mimeData()->data(png);
    ASSERT_FALSE(pasted.isEmpty());

    // The file of the same capture takes the clipboard's bytes instead of encoding them again;
    // the JPEG of it is made, and made once.
    const TRImageData file = files->dataFromImage(*capture, TRAdvancedSettingsItem::PNG, 90, false);
    ASSERT_TRUE(file.data);
    EXPECT_EQ(file.data->constData(), pasted.constData());
    const TRImageData jpeg = files->dataFromImage(*capture, TRAdvancedSettingsItem::JPEG, 90, false);
    ASSERT_TRUE(jpeg.data);
    EXPECT_TRUE(jpeg.data->startsWith("\xFF\xD8\xFF"));
    EXPECT_EQ(files->dataFromImage(*capture, TRAdvancedSettingsItem::JPEG, 90, false).data->constData(),
              jpeg.data->constData());
    EXPECT_NE(files->dataFromImage(*capture, TRAdvancedSettingsItem::JPEG, 50, false).data, jpeg.data);

    // Once the capture is gone, a paste still gets its picture.
    capture.reset();
    EXPECT_EQ(QImage::fromData(clipboard().mimeData()->data(png), "PNG").convertToFormat(QImage::Format_RGB32), pixels);
}

/*
 * Puts images, a URL and a colour on the real X clipboard and reads them back through the xclip
 * program, so what counts is what another process receives. The fixture supplies the file manager
 * and settings behind environment(), which each image insertion gets. A test first inserts, then
 * lists the offered targets or fetches the data of one.
 */
#include "FileManagerFixture.h"

#include "foundation/PasteboardHelpers.h"
#include "foundation/TRImage.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

namespace {
// What another program reads from the X clipboard while this one serves it.
QByteArray pasteboardXclip(const QStringList& arguments)
{
    QProcess process;
    process.start("xclip", QStringList{"-selection", "clipboard"} + arguments);
    QElapsedTimer guard;
    guard.start();
    // This process owns the clipboard, so it must keep handling events while xclip waits for the
    // data. A plain blocking wait would leave the request unanswered. The loop gives up after 30
    // seconds.
    while (!process.waitForFinished(10) && guard.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(process.state(), QProcess::NotRunning) << "xclip got no answer";
    return process.readAllStandardOutput();
}

QStringList pasteboardTargets()
{
    return QString::fromUtf8(pasteboardXclip({"-t", "TARGETS", "-o"})).split('\n', Qt::SkipEmptyParts);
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
    const QImage pasted = QImage::fromData(pasteboardXclip({"-t", "image/png", "-o"}), "PNG");
    // Equality of QImage also depends on the pixel format, and the PNG decoder picks its own, so
    // the pasted image is converted first.
    EXPECT_EQ(pasted.convertToFormat(QImage::Format_RGB32), image.bitmap());
}

TEST_F(PasteboardGuiTest, LinkAndFileFlagsHandOverTheFile)
{
    struct Case { int flags; bool image; };
    // Flags 2 and 4 each offer the file without image data; 7, which is 1 + 2 + 4, offers both.
    const Case cases[] = {{2, false}, {4, false}, {7, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        advanced->setClipboardCopyFlags(std::uint8_t(c.flags));
        TRPasteboard::insertImage(*QApplication::clipboard(), image, 1, environment());
        const QStringList targets = pasteboardTargets();
        EXPECT_TRUE(targets.contains("text/uri-list")) << targets.join(' ').toStdString();
        EXPECT_EQ(targets.contains("image/png"), c.image);
        // trimmed() removes the line ending that closes a uri-list entry, which would otherwise
        // become part of the URL.
        const QUrl url(QString::fromUtf8(pasteboardXclip({"-t", "text/uri-list", "-o"})).trimmed());
        ASSERT_TRUE(url.isLocalFile()) << url.toString().toStdString();
        EXPECT_EQ(QFileInfo(url.toLocalFile()).fileName(), "Shot.png");
        EXPECT_EQ(QImage(url.toLocalFile()).convertToFormat(QImage::Format_RGB32), image.bitmap());
    }
}

TEST_F(PasteboardGuiTest, TextsArePlainText)
{
    TRPasteboard::forceInsertURLString(*QApplication::clipboard(), "https://example.com/Привет");
    EXPECT_EQ(QString::fromUtf8(pasteboardXclip({"-o"})), "https://example.com/Привет");
    TRPasteboard::insertColor(*QApplication::clipboard(), QColor(255, 0, 0));
    // Pure red arrives as six upper-case hex digits without a leading "#".
    EXPECT_EQ(pasteboardXclip({"-o"}), "FF0000");
}

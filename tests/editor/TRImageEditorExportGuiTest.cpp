// The edited image leaving the editor over a real GL canvas: saved without asking or through
// the save panel, printed, handed to an external editor, copied into the synced folder, shared
// by e-mail and dragged out of the window with the pointer.
#include "editor/TRImageEditor.h"
#include "editor/TRImageEditorCanvas.h"
#include "editor/TRImageEditorDragMe.h"
#include "editor/TRImageEditorDragOut.h"
#include "editor/TRImageEditorMiniature.h"
#include "editor/TRImageEditorPrinting.h"
#include "editor/TRImageEditorWindow.h"
#include "image/ui/TRImageSaver.h"
#include "image/ui/TRImageSaverPanel.h"
#include "editor/TRVelmoraLogger.h"
#include "foundation/StringHelpers.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRUserAlerts.h"
#include "image/PasteboardHelpers.h"
#include "image/TRFileManager.h"
#include "image/TRImage.h"
#include "platform/TRDesktopApps.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRAppearanceSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "support/PointerDrag.h"
#include "support/QtPrinters.h"
#include "velmora/Velmora.h"
#include "velmora/editing/EditorContext.h"
#include "velmora/editing/ViewingState.h"
#include "velmora/editing/ViewingStatesMaker.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QWindow>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace exports_test {

using tavrilen::test::waitUntil;

const char* const exportFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class ExportAlerts : public TRUserAlerts {
public:
    void showProblem(const QString& title, const QString& text, const QString&) override
    {
        shown << title + ": " + text;
    }
    QStringList shown;
};

QImage stripes(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    QPainter painter(&image);
    for (int x = 0; x < width; x += 20)
        painter.fillRect(x, 0, 10, height, QColor((x * 7) & 255, 120, 200));
    painter.fillRect(10, 0, 10, height, Qt::white);
    return image;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// A window of another program that takes dropped images and files: the drag starts in this
// program, whose own windows refuse it.
class DropTarget {
public:
    DropTarget() { process.start(TAVRILEN_DROP_TARGET, {folder.path(), "60", "60", "200", "200"}); }
    ~DropTarget()
    {
        process.kill();
        process.waitForFinished(5000);
    }
    bool waitUntilShown()
    {
        return waitUntil(
            [&] {
                output += process.readAllStandardOutput();
                return output.contains("ready");
            },
            10000);
    }
    bool dropped() const { return QFileInfo::exists(folder.path() + "/dropped"); }
    QStringList formats() const { return lines("formats.txt"); }
    QStringList files() const { return lines("urls.txt"); }
    QByteArray png() const
    {
        QFile file(folder.path() + "/image.png");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The middle of the window on the screen.
    static QPoint centre() { return QPoint(160, 160); }

private:
    QStringList lines(const QString& name) const
    {
        QFile file(folder.path() + "/" + name);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                                              : QStringList();
    }
    QTemporaryDir folder;
    QProcess process;
    QByteArray output;
};

// An engine that cannot draw its result: it begins the writer, which then holds transparent
// pixels of the image's size, and answers a failure, as the engine's export does when what it
// draws with is missing. It refuses pictures to insert, as the engine does in a state that
// takes none.
class UnwritableState : public velmora::ViewingState {
public:
    velmora::ResultCode OnWriteResultImage(velmora::IImageWriter* writer, bool, velmora::EditorContext&,
                                           velmora::IStatesSwitcher*) override
    {
        if (writer)
            writer->Begin(0, 300, 200);
        return velmora::result::kExpired;
    }
};

class UnwritableStatesMaker : public velmora::ViewingStatesMaker {
public:
    void MakeStates(velmora::EditorContext& context) override
    {
        velmora::ViewingStatesMaker::MakeStates(context);
        context.primary_state = std::make_shared<UnwritableState>();
    }
};

class ImageEditorExportTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo::exists(exportFont));
        ASSERT_TRUE(folder.isValid());
        settings().setSaveDir(folder.path() + "/saves");
        settings().advanced()->setAlwaysSave(false);
        settings().advanced()->setImageFileFormat(1);
        settings().advanced()->setJpegQuality(90);
        settings().advanced()->setShrinkRetina(false);
        settings().appearance()->setShowStartupTooltip(true);
        QDir().mkpath(folder.path() + "/saves");
        // Saves without a panel go to the default folder, whatever folder a panel chose.
        QDir(defaultSaves()).removeRecursively();
    }
    static TRSettingsManager& settings() { return TRSettingsManager::instance(); }
    static TRFileManager& files() { return TRFileManager::instance(); }

    TRImageEditorExportEnvironment exports()
    {
        TRImageEditorExportEnvironment environment;
        environment.settings = &settings();
        environment.files = &files();
        environment.log = &TRLogManager::instance();
        environment.saver = [this] { return &saver(); };
        environment.imageSaved = [this](const QString& path) { saved << path; };
        environment.openWithApplication = [](const QString& entry, const QString& path, QString* error) {
            return TRDesktopApps::openFileWithApplication(entry, path, error);
        };
        environment.openURL = [this](const QUrl& link) {
            opened << link;
            return true;
        };
        environment.showMessage
            = [this](const QString& title, const QString& text, const QUrl&) { messages << title + ": " + text; };
        environment.showFileMessage
            = [this](const QString& text, const QString& path) { messages << text + " " + path; };
        environment.welcomePage = QUrl("https://tavrilen.test/welcome");
        environment.notifications = &center;
        return environment;
    }
    TRImageSaver& saver()
    {
        if (!m_saver)
            m_saver = std::make_unique<TRImageSaver>(TRImageSaver::Environment{
                settings(), files(), [this](const QString& path) { saved << path; }, nullptr, [] { return 1.0; },
                &alerts});
        return *m_saver;
    }
    std::unique_ptr<TRImageEditor> makeEditor()
    {
        return std::make_unique<TRImageEditor>(TRImageEditor::Environment{
            [] { return QStringList{QString::fromLatin1(exportFont)}; },
            nullptr,
            std::make_shared<TRVelmoraLogger>(TRLogManager::instance()),
            folder.path() + "/last image.png",
            [] { return QStringLiteral("Untitled image"); },
            &alerts,
            &settings(),
            nullptr,
            {},
            {},
            nullptr,
            exports(),
        });
    }
    // The editor showing an image of that title, with its engine.
    void open(TRImageEditor& editor, const QString& title, const QImage& pixels = stripes(300, 200))
    {
        auto image = std::make_shared<TRImage>(pixels);
        image->setTitle(title);
        editor.setImage(image);
        editor.show();
        ASSERT_TRUE(waitUntil([&] { return editor.isVisible() && editor.window().canvas().hasEngine(); }, 10000))
            << alerts.shown.join("; ").toStdString();
    }
    // An arrow across the middle of the image, as a drag of the arrow tool draws it.
    static void draw(TRImageEditor& editor)
    {
        TRImageEditorCanvas& canvas = editor.window().canvas();
        const int ratio = int(canvas.devicePixelRatioF());
        const int cx = canvas.width() * ratio / 2, cy = canvas.height() * ratio / 2;
        canvas.withEngine([&](velmora::IEditor& engine) {
            engine.BeginDrag({cx - 60, cy - 40});
            engine.Drag({cx, cy});
            engine.Drag({cx + 60, cy + 40});
            engine.EndDrag({cx + 60, cy + 40});
        });
    }
    // The folder a save panel chose last: where the panel opens.
    QString saves() const { return folder.path() + "/saves"; }
    // Where saves without a panel go.
    static QString defaultSaves() { return settings().defaultSaveDir(); }

    QTemporaryDir folder;
    TRNotificationCenter center;
    ExportAlerts alerts;
    QStringList saved;
    QStringList messages;
    QList<QUrl> opened;
    std::unique_ptr<TRImageSaver> m_saver;
};

TEST_F(ImageEditorExportTest, AlwaysSaveWritesAnUnchangedCaptureWhoseFileIsMissingAndNoSecondCopyOfIt)
{
    settings().advanced()->setAlwaysSave(true);
    auto editor = makeEditor();
    open(*editor, "Unchanged capture");

    // The capture's file is not in the save folder (it was never saved, or it was moved away):
    // "Image saved" must name a file that is there.
    editor->toolbarSave();
    ASSERT_EQ(saved.size(), 1) << messages.join("; ").toStdString();
    EXPECT_TRUE(QFileInfo::exists(saved[0])) << saved[0].toStdString();
    EXPECT_EQ(QFileInfo(saved[0]).fileName(), "Unchanged capture.png");
    EXPECT_EQ(QImage(saved[0]).size(), QSize(300, 200));
    EXPECT_FALSE(editor->isVisible());

    // Opened again unchanged: the same file is reported and nothing is written.
    open(*editor, "Unchanged capture");
    editor->toolbarSave();
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[1], saved[0]);
    EXPECT_EQ(filesIn(defaultSaves()), QStringList{"Unchanged capture.png"});
    EXPECT_TRUE(filesIn(saves()).isEmpty());

    // A change that can be undone makes a new file beside it.
    open(*editor, "Unchanged capture");
    draw(*editor);
    ASSERT_TRUE(editor->toolbarCanUndo());
    editor->toolbarSave();
    ASSERT_EQ(saved.size(), 3);
    EXPECT_NE(saved[2], saved[0]);
    EXPECT_EQ(filesIn(defaultSaves()).size(), 2) << filesIn(defaultSaves()).join(", ").toStdString();
    EXPECT_NE(QImage(saved[2]), QImage(saved[0]));

    // Another file type is a change too.
    open(*editor, "Unchanged capture");
    editor->setImageFileFormat(0);
    editor->toolbarSave();
    ASSERT_EQ(saved.size(), 4);
    EXPECT_TRUE(saved[3].endsWith(".jpg")) << saved[3].toStdString();
}

TEST_F(ImageEditorExportTest, AlwaysSaveNamesAHiddenTitleWithDotAndKeepsAnUnsafeOneInTheSaveFolder)
{
    settings().advanced()->setAlwaysSave(true);
    auto editor = makeEditor();
    const struct {
        QString title;
        QString file;
    } cases[] = {
        {".profile", "dotprofile.png"},
        {"../../escape", ""},
    };
    for (const auto& c : cases) {
        open(*editor, c.title);
        saved.clear();
        editor->toolbarSave();
        ASSERT_EQ(saved.size(), 1) << c.title.toStdString();
        EXPECT_EQ(QFileInfo(saved[0]).absolutePath(), defaultSaves()) << saved[0].toStdString();
        if (!c.file.isEmpty()) {
            EXPECT_EQ(QFileInfo(saved[0]).fileName(), c.file);
        }
        EXPECT_FALSE(QFileInfo(saved[0]).fileName().startsWith('.')) << saved[0].toStdString();
        EXPECT_FALSE(QFileInfo(saved[0]).fileName().contains('/'));
    }
}

TEST_F(ImageEditorExportTest, TheSavePanelProposesACutCleanNameAndItsSizeIsThatOfTheFileWritten)
{
    auto editor = makeEditor();
    const QString longTitle(300, QChar('a'));
    open(*editor, longTitle);
    editor->toolbarSave();
    QFileDialog& panel = saver().savePanel();
    ASSERT_TRUE(waitUntil([&] { return panel.isVisible(); }, 5000));
    // No space among the first 51 characters: the first 50.
    ASSERT_EQ(panel.selectedFiles().size(), 1);
    EXPECT_EQ(QFileInfo(panel.selectedFiles()[0]).fileName(), QString(50, QChar('a')) + ".png");
    EXPECT_EQ(QFileInfo(panel.selectedFiles()[0]).absolutePath(), saves());
    panel.reject();
    EXPECT_TRUE(editor->isVisible());

    // A title with a slash is one file name in the save folder.
    open(*editor, "Q3/Q4 report");
    editor->toolbarSave();
    ASSERT_TRUE(waitUntil([&] { return panel.isVisible(); }, 5000));
    const QString proposed = QFileInfo(panel.selectedFiles().value(0)).completeBaseName();
    EXPECT_FALSE(proposed.contains('/')) << proposed.toStdString();
    EXPECT_TRUE(proposed.startsWith("Q3") && proposed.endsWith("Q4 report")) << proposed.toStdString();
    EXPECT_EQ(QFileInfo(panel.selectedFiles()[0]).absolutePath(), saves());

    // JPEG at 70: the size shown is the size written, in the size label's own rounding.
    TRImageSaverPanel& choices = saver().panel();
    choices.formatSelector().setCurrentIndex(0);
    emit choices.formatSelector().activated(0);
    choices.qualitySlider().setValue(70);
    // The size follows the slider once the pause after the last measurement is over.
    ASSERT_TRUE(waitUntil([&] { return choices.fileVolume().endsWith(" (JPG)"); }, 2000))
        << choices.fileVolume().toStdString();
    tavrilen::test::runEventsFor(300);
    const QString shown = choices.fileVolume();
    QDir().mkpath(folder.path() + "/elsewhere");
    // As the user types it into the name field.
    auto* name = panel.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(folder.path() + "/elsewhere/chosen");
    static_cast<QDialog&>(panel).accept();
    ASSERT_TRUE(waitUntil([&] { return !saved.isEmpty(); }, 5000));
    EXPECT_EQ(saved[0], folder.path() + "/elsewhere/chosen.jpg");
    EXPECT_EQ(TRImageSaver::volumeText(QFileInfo(saved[0]).size(), 0), shown);
    EXPECT_FALSE(editor->isVisible());
    // The folder chosen is the save folder from now on; the format and quality were for this save.
    EXPECT_EQ(settings().saveDir(), folder.path() + "/elsewhere");
    EXPECT_EQ(settings().advanced()->jpegQuality(), 90u);
}

// A save the folder does not take (here a file stands where the folder should be: so for root
// too) is told; the panel opens again with the name and the choices made, the editor keeps the
// image, and the folder is not remembered for the next panel.
TEST_F(ImageEditorExportTest, APanelSaveThatCannotBeWrittenIsToldAndThePanelOpensAgainWithTheImage)
{
    auto editor = makeEditor();
    open(*editor, "Kept");
    draw(*editor);
    editor->toolbarSave();
    QFileDialog& panel = saver().savePanel();
    ASSERT_TRUE(waitUntil([&] { return panel.isVisible(); }, 5000));
    TRImageSaverPanel& choices = saver().panel();
    choices.formatSelector().setCurrentIndex(0);
    emit choices.formatSelector().activated(0);
    choices.qualitySlider().setValue(70);
    {
        QFile blocker(folder.path() + "/blocker");
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    auto* name = panel.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(folder.path() + "/blocker/Kept");
    static_cast<QDialog&>(panel).accept();

    ASSERT_TRUE(waitUntil([&] { return !alerts.shown.isEmpty(); }, 5000)) << "the failed save was not told";
    EXPECT_TRUE(alerts.shown[0].startsWith("Image not saved: ")) << alerts.shown[0].toStdString();
    EXPECT_TRUE(alerts.shown[0].contains(folder.path() + "/blocker/Kept.jpg")) << alerts.shown[0].toStdString();
    ASSERT_TRUE(waitUntil([&] { return panel.isVisible(); }, 5000)) << "the panel did not open again";
    EXPECT_EQ(name->text(), "Kept.jpg");
    EXPECT_EQ(choices.fileFormat(), 0);
    EXPECT_EQ(choices.jpegQuality(), 70u);
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(settings().saveDir(), saves());

    // Another folder takes it: the edited image is written, the editor goes.
    name->setText(saves() + "/Kept");
    static_cast<QDialog&>(panel).accept();
    ASSERT_TRUE(waitUntil([&] { return !saved.isEmpty(); }, 5000));
    EXPECT_EQ(saved, QStringList{saves() + "/Kept.jpg"});
    EXPECT_EQ(QImage(saved[0]).size(), QSize(300, 200));
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(alerts.shown.size(), 1);
}

TEST_F(ImageEditorExportTest, AutoFormatShowsTheSmallerEncodingAndPNGHasNoQuality)
{
    auto editor = makeEditor();
    // One flat colour: PNG is the smaller.
    QImage flat(300, 200, QImage::Format_ARGB32);
    flat.fill(QColor(40, 120, 200));
    open(*editor, "Flat", flat);
    editor->setImageFileFormat(2);
    editor->toolbarSave();
    QFileDialog& panel = saver().savePanel();
    ASSERT_TRUE(waitUntil([&] { return panel.isVisible(); }, 5000));
    EXPECT_TRUE(saver().panel().fileVolume().endsWith(" (PNG)")) << saver().panel().fileVolume().toStdString();
    EXPECT_EQ(panel.defaultSuffix(), "png");
    EXPECT_TRUE(saver().panel().qualitySlider().isEnabled());
    saver().panel().formatSelector().setCurrentIndex(1);
    emit saver().panel().formatSelector().activated(1);
    EXPECT_FALSE(saver().panel().qualitySlider().isEnabled());
    panel.reject();
}

TEST_F(ImageEditorExportTest, PrintingPutsTheEditedImageOnOnePage)
{
    auto editor = makeEditor();
    open(*editor, "Printed");
    draw(*editor);
    const std::shared_ptr<TRImage> image = editor->image();
    ASSERT_NE(image, nullptr);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = folder.path() + "/printed.pdf";
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(TRImageEditorPrinting::printImage(printer, image->bitmap(), image->size()));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "), 1) << bytes.left(2000).toStdString();
    EXPECT_TRUE(bytes.contains("/Subtype /Image"));
    // The image goes whole, at its own pixel size.
    EXPECT_TRUE(bytes.contains("/Width 300") && bytes.contains("/Height 200"));
    // A wide image turns the page.
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(ImageEditorExportTest, TheExternalEditorGetsTheFileAsOneArgumentInAPrivateFolder)
{
    // A desktop entry whose program writes down the arguments it was given.
    const QString record = folder.path() + "/arguments";
    const QString program = folder.path() + "/recorder";
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(
            QString("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\n").arg(record).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile entry(folder.path() + "/recorder.desktop");
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write(QString("[Desktop Entry]\nType=Application\nName=Recorder\nExec=%1 %f\nMimeType=image/png;\n")
                        .arg(program)
                        .toUtf8());
    }
    settings().setExternalEditorBundleName(folder.path() + "/recorder.desktop");
    auto editor = makeEditor();
    const QString title = "a;b $(touch pwned)/../x";
    QStringList paths;
    for (int run = 0; run < 2; ++run) {
        open(*editor, title);
        editor->toolbarExternalEditor();
        EXPECT_FALSE(editor->isVisible()) << messages.join("; ").toStdString();
        ASSERT_TRUE(waitUntil(
            [&] {
                QFile file(record);
                return file.open(QIODevice::ReadOnly) && file.readAll().count('\n') == run + 1;
            },
            5000))
            << messages.join("; ").toStdString();
    }
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    paths = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(paths.size(), 2);
    EXPECT_NE(paths[0], paths[1]);
    EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + "/pwned"));
    for (const QString& path : paths) {
        const QFileInfo info(path);
        EXPECT_TRUE(info.exists()) << path.toStdString();
        EXPECT_EQ(info.fileName(), TRFileManager::safeFileName(title) + ".png");
        EXPECT_TRUE(path.startsWith(TRFolders::handedOutDir() + "/")) << path.toStdString();
        struct stat status { };
        ASSERT_EQ(::stat(QFile::encodeName(info.absolutePath()).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0700u);
    }

    // An entry whose program is not there: the user hears of it and the editor stays.
    QFile missing(folder.path() + "/missing.desktop");
    ASSERT_TRUE(missing.open(QIODevice::WriteOnly));
    missing.write("[Desktop Entry]\nType=Application\nName=Gone\nExec=/nonexistent/editor %f\n");
    missing.close();
    settings().setExternalEditorBundleName(missing.fileName());
    open(*editor, "Stays");
    editor->toolbarExternalEditor();
    EXPECT_TRUE(editor->isVisible());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("External editor: ")) << messages[0].toStdString();
}

TEST_F(ImageEditorExportTest, TheSyncedFolderCopyReplacesAFileOfItsNameAtTheJPEGQuality)
{
    const QString synced = folder.path() + "/synced";
    QDir().mkpath(synced);
    settings().accounts()->setiCloudDrivePath(synced);
    settings().advanced()->setImageFileFormat(2);
    settings().advanced()->setJpegQuality(100);
    QFile old(synced + "/Copied.jpg");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    auto editor = makeEditor();
    open(*editor, "Copied");
    editor->toolbarShareToService(4);
    EXPECT_EQ(filesIn(synced), QStringList{"Copied.jpg"});
    const QImage copy(synced + "/Copied.jpg", "JPEG");
    ASSERT_EQ(copy.size(), QSize(300, 200));
    // At quality 100 the stripes keep their colours closely.
    const QColor white = copy.pixelColor(15, 100);
    EXPECT_GE(white.lightness(), 245) << white.name().toStdString();
    EXPECT_EQ(messages, QStringList{"Copied to the synced folder " + synced + "/Copied.jpg"});
    EXPECT_TRUE(editor->isVisible());

    // No folder chosen: the user is told.
    settings().accounts()->setiCloudDrivePath(QString());
    messages.clear();
    editor->toolbarShareToService(4);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("synced folder")) << messages[0].toStdString();
}

TEST_F(ImageEditorExportTest, OnceTheEditorHasBeenShownIcloudUploadCopiesTheImageIntoTheSyncedFolder)
{
    const QString synced = folder.path() + "/synced";
    QDir().mkpath(synced);
    settings().accounts()->setiCloudDrivePath(synced);
    settings().advanced()->setImageFileFormat(1);
    auto editor = makeEditor();
    // Not heard before the editor was first shown.
    center.post(TRNotificationName::icloudUpload);
    EXPECT_TRUE(filesIn(synced).isEmpty());
    open(*editor, "Noticed");
    draw(*editor);
    // Showing again does not make a second observer: one post, one copy, one message.
    editor->hide();
    editor->show();
    editor->setupicloudNotification();
    center.post(TRNotificationName::icloudUpload);
    ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }, 5000));
    tavrilen::test::runEventsFor(200);
    EXPECT_EQ(messages, QStringList{"Copied to the synced folder " + synced + "/Noticed.png"});
    EXPECT_EQ(QImage(synced + "/Noticed.png").convertToFormat(QImage::Format_ARGB32),
              editor->image()->bitmap().convertToFormat(QImage::Format_ARGB32));

    // No folder chosen: the user hears why nothing was copied.
    settings().accounts()->setiCloudDrivePath(QString());
    messages.clear();
    center.post(TRNotificationName::icloudUpload);
    ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }, 5000));
    EXPECT_TRUE(messages[0].contains("synced folder")) << messages[0].toStdString();
}

TEST_F(ImageEditorExportTest, TheImageForSwitchingIsACopyOfTheAnnotatedImageThatLaterEditsLeaveAlone)
{
    auto editor = makeEditor();
    EXPECT_EQ(editor->getImageForSwitching(), nullptr);
    open(*editor, "Switching");
    draw(*editor);
    const std::shared_ptr<TRImage> kept = editor->getImageForSwitching();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->title(), std::optional<QString>("Switching"));
    const QImage annotated = kept->bitmap().convertToFormat(QImage::Format_ARGB32);
    EXPECT_NE(annotated, stripes(300, 200));
    EXPECT_EQ(annotated, editor->image()->bitmap().convertToFormat(QImage::Format_ARGB32));
    // Wiped afterwards: the kept copy still holds the arrow.
    editor->toolbarUndo();
    EXPECT_NE(editor->image()->bitmap().convertToFormat(QImage::Format_ARGB32), annotated);
    EXPECT_EQ(kept->bitmap().convertToFormat(QImage::Format_ARGB32), annotated);
}

TEST_F(ImageEditorExportTest, AnEmailShareOpensAMailtoLinkWithTheImageAttached)
{
    auto editor = makeEditor();
    open(*editor, "Mail & more");
    editor->toolbarEmail();
    ASSERT_EQ(opened.size(), 1);
    const QUrl mail = opened[0];
    EXPECT_EQ(mail.scheme(), "mailto");
    const QUrlQuery query(mail);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Mail & more");
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded),
              "\n\nMade with Tavrilen.\nhttps://tavrilen.test/welcome");
    const QUrl attached(query.queryItemValue("attach", QUrl::FullyDecoded));
    ASSERT_TRUE(attached.isLocalFile()) << attached.toString().toStdString();
    EXPECT_EQ(QImage(attached.toLocalFile()).size(), QSize(300, 200));
    EXPECT_TRUE(editor->isVisible());
}

TEST_F(ImageEditorExportTest, DraggingTheHandleOntoAnotherWindowDeliversTheFileAndClosesTheEditor)
{
    settings().advanced()->setDragAndDropCopyFlags(TRAdvancedSettingsItem::CopyImage
                                                   | TRAdvancedSettingsItem::CopyFile);
    settings().advanced()->setDragAndDropImageFormat(TRAdvancedSettingsItem::ImageData);
    auto editor = makeEditor();
    open(*editor, "Dragged out");
    draw(*editor);
    DropTarget target;
    ASSERT_TRUE(target.waitUntilShown());
    TRImageEditorDragMe& handle = editor->dragOut().handle();
    ASSERT_TRUE(waitUntil([&] { return handle.isVisible(); }, 5000));
    // Beside the window's right edge, one title bar below its top (once the window manager has
    // framed the window, the handle follows).
    EXPECT_TRUE(waitUntil(
        [&] { return handle.geometry() == TRImageEditorDragOut::dragMeFrame(editor->window().frameGeometry()); }, 5000))
        << handle.geometry().x() << " " << editor->window().frameGeometry().right();

    const QPoint from = handle.mapToGlobal(QPoint(12, 70));
    const QPoint to = DropTarget::centre();
    ASSERT_TRUE(
        tavrilen::test::dragWithPointer({from, QPoint(from.x() - 20, from.y() + 10), QPoint(to.x() - 5, to.y()), to}));
    ASSERT_TRUE(waitUntil([&] { return target.dropped(); }, 5000)) << "nothing was dropped";
    EXPECT_TRUE(target.formats().contains("text/uri-list")) << target.formats().join(", ").toStdString();
    ASSERT_FALSE(target.png().isEmpty());
    ASSERT_EQ(target.files().size(), 1);
    const QString file = target.files()[0];
    EXPECT_TRUE(file.startsWith(TRFolders::handedOutDir() + "/")) << file.toStdString();
    // The annotated image, in the file and as data.
    const QImage delivered(file);
    EXPECT_EQ(delivered.size(), QSize(300, 200));
    EXPECT_EQ(QImage::fromData(target.png()).convertToFormat(QImage::Format_ARGB32),
              delivered.convertToFormat(QImage::Format_ARGB32));
    EXPECT_NE(delivered.convertToFormat(QImage::Format_ARGB32), stripes(300, 200));
    EXPECT_TRUE(waitUntil([&] { return !editor->isVisible() && !handle.isVisible(); }, 5000));
}

// A slow drag with the pointer from one point of the screen to another, as a user makes it.
void dragWithThePointer(const QPoint& from, const QPoint& to)
{
    ASSERT_TRUE(
        tavrilen::test::dragWithPointer({from, QPoint(from.x() - 20, from.y() + 10), QPoint(to.x() - 5, to.y()), to}));
}

// A window of this program that would take any drop.
class OwnDropWindow : public QWidget {
public:
    OwnDropWindow()
    {
        setWindowTitle("Own window");
        setAcceptDrops(true);
        setGeometry(60, 60, 200, 200);
    }
    int entered = 0;
    int dropped = 0;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        ++entered;
        event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        ++dropped;
        event->acceptProposedAction();
    }
};

// What the drag looked like halfway: seen from inside the drag's own event loop.
struct DuringDrag {
    bool editorWindowShown = true;
    bool miniatureShown = false;
    bool editorOpen = false;
    QRect miniature;
    QImage picture;
};

TEST_F(ImageEditorExportTest, ADropOnTheMiniatureOrAnotherWindowOfTheProgramDoesNothingAndTheEditorComesBack)
{
    auto editor = makeEditor();
    open(*editor, "Kept inside");
    draw(*editor);
    const QImage before = editor->image()->bitmap();
    TRImageEditorDragMe& handle = editor->dragOut().handle();
    ASSERT_TRUE(waitUntil(
        [&] {
            return handle.isVisible()
                   && handle.geometry() == TRImageEditorDragOut::dragMeFrame(editor->window().frameGeometry());
        },
        5000));
    const QSize windowSize = editor->window().size();
    const QRect screen = editor->window().screen()->availableGeometry();
    const QRect expected = TRImageEditorMiniature::miniatureFrame(windowSize, screen);
    OwnDropWindow own;
    own.show();
    ASSERT_TRUE(waitUntil([&] { return own.windowHandle() && own.windowHandle()->isExposed(); }, 5000));

    struct Case {
        const char* onto;
        QPoint at;
    };
    for (const Case& drop : {Case{"the miniature", expected.center()}, Case{"another window", QPoint(160, 160)}}) {
        SCOPED_TRACE(drop.onto);
        ASSERT_TRUE(waitUntil([&] { return handle.isVisible() && editor->window().isVisible(); }, 5000));
        auto seen = std::make_shared<DuringDrag>();
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (!handle.isDragging())
                return;
            seen->editorWindowShown = editor->window().isVisible();
            seen->miniatureShown = editor->dragOut().miniature().isVisible();
            seen->editorOpen = editor->isVisible() && editor->dragOut().isMinimized();
            seen->miniature = editor->dragOut().miniature().geometry();
            seen->picture = editor->dragOut().miniature().miniImage();
        });
        timer.start(50);
        dragWithThePointer(handle.mapToGlobal(QPoint(12, 70)), drop.at);
        timer.stop();
        // While the drag ran the window was its miniature, near the screen's bottom-left corner.
        EXPECT_FALSE(seen->editorWindowShown);
        EXPECT_TRUE(seen->miniatureShown);
        EXPECT_TRUE(seen->editorOpen);
        EXPECT_EQ(seen->miniature, expected);
        EXPECT_FALSE(seen->picture.isNull());
        // Nothing was dropped anywhere; the editor came back whole, its image as it was.
        EXPECT_EQ(own.dropped, 0);
        EXPECT_TRUE(waitUntil([&] { return editor->window().isVisible() && !editor->dragOut().isMinimized(); }, 5000));
        EXPECT_FALSE(editor->dragOut().miniature().isVisible());
        EXPECT_TRUE(handle.isVisible());
        EXPECT_EQ(editor->image()->bitmap(), before);
    }
    EXPECT_EQ(own.entered, 0);
}

TEST(EditorMiniature, KeepsThePicturesProportionsWith240PointsOnItsLongerSide)
{
    struct Case {
        QSize picture;
        QSize miniature;
    };
    for (const Case& c : {Case{{800, 600}, {240, 180}}, Case{{4000, 1000}, {240, 60}}, Case{{300, 600}, {120, 240}},
                          Case{{500, 500}, {240, 240}}}) {
        EXPECT_EQ(TRImageEditorMiniature::miniatureSize(c.picture), c.miniature) << c.picture.width();
    }
    // 20 points in from the bottom-left corner of the screen's area.
    EXPECT_EQ(TRImageEditorMiniature::miniatureFrame({800, 600}, QRect(0, 0, 1920, 1040)), QRect(20, 840, 240, 180));
    EXPECT_EQ(TRImageEditorMiniature::miniatureFrame({800, 600}, QRect(1920, 100, 1280, 1000)),
              QRect(1940, 900, 240, 180));
}

TEST_F(ImageEditorExportTest, AnImageTheEngineCannotWriteIsNotSavedCopiedOrHandedOnAndTheUserIsTold)
{
    settings().advanced()->setAlwaysSave(true);
    QStringList handedOut;
    TRImageEditorExportEnvironment environment = exports();
    environment.openWithApplication = [&handedOut](const QString&, const QString& path, QString*) {
        handedOut << path;
        return true;
    };
    auto editor = std::make_unique<TRImageEditor>(TRImageEditor::Environment{
        [] { return QStringList{QString::fromLatin1(exportFont)}; },
        std::make_shared<UnwritableStatesMaker>(),
        std::make_shared<TRVelmoraLogger>(TRLogManager::instance()),
        folder.path() + "/last image.png",
        [] { return QStringLiteral("Untitled image"); },
        &alerts,
        &settings(),
        nullptr,
        {},
        {},
        nullptr,
        environment,
    });
    open(*editor, "Unwritable");
    TRImageEditorWindow& window = editor->window();
    ASSERT_TRUE(waitUntil([&] { return window.isActiveWindow(); }, 5000));
    QGuiApplication::clipboard()->setText(QStringLiteral("what the user copied before"));
    const QString told
        = QStringLiteral("Image Editor: The edited image could not be made: nothing was saved, copied or sent.");
    const auto press = [&](const QString& keys) {
        const qsizetype before = alerts.shown.size();
        EXPECT_EQ(QProcess::execute("xdotool", {"key", "--clearmodifiers", keys}), 0);
        return waitUntil([&] { return alerts.shown.size() > before; }, 5000);
    };

    // Save (always without asking), copy and close, the external editor, print.
    for (const QString keys : {"ctrl+s", "ctrl+alt+c", "ctrl+e", "ctrl+p"}) {
        ASSERT_TRUE(press(keys)) << keys.toStdString() << " told nothing";
        EXPECT_EQ(alerts.shown.last(), told) << keys.toStdString();
    }
    EXPECT_EQ(filesIn(saves()), QStringList());
    EXPECT_EQ(saved, QStringList());
    EXPECT_EQ(handedOut, QStringList());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("what the user copied before"));
    EXPECT_TRUE(editor->isVisible());
    for (QWidget* shown : QApplication::topLevelWidgets())
        EXPECT_FALSE(shown->isVisible() && qobject_cast<QPrintDialog*>(shown)) << "a print dialog opened";

    // A picture the engine refuses to take is told as one that did not load.
    QGuiApplication::clipboard()->setImage(stripes(40, 30));
    ASSERT_TRUE(press("ctrl+v"));
    EXPECT_EQ(alerts.shown.last(), QStringLiteral("Image Editor: Failed to load image"));
}

} // namespace exports_test

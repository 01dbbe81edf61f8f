#include "foundation/TRAnalytics.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "image/TRFileManager.h"
#include "image/TRFilenameTemplate.h"
#include "image/TRImage.h"
#include "image/TRImageEditorLink.h"
#include "image/TRImageSaverLink.h"
#include "image/TRImageUploadLink.h"
#include "platform/TRDesktopApps.h"
#include "settings/TRSettingsManager.h"
#include "shell/TRAfterCaptureDispatch.h"
#include "shell/TRTagTooltipWindow.h"
#include "support/GuiTestWindow.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "support/XclipClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

QImage clipboardImage()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data ? QImage::fromData(data->data("image/png"), "PNG").convertToFormat(QImage::Format_RGB32) : QImage();
}

QStringList filesUnder(const QString& folder)
{
    QStringList result;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        result << it.next();
    result.sort();
    return result;
}

// What a hook saw when it was called: the clipboard's image and the files of the save folder.
struct Seen {
    QString call;
    std::shared_ptr<TRImage> image;
    QImage clipboard;
    QStringList saved;
};

class FakeEditor final : public TRImageEditorLink {
public:
    explicit FakeEditor(std::function<Seen(const QString&, std::shared_ptr<TRImage>)> seen)
        : m_seen(std::move(seen))
    {
    }
    void setImage(const std::shared_ptr<TRImage>& image) override { calls.push_back(m_seen("setImage", image)); }
    void show() override { calls.push_back(m_seen("show", nullptr)); }
    bool isVisible() const override { return false; }
    void hideALittle() override { }
    void showALittle() override { }
    void _insertScreenshot(const std::shared_ptr<TRImage>&) override { }
    std::vector<Seen> calls;

private:
    std::function<Seen(const QString&, std::shared_ptr<TRImage>)> m_seen;
};

class FakeUploader final : public TRImageUploadLink {
public:
    explicit FakeUploader(std::function<Seen(const QString&, std::shared_ptr<TRImage>)> seen)
        : m_seen(std::move(seen))
    {
    }
    void uploadImageAfterCapture(const std::shared_ptr<TRImage>& image) override
    {
        calls.push_back(m_seen("upload", image));
    }
    // The status menu's uploads; the dispatch hands over fresh captures only.
    void uploadImage(const std::shared_ptr<TRImage>& image) override { calls.push_back(m_seen("uploadImage", image)); }
    void uploadFile(const QString&) override { calls.push_back(m_seen("uploadFile", nullptr)); }
    void uploadFile(const QString&, const Retitle&) override { calls.push_back(m_seen("uploadFile", nullptr)); }
    void reprofileQueue() override { }
    std::vector<Seen> calls;

private:
    std::function<Seen(const QString&, std::shared_ptr<TRImage>)> m_seen;
};

class FakeSaver final : public TRImageSaverLink {
public:
    void saveImage(const std::shared_ptr<TRImage>& image, const QString& name, Completion) override
    {
        calls.push_back({image, name});
    }
    std::vector<std::pair<std::shared_ptr<TRImage>, QString>> calls;
};

class AfterCaptureDispatchGuiTest : public ::testing::Test {
protected:
    AfterCaptureDispatchGuiTest()
    {
        home = QDir(tavrilen::test::freshHome()).filePath(QString::number(++s_count));
        saveDir = home + "/Pictures/Tavrilen";
        tmpDir = home + "/tmp";
        handedOutDir = home + "/handed-out";
        log = std::make_unique<TRLogManager>(home + "/logs", clock);
        settings = std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{
            home + "/settings", &notifications, log.get(), nullptr, {}, {}, {}, nullptr, {}});
        TRFileManager::Environment fileEnvironment;
        fileEnvironment.advanced = [this] { return settings->advanced(); };
        fileEnvironment.defaultSaveDir = saveDir;
        fileEnvironment.tmpDir = tmpDir;
        fileEnvironment.handedOutDir = handedOutDir;
        fileEnvironment.moviesDir = home + "/Movies";
        fileEnvironment.log = log.get();
        fileEnvironment.clock = &clock;
        files = std::make_unique<TRFileManager>(fileEnvironment);
        titles = std::make_unique<TRFilenameTemplate>([] { return QStringLiteral("%W"); }, clock, *log);
        tooltip = std::make_unique<TRTagTooltipWindow>(clock);
    }

    void SetUp() override
    {
        if (QStandardPaths::findExecutable("xclip").isEmpty())
            GTEST_SKIP() << "xclip is needed to read the clipboard as other programs do (tools/deps)";
        QApplication::clipboard()->clear();
        image = std::make_shared<TRImage>(pattern());
        image->setTitle("Shot");
    }

    TRAfterCaptureDispatch::Environment environment()
    {
        return TRAfterCaptureDispatch::Environment{
            *settings,
            *files,
            *titles,
            clock,
            *log,
            QApplication::clipboard(),
            nullptr,
            tooltip.get(),
            &editor,
            &saver,
            &uploader,
            [this](const QString& text) { messages << text; },
            [this] { return activeWindow; },
            [this](quint32 window) { activated << window; },
            [this](const QString& entry, const QString& path, QString*) {
                opened << qMakePair(entry, path);
                return true;
            },
            [](const QString&) {},
        };
    }

    Seen seen(const QString& call, std::shared_ptr<TRImage> shown)
    {
        return Seen{call, std::move(shown), clipboardImage(), filesUnder(saveDir)};
    }

    static QImage pattern()
    {
        QImage pixels(40, 30, QImage::Format_RGB32);
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                pixels.setPixelColor(x, y, QColor(x * 6, y * 8, 120));
        return pixels;
    }

    static inline int s_count = 0;
    QString home;
    QString saveDir;
    QString tmpDir;
    QString handedOutDir;
    tavrilen::test::ManualScheduler clock;
    TRNotificationCenter notifications;
    std::unique_ptr<TRLogManager> log;
    std::unique_ptr<TRSettingsManager> settings;
    std::unique_ptr<TRFileManager> files;
    std::unique_ptr<TRFilenameTemplate> titles;
    std::unique_ptr<TRTagTooltipWindow> tooltip;
    FakeEditor editor{[this](const QString& call, std::shared_ptr<TRImage> shown) { return seen(call, shown); }};
    FakeUploader uploader{[this](const QString& call, std::shared_ptr<TRImage> shown) { return seen(call, shown); }};
    FakeSaver saver;
    QStringList messages;
    quint32 activeWindow = 0;
    QList<quint32> activated;
    QList<QPair<QString, QString>> opened;
    std::shared_ptr<TRImage> image;
};

} // namespace

TEST_F(AfterCaptureDispatchGuiTest, EditorAndUploadHooksGetTheImageAfterTheCopyAndTheSave)
{
    struct Case {
        int code;
        QString hook; // the last call the action makes
        std::chrono::milliseconds wait;
    };
    const Case cases[] = {
        {0, "show", 0ms},
        {7, "show", 0ms}, // out of range: the editor
        {-1, "show", 0ms},
        {2, "upload", 200ms},
    };
    settings->advanced()->setAlwaysSave(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        editor.calls.clear();
        uploader.calls.clear();
        QApplication::clipboard()->clear();
        QDir(saveDir).removeRecursively();
        TRAfterCaptureDispatch dispatch(environment());
        dispatch.imageAction(image, c.code);
        if (c.wait > 0ms) {
            clock.advance(c.wait - 1ms);
            EXPECT_TRUE(uploader.calls.empty()) << "the upload starts 0.2 s after the capture";
            clock.advance(1ms);
        }
        std::vector<Seen> calls = c.hook == "upload" ? uploader.calls : editor.calls;
        ASSERT_FALSE(calls.empty());
        const Seen& first = calls.front();
        EXPECT_EQ(first.image, image);
        EXPECT_EQ(calls.back().call, c.hook);
        // By then the image is on the clipboard and saved.
        EXPECT_EQ(first.clipboard, image->bitmap());
        ASSERT_EQ(first.saved.size(), 1);
        EXPECT_EQ(QFileInfo(first.saved.first()).fileName(), "Shot.png");
        EXPECT_EQ(QImage(first.saved.first()).convertToFormat(QImage::Format_RGB32), image->bitmap());
    }
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(AfterCaptureDispatchGuiTest, WithoutAlwaysSaveNothingIsWrittenAndCopyOnlyNeverSaves)
{
    for (int code : {0, 2, 3, 5, 6}) {
        SCOPED_TRACE(code);
        TRAfterCaptureDispatch dispatch(environment());
        dispatch.imageAction(image, code);
        clock.advance(1s);
        EXPECT_EQ(clipboardImage(), image->bitmap());
    }
    EXPECT_TRUE(filesUnder(saveDir).isEmpty());

    // Copy only: copied again with a notice; never saved, and the editor is left as it is (its
    // picture and drawings stay).
    settings->advanced()->setAlwaysSave(true);
    editor.calls.clear();
    TRAfterCaptureDispatch dispatch(environment());
    dispatch.imageAction(image, 4);
    EXPECT_TRUE(editor.calls.empty());
    EXPECT_TRUE(messages.isEmpty());
    clock.advance(0ms);
    EXPECT_EQ(messages, QStringList{"Screenshot added to clipboard"});
    EXPECT_TRUE(filesUnder(saveDir).isEmpty());
    EXPECT_TRUE(editor.calls.empty());
    // Other programs paste it.
    EXPECT_EQ(QImage::fromData(tavrilen::test::readClipboardWithXclip({"-t", "image/png", "-o"}), "PNG")
                  .convertToFormat(QImage::Format_RGB32),
              image->bitmap());
}

TEST_F(AfterCaptureDispatchGuiTest, SaveAsksThePanelOrSavesShowsTheTooltipAndGivesTheFocusBack)
{
    activeWindow = 4242;
    {
        TRAfterCaptureDispatch dispatch(environment());
        dispatch.imageAction(image, 1);
        EXPECT_TRUE(saver.calls.empty()) << "the save waits for the next turn";
        clock.advance(0ms);
        ASSERT_EQ(saver.calls.size(), 1u);
        EXPECT_EQ(saver.calls.front().first, image);
        EXPECT_EQ(saver.calls.front().second, "Shot");
        EXPECT_TRUE(filesUnder(saveDir).isEmpty());
        EXPECT_TRUE(activated.isEmpty());
    }
    settings->advanced()->setAlwaysSave(true);
    settings->appearance()->setShowStartupTooltip(true);
    TRAfterCaptureDispatch dispatch(environment());
    dispatch.imageAction(image, 1);
    clock.advance(0ms);
    EXPECT_EQ(saver.calls.size(), 1u);
    EXPECT_EQ(filesUnder(saveDir), QStringList{saveDir + "/Shot.png"});
    EXPECT_EQ(tooltip->text(), "Image saved");
    clock.advance(300ms);
    EXPECT_TRUE(tooltip->isVisible());
    EXPECT_EQ(activated, QList<quint32>{4242});
    tooltip->hide();
}

TEST_F(AfterCaptureDispatchGuiTest, TheSavesTooltipIsCountedShownOrNotAndItsClickToo)
{
    QStringList events;
    const TRAnalytics usage([&](const QString& category, const QString& action, const QString& label) {
        events << category + "/" + action + "/" + label;
    });
    QStringList revealed;
    settings->advanced()->setAlwaysSave(true);
    for (const bool tooltipShown : {false, true}) {
        SCOPED_TRACE(tooltipShown);
        settings->appearance()->setShowStartupTooltip(tooltipShown);
        TRAfterCaptureDispatch::Environment env = environment();
        env.usage = &usage;
        env.revealFile = [&](const QString& path) { revealed << QFileInfo(path).fileName(); };
        tooltip->setAction({});
        events.clear();
        TRAfterCaptureDispatch dispatch(env);
        dispatch.imageAction(image, 1);
        clock.advance(0ms);
        // Source 0, the after-capture save: counted whether or not the tooltip showed.
        EXPECT_EQ(events, QStringList{"yarlik/show/save image default"});
        if (!tooltipShown) {
            EXPECT_FALSE(tooltip->action());
            continue;
        }
        ASSERT_TRUE(tooltip->action());
        tooltip->action()();
        EXPECT_EQ(events, (QStringList{"yarlik/show/save image default", "yarlik/click/save image default"}));
        EXPECT_EQ(revealed.size(), 1);
        tooltip->hide();
    }
}

TEST_F(AfterCaptureDispatchGuiTest, AnImageHandedToTheProgramTakesItsCodesWayOnceStartUpHasFinished)
{
    settings->advanced()->setAlwaysSave(true);
    TRAfterCaptureDispatch dispatch(environment());
    auto first = std::make_shared<TRImage>(pattern());
    first->setTitle("First");
    // Before start-up has finished: kept (the last one wins), nothing done yet.
    dispatch.imageActionWhenReady(first, 0);
    dispatch.imageActionWhenReady(image, 0);
    EXPECT_TRUE(editor.calls.empty());
    EXPECT_TRUE(filesUnder(saveDir).isEmpty());
    EXPECT_EQ(dispatch.queuedImage(), image);
    // Start-up's step deals with it as code 0: the clipboard, "Always Save", the editor.
    dispatch.runQueuedImage();
    EXPECT_EQ(filesUnder(saveDir), QStringList{saveDir + "/Shot.png"});
    ASSERT_FALSE(editor.calls.empty());
    EXPECT_EQ(editor.calls.back().call, "show");
    EXPECT_FALSE(clipboardImage().isNull());
    EXPECT_FALSE(dispatch.queuedImage());
    const auto handled = editor.calls.size();
    dispatch.runQueuedImage(); // once
    EXPECT_EQ(editor.calls.size(), handled);
    // Afterwards at once.
    dispatch.setAppInitialized(true);
    dispatch.imageActionWhenReady(first, 0);
    EXPECT_EQ(filesUnder(saveDir), (QStringList{saveDir + "/First.png", saveDir + "/Shot.png"}));
}

TEST_F(AfterCaptureDispatchGuiTest, WindowTitlesNeverLeadFilesOutOfTheirFolders)
{
    settings->advanced()->setAlwaysSave(true);
    image->setTitle("../../Outside/evil: name");
    for (int code : {1, 2, 5, 0}) {
        TRAfterCaptureDispatch dispatch(environment());
        dispatch.imageAction(image, code);
        clock.advance(1s);
    }
    // Four saves, each in the save folder under a name without separators.
    const QStringList saved = filesUnder(saveDir);
    ASSERT_EQ(saved.size(), 4) << saved.join(' ').toStdString();
    for (const QString& path : saved) {
        EXPECT_EQ(QFileInfo(path).absolutePath(), saveDir);
        EXPECT_FALSE(QFileInfo(path).fileName().contains(':'));
    }
    EXPECT_FALSE(QFileInfo::exists(home + "/Outside"));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(home).absolutePath() + "/Outside"));

    // The external editor's copy stays in the program's folder too.
    TRAfterCaptureDispatch dispatch(environment());
    dispatch.imageAction(image, 3);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.front().second.startsWith(handedOutDir + "/")) << opened.front().second.toStdString();
    // It outlives the next start's cleaning: the editor may still hold it.
    EXPECT_TRUE(files->cleanDirectory(tmpDir));
    EXPECT_FALSE(QFileInfo(opened.front().second).fileName().contains(':'));
    EXPECT_TRUE(QFileInfo::exists(opened.front().second));
}

TEST_F(AfterCaptureDispatchGuiTest, ALeadingDotIsSpelledOutOnlyForTheEditor)
{
    settings->advanced()->setAlwaysSave(true);
    image->setTitle(".hidden shot");
    TRAfterCaptureDispatch(environment()).imageAction(image, 0);
    EXPECT_EQ(filesUnder(saveDir), QStringList{saveDir + "/dothidden shot.png"});
    EXPECT_EQ(TRAfterCaptureDispatch::sanitizedTitle(*image), ".hidden shot");
}

TEST_F(AfterCaptureDispatchGuiTest, TheExternalEditorIsItsDesktopEntryStartedWithoutAShell)
{
    // A desktop entry whose program writes down the arguments it was given.
    const QString out = home + "/arguments.txt";
    const QString script = home + "/record-arguments";
    QDir().mkpath(home);
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QString("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1.part' && mv '%1.part' '%1'\n").arg(out).toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString entry = home + "/recorder.desktop";
    {
        QFile file(entry);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QString("[Desktop Entry]\nType=Application\nName=Recorder\nExec=%1 %f\nMimeType=image/png;\n")
                       .arg(script)
                       .toUtf8());
    }
    settings->setExternalEditorBundleName(entry);
    // A title that a shell would run.
    image->setTitle("x $(touch pwned) `touch pwned2`; touch pwned3");

    auto env = environment();
    env.openWithApplication = [](const QString& desktopEntry, const QString& path, QString* error) {
        return TRDesktopApps::openFileWithApplication(desktopEntry, path, error);
    };
    TRAfterCaptureDispatch dispatch(env);
    dispatch.imageAction(image, 3);
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return QFileInfo::exists(out); }, 10000));
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(written.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << lines.join('|').toStdString();
    EXPECT_EQ(lines.at(0), "1");
    EXPECT_TRUE(lines.at(1).startsWith(handedOutDir + "/")) << lines.at(1).toStdString();
    EXPECT_EQ(QImage(lines.at(1)).convertToFormat(QImage::Format_RGB32), image->bitmap());
    for (const char* name : {"pwned", "pwned2", "pwned3"})
        EXPECT_TRUE(
            filesUnder(QFileInfo(home).absolutePath()).filter(QRegularExpression("/" + QString(name) + "$")).isEmpty())
            << name;

    // An entry that is not there: logged, nothing started.
    settings->setExternalEditorBundleName(home + "/missing.desktop");
    TRAfterCaptureDispatch(env).imageAction(image, 3);
    EXPECT_FALSE(log->errorLog().isEmpty());
}

TEST_F(AfterCaptureDispatchGuiTest, AFileOpenedBeforeStartUpWaitsOnceAndOtherFilesAreIgnored)
{
    QDir().mkpath(home);
    const QString picture = home + "/picture.png";
    ASSERT_TRUE(pattern().save(picture));
    const QString text = home + "/notes.png";
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not an image");
    }
    TRAfterCaptureDispatch dispatch(environment());
    EXPECT_TRUE(dispatch.openFile(picture));
    EXPECT_TRUE(dispatch.openFile(text));
    EXPECT_TRUE(editor.calls.empty());
    auto queued = dispatch.takeQueuedImage();
    ASSERT_TRUE(queued);
    EXPECT_EQ(queued->title(), std::optional<QString>("picture"));
    EXPECT_FALSE(dispatch.takeQueuedImage());

    dispatch.setAppInitialized(true);
    EXPECT_TRUE(dispatch.openFile(picture));
    ASSERT_EQ(editor.calls.size(), 2u);
    EXPECT_EQ(editor.calls.back().call, "show");
    EXPECT_FALSE(dispatch.queuedImage());
}

TEST_F(AfterCaptureDispatchGuiTest, AFailedSaveIsToldAndTheCaptureStaysOnTheClipboard)
{
    // A file where the save folder should be: nothing can be saved.
    QDir().mkpath(QFileInfo(saveDir).absolutePath());
    {
        QFile blocker(saveDir);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    settings->advanced()->setAlwaysSave(true);
    settings->appearance()->setShowStartupTooltip(true);
    for (int code : {0, 1, 2, 5}) {
        SCOPED_TRACE(code);
        messages.clear();
        TRAfterCaptureDispatch dispatch(environment());
        dispatch.imageAction(image, code);
        clock.advance(1s);
        ASSERT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
        EXPECT_TRUE(messages[0].startsWith("The image was not saved: ")) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(saveDir)) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].endsWith(". The capture is still on the clipboard.")) << messages[0].toStdString();
        EXPECT_EQ(clipboardImage(), image->bitmap());
    }
    // No "Image saved" for a save that failed.
    EXPECT_FALSE(tooltip->isVisible());

    // Copy flags that put nothing on the clipboard: the message does not promise it.
    settings->advanced()->setClipboardCopyFlags(0);
    messages.clear();
    TRAfterCaptureDispatch(environment()).imageAction(image, 5);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_FALSE(messages[0].contains("clipboard")) << messages[0].toStdString();
}

TEST_F(AfterCaptureDispatchGuiTest, WithoutAnEditorTheUserHearsWhereTheCaptureIs)
{
    auto env = environment();
    env.editor = nullptr;
    TRAfterCaptureDispatch dispatch(env);
    dispatch.imageAction(image, 0);
    EXPECT_EQ(messages,
              QStringList{"The image editor is not available in this version: the capture is on the clipboard."});
    EXPECT_EQ(clipboardImage(), image->bitmap());

    // A file opened with the program: only that there is no editor.
    QDir().mkpath(home);
    const QString picture = home + "/picture.png";
    ASSERT_TRUE(pattern().save(picture));
    dispatch.setAppInitialized(true);
    messages.clear();
    dispatch.openFile(picture);
    EXPECT_EQ(messages, QStringList{"The image editor is not available in this version."});
}

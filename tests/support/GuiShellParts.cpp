#include "support/GuiShellParts.h"

#include "foundation/TRFolders.h"
#include "image/TRImage.h"
#include "shell/TRStatusItemView.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>

namespace tavrilen::test {

namespace {
QString shellTitle(const std::shared_ptr<TRImage>& image)
{
    return image ? image->title().value_or(QStringLiteral("untitled")) : QStringLiteral("none");
}
} // namespace

void FakeEditor::setImage(const std::shared_ptr<TRImage>& image)
{
    images.push_back(image);
    record("editor: setImage " + shellTitle(image));
}

void FakeUploads::uploadImageAfterCapture(const std::shared_ptr<TRImage>& image)
{
    images.push_back(image);
    record("uploads: uploadImageAfterCapture " + shellTitle(image));
}

void FakeUploads::uploadImage(const std::shared_ptr<TRImage>& image)
{
    images.push_back(image);
    record("uploads: uploadImage " + shellTitle(image));
}

void FakeUploads::uploadFile(const QString& path)
{
    record("uploads: uploadFile " + QFileInfo(path).fileName());
}

void FakeUploads::uploadFile(const QString& path, const Retitle& retitle)
{
    record("uploads: uploadFile " + QFileInfo(path).fileName() + " as " + retitle("title", "mime"));
}

void FakeUploads::uploadFile(const QString& path, const Retitle& retitle, const ImageFallback& picture)
{
    fallback = picture;
    if (retitle)
        uploadFile(path, retitle);
    else
        uploadFile(path);
}

void FakeUploads::uploadImage(const std::shared_ptr<TRImage>& image, const Retitle& retitle)
{
    images.push_back(image);
    record("uploads: uploadImage " + shellTitle(image) + " as " + retitle("title", "mime"));
}

void FakeViewer::openVideo(const QString& path)
{
    record("viewer: openVideo " + QFileInfo(path).fileName());
}

void FakeDropZone::setStatusItemView(TRStatusItemView* view)
{
    record(QStringLiteral("dropZone: setStatusItemView ")
           + (view && view->statusItem() ? QStringLiteral("tray") : QStringLiteral("no tray")));
}

TRRoles FakeRoles::all()
{
    TRRoles roles{&editor,      &saver,      &uploads,   &recorder,      &viewer,
                  &preferences, &urlSchemes, &analytics, &serverNotices, &dropZone};
    roles.about = &about;
    return roles;
}

QStringList RecordingNotificationCenter::texts() const
{
    QStringList result;
    for (const TRUserNotification& notification : delivered)
        result << notification.informativeText;
    return result;
}

ShellParts::ShellParts(ManualScheduler& clock)
    : clock(clock)
{
    log = std::make_unique<TRLogManager>(TRFolders::stateDir(), clock);
    settings = std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{
        TRFolders::settingsDir(), &notifications, log.get(), nullptr, {}, {}, {}, nullptr, {}, nullptr});
    TRSettingsManager& tree = *settings;
    files = std::make_unique<TRFileManager>(TRFileManager::Environment{[&tree] { return tree.advanced(); },
                                                                       TRFolders::defaultSaveDir(),
                                                                       TRFolders::tmpDir(),
                                                                       TRFolders::movieDir(),
                                                                       log.get(),
                                                                       &clock,
                                                                       TRFolders::handedOutDir(),
                                                                       {}});
    titles = std::make_unique<TRFilenameTemplate>([&tree] { return tree.advanced()->filenameTemplate(); }, clock, *log);
    feedback = std::make_unique<TRCaptureFeedback>(*log);
    cursor = std::make_unique<TRCursorManager>(cursorControl, clock);
    screenMaker = std::make_unique<TRScreenMaker>(
        TRScreenMaker::Environment{screens, windows, clock, *settings, notifications, *titles, *log, *feedback});
    hotkeys = std::make_unique<TRHotkeyManager>(registrar, [&tree] { return tree.allHotkeys(); });
    tracker = std::make_unique<TRProgressTracker>(clock, notifications);
    TRLogManager& logs = *log;
    notificationWindow = std::make_unique<TRNotificationWindow>(
        TRNotificationWindow::Environment{&desktop,
                                          [] { return false; },
                                          [] { return std::uint8_t(1); },
                                          [&logs] { return logs.errorLogPath(); },
                                          [] { return 0; },
                                          QUrl("https://tavrilen.com/review"),
                                          {}});
    tooltip = std::make_unique<TRTagTooltipWindow>(clock);
}

ShellParts::~ShellParts()
{
    hotkeys->turnOff();
}

TRAfterCaptureDispatch& ShellParts::dispatch()
{
    if (!m_dispatch) {
        TRNotificationWindow& notices = *notificationWindow;
        m_dispatch = std::make_unique<TRAfterCaptureDispatch>(TRAfterCaptureDispatch::Environment{
            *settings,
            *files,
            *titles,
            clock,
            *log,
            QApplication::clipboard(),
            cursor.get(),
            tooltip.get(),
            roles.editor,
            roles.saver,
            roles.uploads,
            [&notices](const QString& text) { notices.showTextMessage(text); },
            [] { return quint32(0); },
            [](quint32) {},
            [](const QString&, const QString&, QString*) { return true; },
            [](const QString&) {},
        });
    }
    return *m_dispatch;
}

TRCroppedController::Environment ShellParts::selection()
{
    TRAfterCaptureDispatch& after = dispatch();
    return TRCroppedController::Environment{
        *screenMaker,
        *settings,
        notifications,
        clock,
        *cursor,
        *hotkeys,
        *feedback,
        *titles,
        *log,
        session,
        QApplication::clipboard(),
        roles.editor,
        roles.preferences,
        nullptr,
        [&after](const std::shared_ptr<TRImage>& image) { after.imageAction(image); },
    };
}

TRStatusMenu::Environment ShellParts::menuEnvironment()
{
    return TRStatusMenu::Environment{
        *settings, notifications,       clock,     *hotkeys,   *tracker,    endpoints, *screenMaker,
        *feedback, *notificationWindow, workspace, dispatch(), selection(), roles};
}

} // namespace tavrilen::test

#include "shell/TRStatusMenu.h"

#include "capture/TRCaptureFeedback.h"
#include "capture/TRCaptureNotifications.h"
#include "capture/TRCroppedController.h"
#include "capture/TRScreenMaker.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "image/PasteboardHelpers.h"
#include "image/TRFilenameTemplate.h"
#include "image/TRImage.h"
#include "image/TRImageEditorLink.h"
#include "image/TRImageUploadLink.h"
#include "platform/TRWorkspace.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRHotkey.h"
#include "settings/TRSettingsManager.h"
#include "settings/TRSettingsWindowLink.h"
#include "settings/TRVideoSettingItem.h"
#include "shell/TRAboutLink.h"
#include "shell/TRAfterCaptureDispatch.h"
#include "shell/TRAnalyticsLink.h"
#include "shell/TRDropZoneLink.h"
#include "shell/TRHotkeyBinder.h"
#include "shell/TRHotkeyManager.h"
#include "shell/TRLastUploadsMenu.h"
#include "shell/TRNotificationWindow.h"
#include "shell/TRRecorderLink.h"
#include "shell/TRStatusItemView.h"
#include "shell/TRVideoViewerLink.h"
#include "upload/TRProgressTracker.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPointer>

using namespace std::chrono_literals;

namespace {
const QString statusMenuTable = QStringLiteral("StatusMenu");
constexpr auto statusMenuHideProgressDelay = 500ms;
constexpr auto statusMenuRetitleDelay = 1000ms;

bool statusMenuIsImagePath(const QString& path)
{
    return QMimeDatabase().mimeTypeForFile(path).name().startsWith(QLatin1String("image/"));
}

// The first local file the clipboard names, if any.
QString statusMenuClipboardFile(const QMimeData* data)
{
    const QStringList files = TRPasteboard::readFiles(data);
    return files.isEmpty() ? QString() : files.first();
}

// The clipboard's image as data, whatever form it came in.
std::shared_ptr<TRImage> statusMenuClipboardImage(const QMimeData* data)
{
    const QImage image = TRPasteboard::readImage(data);
    return image.isNull() ? nullptr : TRImage::initWithSimpleImage(image);
}
} // namespace

TRStatusMenu::TRStatusMenu(Environment environment, QWidget* parent)
    : QMenu(parent)
    , m_env(std::move(environment))
    , m_hotkeyBinder(m_env.hotkeys, m_env.settings)
{
    // Progress: the line is a label, created disabled; the tracker shows and hides the group.
    m_progressItem = addMItemWithTitleKey(QStringLiteral("Default Progress Action"), nullptr);
    m_progressItem->setEnabled(false);
    m_progressCancelItem = addMItemWithTitleKey(QStringLiteral("CancelProgress"), &TRStatusMenu::cancelProgress);
    m_progressPauseItem = addMItemWithTitleKey(QStringLiteral("PauseProgress"), &TRStatusMenu::pauseOrResumeProgress);
    m_progressPauseItem->setVisible(false);
    m_progressSeparator = addSeparatorItem();

    // Capture and clipboard.
    m_captureAreaItem = addSenderItem(QStringLiteral("Capture Area"), &TRStatusMenu::initCroppedScreenShot);
    m_captureFullscreenItem = addSenderItem(QStringLiteral("Capture Fullscreen"), &TRStatusMenu::allMonitorsShot);
    m_capturePreviousArea = addSenderItem(QStringLiteral("Capture previous area"), &TRStatusMenu::capturePrevArea);
    m_capturePreviousArea->setVisible(false);
    m_env.notifications.addObserver(
        TRNotificationName::afterCropScreenAddMenu, this,
        [this](const QString&, const QObject*, const QVariantMap&) { m_capturePreviousArea->setVisible(true); });
    m_recordVideoItem = addSenderItem(QStringLiteral("Record Video"), &TRStatusMenu::initCaptureVideo);
    m_recordVideoItem->setEnabled(m_env.roles.recorder != nullptr);
    m_loadFromClipboardMenuItem = addMItemWithTitle(QString(), &TRStatusMenu::loadFromClipboard);
    loadUploadFromClipboard();
    // The history submenu shows once the history holds an upload; until then it stays hidden.
    m_latestUploadMenuItem = addMItemWithTitleKey(QStringLiteral("Latest Uploads"), nullptr);
    m_latestUploadMenuItem->setMenu(m_env.roles.latestUploads ? m_env.roles.latestUploads : new QMenu(this));
    updateLatestUploadsItem();
    m_env.notifications.addObserver(
        TRNotificationName::newLastUpload, this,
        [this](const QString&, const QObject*, const QVariantMap&) { updateLatestUploadsItem(); });
    m_createActionsSeparator = addSeparatorItem();

    m_openItem = addMItemWithTitleKey(QStringLiteral("Open"), &TRStatusMenu::openFile);
    m_openItem->setEnabled(canOpenFiles());
    // Tray icons take no drops here: files, images and links are dropped on this panel.
    m_dropZoneItem = addMItemWithTitleKey(QStringLiteral("Drop Zone"), &TRStatusMenu::openDropZone);
    m_dropZoneItem->setEnabled(m_env.roles.dropZone != nullptr);
    m_processActionsSeparator = addSeparatorItem();

    m_showTavrilenItem = addMItemWithTitleKey(QStringLiteral("Show Image Editor"), &TRStatusMenu::openLast);
    // From the first run on: the editor is made when first shown, and opens on a blank image
    // when it holds none yet.
    m_showTavrilenItem->setVisible(m_env.roles.editor != nullptr);
    m_storageMenuItem = addMItemWithTitle(
        TRStrings::fillPlaceholders(localized(QStringLiteral("App Storage")), {TRFolders::productName()}),
        &TRStatusMenu::openRemoteStorage);
    m_preferencesMenuItem = addMItemWithTitleKey(QStringLiteral("Preferences"), &TRStatusMenu::openPreferences);
    m_preferencesMenuItem->setEnabled(m_env.roles.preferences != nullptr);
    m_metaActionsSeparator = addSeparatorItem();

    // The desktop shows no application menu for a tray program: its About is offered here.
    m_aboutItem = addMItemWithTitle(
        TRStrings::format(QStringLiteral("TRTavrilenMenu"), QStringLiteral("About"), {TRFolders::productName()}),
        &TRStatusMenu::openAbout);
    m_aboutItem->setEnabled(m_env.roles.about != nullptr);
    m_contactSupportItem = addMItemWithTitleKey(QStringLiteral("Contact Support"), &TRStatusMenu::sendFeedback);
    m_contactSupportItem->setEnabled(m_env.roles.preferences != nullptr);
    m_quitItem = addMItemWithTitleKey(QStringLiteral("Quit"), &TRStatusMenu::quit);
    m_quitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    m_env.notifications.addObserver(TRNotificationName::updateStatusBarMenuWithProgress, this,
                                    [this](const QString&, const QObject*, const QVariantMap& info) {
                                        m_progressItem->setText(info.value(QStringLiteral("text")).toString());
                                    });
    m_env.notifications.addObserver(TRNotificationName::initProgressForDownloader, this,
                                    [this](const QString&, const QObject*, const QVariantMap&) {
                                        m_progressCancelItem->setVisible(true);
                                        m_progressSeparator->setVisible(true);
                                    });
    m_env.notifications.addObserver(TRNotificationName::removeCancelButtonFromDownloader, this,
                                    [this](const QString&, const QObject*, const QVariantMap&) { removeAllItems(); });
}

TRStatusMenu::~TRStatusMenu()
{
    m_env.notifications.removeObserver(this);
    if (m_croppedController)
        m_croppedController->setDelegate(nullptr);
}

QAction* TRStatusMenu::addMItemWithTitle(const QString& title, void (TRStatusMenu::*action)())
{
    QAction* item = addAction(title);
    if (action)
        connect(item, &QAction::triggered, this, [this, action] { (this->*action)(); });
    return item;
}

QAction* TRStatusMenu::addMItemWithTitleKey(const QString& key, void (TRStatusMenu::*action)())
{
    return addMItemWithTitle(localized(key), action);
}

QAction* TRStatusMenu::addSenderItem(const QString& key, void (TRStatusMenu::*action)(QObject*))
{
    QAction* item = addAction(localized(key));
    connect(item, &QAction::triggered, this, [this, action, item] { (this->*action)(item); });
    return item;
}

QAction* TRStatusMenu::addSeparatorItem()
{
    return addSeparator();
}

QString TRStatusMenu::localized(const QString& key)
{
    if (!m_clipboardObserved) {
        m_clipboardObserved = true;
        m_env.notifications.addObserver(
            TRNotificationName::checkClipboardForStatusMenu, this,
            [this](const QString&, const QObject*, const QVariantMap&) { checkClipboard(); });
    }
    if (key == QLatin1String("Capture previous area"))
        return TRStrings::systemLanguage() == TRStrings::Language::Russian ? QStringLiteral("Снять предыдущую область")
                                                                           : QStringLiteral("Capture Previous Area");
    return TRStrings::text(statusMenuTable, key);
}

void TRStatusMenu::record(const QString& event)
{
    if (m_env.roles.analytics)
        m_env.roles.analytics->statusMenuAction(event);
}

bool TRStatusMenu::canOpenFiles() const
{
    return m_env.roles.editor && m_env.roles.viewer && m_env.roles.uploads;
}

bool TRStatusMenu::hasClipboardTarget() const
{
    return hasClipboardTarget(m_env.settings.advanced()->openFromClipboard());
}

bool TRStatusMenu::hasClipboardTarget(bool open) const
{
    return open ? m_env.roles.editor != nullptr : m_env.roles.uploads != nullptr;
}

void TRStatusMenu::runItem(QAction* item)
{
    if (item->isEnabled())
        item->trigger();
    else
        commandNotAvailable(item->text());
}

std::vector<TRStatusMenu::Command> TRStatusMenu::commands()
{
    // The clipboard commands do not wait for the menu to have looked at the clipboard: each
    // reads it, and says so when it holds nothing to open or upload.
    const auto clipboard = [this](bool open) {
        return [this, open] {
            if (!hasClipboardTarget(open))
                return commandNotAvailable(
                    localized(open ? QStringLiteral("LoadFromClipboard") : QStringLiteral("Upload from clipboard")));
            loadFromClipboard(open);
        };
    };
    const auto item = [this](QAction* action) { return [this, action] { runItem(action); }; };
    const std::vector<std::function<void()>> runs = {
        item(m_captureAreaItem),
        item(m_captureFullscreenItem),
        [this] { capturePrevArea(m_capturePreviousArea); },
        item(m_recordVideoItem),
        clipboard(true),
        clipboard(false),
        item(m_openItem),
        item(m_dropZoneItem),
        [this] { m_env.roles.editor ? openLast() : commandNotAvailable(m_showTavrilenItem->text()); },
        item(m_storageMenuItem),
        item(m_preferencesMenuItem),
        item(m_aboutItem),
        item(m_contactSupportItem),
        item(m_quitItem),
    };
    const QStringList names = commandNames();
    Q_ASSERT(names.size() == qsizetype(runs.size()));
    std::vector<Command> result;
    for (qsizetype i = 0; i < names.size(); ++i)
        result.push_back({names.at(i), runs.at(std::size_t(i))});
    return result;
}

QStringList TRStatusMenu::commandNames()
{
    return {QStringLiteral("Capture Area"),
            QStringLiteral("Capture Fullscreen"),
            QStringLiteral("Capture Previous Area"),
            QStringLiteral("Record Video"),
            QStringLiteral("Open from Clipboard"),
            QStringLiteral("Upload from Clipboard"),
            QStringLiteral("Open"),
            QStringLiteral("Drop Zone"),
            QStringLiteral("Show Image Editor"),
            TRFolders::productName() + QStringLiteral(" Storage"),
            QStringLiteral("Preferences"),
            QStringLiteral("About"),
            QStringLiteral("Contact Support"),
            QStringLiteral("Quit")};
}

void TRStatusMenu::openDropZone()
{
    if (m_env.roles.dropZone)
        m_env.roles.dropZone->show();
}

void TRStatusMenu::openAbout()
{
    if (m_env.roles.about)
        m_env.roles.about->show();
}

void TRStatusMenu::commandNotAvailable(const QString& name)
{
    QString command = name;
    command.remove(QChar(u'…'));
    m_env.selection.log.addError(
        QStringLiteral("Action not available"),
        QStringLiteral("\"%1\" cannot run: the part of the program it needs is missing").arg(command), std::nullopt,
        TR_LOG_ORIGIN);
    // Told once the current event is handled: a command asked for many times at once (a
    // script's long list of actions) is told once.
    if (m_notAvailable.contains(command))
        return;
    if (m_notAvailable.isEmpty())
        m_env.scheduler.singleShot(std::chrono::milliseconds(0), [this] {
            for (const QString& pending : std::exchange(m_notAvailable, {}))
                m_env.notificationWindow.showTextMessage(
                    TRStrings::getSystemLanguage() == 1
                        ? QStringLiteral("Команда «%1» в этой версии недоступна.").arg(pending)
                        : QStringLiteral("The command \"%1\" is not available in this version.").arg(pending));
        });
    m_notAvailable << command;
}

void TRStatusMenu::openUrl(const QUrl& url)
{
    m_env.workspace.openURL(url);
}

// Captures.

void TRStatusMenu::screenAction(const std::shared_ptr<TRImage>& image)
{
    if (!image)
        return;
    if (m_forceAction == noForcedAction) {
        m_env.dispatch.imageAction(image);
        return;
    }
    const int action = m_forceAction;
    m_forceAction = noForcedAction;
    m_env.dispatch.imageAction(image, action);
}

void TRStatusMenu::startSelection(const TRCaptureRequest& request)
{
    m_croppedController.reset();
    record(QStringLiteral("capture_screenshot"));
    m_forceAction = request.uploadAfter ? uploadAction : noForcedAction;
    m_croppedController = std::make_shared<TRCroppedController>(m_env.selection);
    m_croppedController->setDelegate(this);
    m_croppedController->startCrop(request);
}

void TRStatusMenu::initCroppedScreenShot(QObject*)
{
    if (m_croppedController && m_croppedController->windowsCount() > 0)
        return;
    startSelection();
}

void TRStatusMenu::croppedMade(const std::shared_ptr<TRImage>& image)
{
    m_croppedController.reset();
    screenAction(image);
}

void TRStatusMenu::croppedCancelled()
{
    m_croppedController.reset();
}

bool TRStatusMenu::croppedRecordVideoRect(const QRectF& rect)
{
    m_pendingRecordingRect = rect;
    m_env.scheduler.scheduledTimer(
        menuCloseDelaySeconds,
        [this] {
            if (!m_pendingRecordingRect)
                return;
            const QRectF rect = *m_pendingRecordingRect;
            m_pendingRecordingRect.reset();
            m_croppedController.reset();
            if (!m_env.roles.recorder)
                return;
            // The frame goes around the area, so its border does not cover what is recorded.
            m_env.settings.video()->setRecordingWindowRect(rect.adjusted(-6, -6, 6, 6));
            m_env.roles.recorder->showRecordWindow();
        },
        false);
    return true;
}

void TRStatusMenu::allMonitorsShot(QObject* sender)
{
    if (m_env.settings.soundEffects())
        m_env.feedback.playSound(QStringLiteral("Grab.aif"));
    record(QStringLiteral("status_menu"));
    auto shoot = [this] {
        m_forceAction = noForcedAction;
        // A failed capture answers no image; the reason has been shown. Where the desktop hands
        // out its pixels on request, the picture is asked for first.
        m_env.screenMaker.whenScreensReady([this] { screenAction(m_env.screenMaker.makeMultipleScreen()); });
    };
    // From the menu, wait until it has closed, or it would be in the picture.
    if (sender)
        m_env.scheduler.scheduledTimer(menuCloseDelaySeconds, shoot, false);
    else
        shoot();
}

void TRStatusMenu::allMonitorsShotAfterDelay(QObject*)
{
    m_env.screenMaker.makeMultipleScreenAfter(delayedShotSeconds, this);
}

void TRStatusMenu::delayedScreenImage(const std::shared_ptr<TRImage>& image)
{
    if (m_env.settings.soundEffects())
        m_env.feedback.playSound(QStringLiteral("Grab.aif"));
    m_forceAction = noForcedAction;
    screenAction(image);
}

void TRStatusMenu::capturePrevArea(QObject*)
{
    capturePrevious(false);
}

void TRStatusMenu::capturePrevAreaAndAttach(QObject*)
{
    capturePrevious(true);
}

void TRStatusMenu::capturePrevious(bool attach)
{
    if (!m_env.settings.hasPrevCropArea())
        return;
    const QRectF rect = m_env.settings.prevRect();
    if (!m_croppedController)
        startSelection();
    if (!m_croppedController)
        return;
    if (m_env.settings.prevCropWithTimer())
        m_croppedController->capturePrevWithTimerAtRect(rect, attach);
    else
        m_croppedController->capturePrevRect(rect, attach);
}

void TRStatusMenu::cancelForegroundActions()
{
    if (auto controller = std::move(m_croppedController))
        controller->cancelCrop();
}

void TRStatusMenu::initCaptureVideo(QObject*)
{
    if (!m_env.roles.recorder)
        return;
    m_env.roles.recorder->showRecordWindow();
    record(QStringLiteral("screencast"));
}

// Clipboard.

void TRStatusMenu::loadUploadFromClipboard()
{
    m_loadFromClipboardMenuItem->setText(localized(m_env.settings.advanced()->openFromClipboard()
                                                       ? QStringLiteral("LoadFromClipboard")
                                                       : QStringLiteral("Upload from clipboard")));
    m_loadFromClipboardMenuItem->setEnabled(hasClipboardTarget());
}

void TRStatusMenu::updateLatestUploadsItem()
{
    if (m_latestUploadMenuItem)
        m_latestUploadMenuItem->setVisible(m_env.roles.latestUploads && m_env.roles.latestUploads->hasUploads());
}

void TRStatusMenu::checkClipboard()
{
    // Posted each time the menu opens: the history may have changed since.
    updateLatestUploadsItem();
    if (!hasClipboardTarget()) {
        m_loadFromClipboardMenuItem->setEnabled(false);
        return;
    }
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const QString file = statusMenuClipboardFile(data);
    if (TRPasteboard::hasImage(data) && file.isEmpty()) {
        m_loadFromClipboardMenuItem->setEnabled(true);
        return;
    }
    if (data && data->hasUrls()) {
        if (file.isEmpty())
            return;
        // Other files can only be uploaded, not opened.
        m_loadFromClipboardMenuItem->setEnabled(statusMenuIsImagePath(file)
                                                || !m_env.settings.advanced()->openFromClipboard());
        return;
    }
    m_loadFromClipboardMenuItem->setEnabled(false);
}

void TRStatusMenu::loadFromClipboard()
{
    loadFromClipboard(m_env.settings.advanced()->openFromClipboard());
}

void TRStatusMenu::loadFromClipboard(bool open)
{
    // Without its part the command is disabled; its hot key says so before it gets here.
    if (!hasClipboardTarget(open))
        return;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const QString file = statusMenuClipboardFile(data);
    const auto noImage
        = [this] { m_env.notificationWindow.showTextMessage(localized(QStringLiteral("NoImageAlert"))); };
    if (open) {
        std::shared_ptr<TRImage> image;
        if (file.isEmpty()) {
            image = statusMenuClipboardImage(data);
        } else if (!file.isEmpty() && statusMenuIsImagePath(file)) {
            image = imageFromFile(file);
            if (image && data->hasText() && !data->text().isEmpty())
                image->setTitle(data->text());
        }
        if (!image)
            return noImage();
        m_env.dispatch.openImageInEditor(image);
        return;
    }
    // Upload: the file itself, unless it is a HEIC picture (uploaded decoded) or there is none;
    // a file that cannot become an upload item goes as its picture, or the clipboard's.
    const TRImageUploadLink::Retitle retitle = openedFilesRetitle();
    if (!file.isEmpty() && !file.contains(QLatin1String(".heic"))) {
        const std::shared_ptr<TRImage> clipboardImage = statusMenuClipboardImage(data);
        m_env.roles.uploads->uploadFile(file, retitle, [file, clipboardImage] {
            auto image = TRImage::initWithContentsOfFile(file, false, nullptr);
            return image ? image : clipboardImage;
        });
        return;
    }
    std::shared_ptr<TRImage> image;
    if (!file.isEmpty())
        image = imageFromFile(file);
    if (!image)
        image = statusMenuClipboardImage(data);
    if (!image)
        return noImage();
    if (retitle)
        m_env.roles.uploads->uploadImage(image, retitle);
    else
        m_env.roles.uploads->uploadImage(image);
}

TRImageUploadLink::Retitle TRStatusMenu::openedFilesRetitle() const
{
    if (!m_env.settings.advanced()->applyTemplateToOpenedFiles())
        return {};
    return [titles = &m_env.selection.titles](const QString& title, const QString& mime) {
        return titles->withItemName(title, mime);
    };
}

std::shared_ptr<TRImage> TRStatusMenu::imageFromFile(const QString& path) const
{
    const bool applyTemplate = m_env.settings.advanced()->applyTemplateToOpenedFiles();
    return TRImage::initWithContentsOfFile(path, applyTemplate, &m_env.selection.titles);
}

// Other commands.

void TRStatusMenu::openFile()
{
    if (!canOpenFiles())
        return;
    const auto open = [this](const QString& path) {
        if (path.isEmpty())
            return;
        const QString mime = QMimeDatabase().mimeTypeForFile(path).name();
        record(QStringLiteral("open_button"));
        if (mime.startsWith(QLatin1String("image/"))) {
            if (auto image = imageFromFile(path))
                m_env.dispatch.openImageInEditor(image);
        } else if (mime.startsWith(QLatin1String("video/"))) {
            m_env.roles.viewer->openVideo(path);
        } else if (const TRImageUploadLink::Retitle retitle = openedFilesRetitle()) {
            m_env.roles.uploads->uploadFile(path, retitle);
        } else {
            m_env.roles.uploads->uploadFile(path);
        }
    };
    auto* panel = new QFileDialog(nullptr, QStringLiteral("Choose file to open"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setWindowFlag(Qt::WindowStaysOnTopHint);
    connect(panel, &QFileDialog::fileSelected, this, [this, open](const QString& path) {
        // After the panel has closed.
        m_env.scheduler.singleShot(0ms, [open, path] { open(path); });
    });
    panel->open();
}

void TRStatusMenu::openLast()
{
    if (!m_env.roles.editor)
        return;
    record(QStringLiteral("editor"));
    m_env.roles.editor->show();
}

void TRStatusMenu::openRemoteStorage()
{
    const QUrl storage = m_env.endpoints.url(TREndpoints::makerSite, QStringLiteral("/list"));
    if (!m_siteCheck)
        return openUrl(storage);
    // A browser sent to a site that does not answer shows the user nothing of use.
    QPointer<TRStatusMenu> self(this);
    m_siteCheck(storage, [self, storage](const QString& failure) {
        if (!self)
            return;
        if (failure.isEmpty())
            return self->openUrl(storage);
        self->tellSiteUnreachable(storage, failure, false);
    });
}

void TRStatusMenu::tellSiteUnreachable(const QUrl& site, const QString& failure, bool feedback)
{
    const QString shown = site.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
    m_env.selection.log.addError(QStringLiteral("Site not reached"), QStringLiteral("%1: %2").arg(shown, failure),
                                 std::nullopt, TR_LOG_ORIGIN);
    const QString product = TRFolders::productName();
    const bool russian = TRStrings::getSystemLanguage() == 1;
    QString text = russian ? QStringLiteral("Сайт %1 недоступен (%2: %3)").arg(product, shown, failure)
                           : QStringLiteral("The %1 site cannot be reached (%2: %3)").arg(product, shown, failure);
    if (feedback)
        text += russian ? QStringLiteral(": письмо отсюда не уйдёт, пока он недоступен.")
                        : QStringLiteral(": a message written here cannot be sent until it can.");
    else
        text += russian ? QStringLiteral("; ничего не открыто, попробуйте, когда связь вернётся.")
                        : QStringLiteral("; nothing was opened, try again once it answers.");
    m_env.notificationWindow.showTextMessage(text);
}

void TRStatusMenu::openPreferences()
{
    if (!m_env.roles.preferences)
        return;
    m_env.roles.preferences->show();
    record(QStringLiteral("preferences"));
}

void TRStatusMenu::sendFeedback()
{
    if (!m_env.roles.preferences)
        return;
    m_env.roles.preferences->showAtFeedback();
    record(QStringLiteral("send_feedback"));
    // The form opens in any case (the message can be written); whether it can go is told now.
    if (!m_siteCheck)
        return;
    const QUrl service = m_env.endpoints.url(TREndpoints::makerApi);
    QPointer<TRStatusMenu> self(this);
    m_siteCheck(service, [self, service](const QString& failure) {
        if (self && !failure.isEmpty())
            self->tellSiteUnreachable(service, failure, true);
    });
}

void TRStatusMenu::quit()
{
    QCoreApplication::quit();
}

void TRStatusMenu::goAndRateUs()
{
    record(QStringLiteral("leave_review"));
    openUrl(m_env.endpoints.url(TREndpoints::reviewPage));
    m_env.settings.rateThisVersion();
    m_env.settings.flushSettings();
    m_env.notificationWindow.hide();
    userRatedApp();
}

// Progress.

void TRStatusMenu::cancelProgress()
{
    m_env.tracker.cancelProgress();
    m_env.notifications.post(TRNotificationName::cancelFileDownloadFromURI);
    removeAllItems();
}

void TRStatusMenu::pauseOrResumeProgress()
{
    if (m_env.tracker.pauseState() == TRProgressItem::PauseState::Paused)
        m_env.tracker.resumeProgress();
    else
        m_env.tracker.pauseProgress();
}

void TRStatusMenu::removeAllItems()
{
    m_env.scheduler.singleShot(statusMenuHideProgressDelay, [this] {
        m_progressItem->setVisible(false);
        m_progressCancelItem->setVisible(false);
        m_progressPauseItem->setVisible(false);
        m_progressSeparator->setVisible(false);
    });
}

void TRStatusMenu::showProgressLine(const QString& title, bool enabled)
{
    m_progressItem->setText(title);
    m_progressItem->setEnabled(enabled);
    m_progressItem->setVisible(true);
    m_progressSeparator->setVisible(true);
}

void TRStatusMenu::hideProgressLine()
{
    m_progressItem->setVisible(false);
    m_progressSeparator->setVisible(false);
}

void TRStatusMenu::setCancelVisible(bool visible)
{
    m_progressCancelItem->setVisible(visible);
}

void TRStatusMenu::setPauseState(TRProgressItem::PauseState state)
{
    m_progressPauseItem->setVisible(state != TRProgressItem::PauseState::None);
    m_progressPauseItem->setText(localized(state == TRProgressItem::PauseState::Paused
                                               ? QStringLiteral("ResumeProgress")
                                               : QStringLiteral("PauseProgress")));
}

void TRStatusMenu::startLoadingAnimation()
{
    if (m_statusItemView)
        m_statusItemView->startLoadingAnimation();
}

void TRStatusMenu::stopLoadingAnimation()
{
    if (m_statusItemView)
        m_statusItemView->stopLoadingAnimation();
}

// Hot keys.

void TRStatusMenu::printHotkeys()
{
    loadUploadFromClipboard();
    TRHotkeyBinder::showOn(*m_captureAreaItem, m_env.settings.hotkeyCroppedScreen());
    TRHotkeyBinder::showOn(*m_captureFullscreenItem, m_env.settings.hotkeyAllScreens());
    TRHotkeyBinder::showOn(*m_capturePreviousArea, m_env.settings.hotkeyPrevCropScreen());
    TRHotkeyBinder::showOn(*m_showTavrilenItem, m_env.settings.hotkeyShowTavrilen());
    TRHotkeyBinder::showOn(*m_recordVideoItem, m_env.settings.hotkeyCaptureScreencast());
    TRHotkeyBinder::showOn(*m_loadFromClipboardMenuItem, m_env.settings.hotkeyImageFromClipboard());
    m_quitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    if (m_printObserversRegistered)
        return;
    m_printObserversRegistered = true;
    m_env.notifications.addObserver(TRNotificationName::closeStatusBarMenus, this,
                                    [this](const QString&, const QObject*, const QVariantMap&) {
                                        if (isVisible())
                                            close();
                                    });
    m_env.notifications.addObserver(
        TRNotificationName::changeClipboardFunc, this, [this](const QString&, const QObject*, const QVariantMap&) {
            m_env.scheduler.singleShot(statusMenuRetitleDelay, [this] { loadUploadFromClipboard(); });
        });
}

std::vector<std::shared_ptr<TRHotkey>> TRStatusMenu::registerHotKeys()
{
    TRSettingsManager& settings = m_env.settings;
    m_hotkeyBinder.clear();
    const auto bind = [this](const std::shared_ptr<TRHotkey>& hotkey, std::function<void()> action) {
        m_hotkeyBinder.bind(hotkey, std::move(action));
    };
    bind(settings.hotkeyCroppedScreen(), [this] {
        if (!m_croppedController)
            initCroppedScreenShot(nullptr);
    });
    bind(settings.hotkeyCropAndUpload(), [this] {
        if (m_croppedController)
            m_croppedController->cancelCrop();
        else
            startSelection({.uploadAfter = true});
    });
    // The hot keys of commands whose part is missing say so, as their items show it.
    bind(settings.hotkeyShowTavrilen(), [this] {
        if (!m_env.roles.editor)
            commandNotAvailable(m_showTavrilenItem->text());
        else
            openLast();
    });
    bind(settings.hotkeyAllScreens(), [this] { allMonitorsShot(nullptr); });
    bind(settings.hotkeyAllScreensDelayed(), [this] { allMonitorsShotAfterDelay(nullptr); });
    bind(settings.hotkeyImageFromClipboard(), [this] {
        if (hasClipboardTarget())
            loadFromClipboard();
        else
            commandNotAvailable(m_loadFromClipboardMenuItem->text());
    });
    bind(settings.hotkeyPrevCropScreen(), [this] { capturePrevArea(nullptr); });
    bind(settings.hotkeyPrevCropScreenWithAttach(), [this] {
        // The area goes into the editor's image: nowhere without an editor.
        if (m_env.roles.editor)
            capturePrevAreaAndAttach(nullptr);
        else
            commandNotAvailable(m_env.settings.hotkeyPrevCropScreenWithAttach()->key());
    });
    bind(settings.hotkeyFreezedScreen(), [this] {
        m_forceAction = noForcedAction;
        if (m_croppedController)
            m_croppedController->cancelCrop();
        else
            startSelection({.frozen = true});
    });
    bind(settings.hotkeyCaptureScreencast(), [this] {
        if (m_env.roles.recorder)
            initCaptureVideo(nullptr);
        else
            commandNotAvailable(m_recordVideoItem->text());
    });

    const auto heldElsewhere = m_hotkeyBinder.turnOn();
    tellRefusedHotkeys(heldElsewhere);
    return heldElsewhere;
}

void TRStatusMenu::tellRefusedHotkeys(const std::vector<std::shared_ptr<TRHotkey>>& refused)
{
    if (refused.empty())
        return;
    m_env.notificationWindow.showTextMessage(TRStrings::fillPlaceholders(localized(QStringLiteral("HotkeysRefused")),
                                                                         {TRHotkeyBinder::refusedNames(refused)}));
}

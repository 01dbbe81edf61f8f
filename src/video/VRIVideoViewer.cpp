#include "video/VRIVideoViewer.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "foundation/TRUserAlerts.h"
#include "image/TRFileManager.h"
#include "image/TRMovieExporter.h"
#include "upload/UploaderProxy.h"
#include "upload/services/icloud/TRUploadiCloud.h"
#include "upload/services/youtube/TRYouTubeService.h"
#include "video/TRDragMeWindow.h"
#include "video/TRDraggingMiniature.h"
#include "video/TRVideoSaver.h"
#include "video/VRIMovieView.h"
#include "video/VRIPlayback.h"
#include "video/VRIPlaybackModule.h"
#include "video/VRITopPanel.h"
#include "video/VRIVideoTimeScroller.h"
#include "video/VRIVideoViewerBottomPanel.h"
#include "video/VRIVideoViewerContentView.h"
#include "video/VRIViewerMenu.h"
#include "video/VRIYoutubeUploadFlow.h"
#include "widgets/TREditorImageButton.h"
#include "widgets/TREditorTextButton.h"
#include "widgets/TRExportMenuTitles.h"
#include "widgets/TRFiletypeSelector.h"
#include "widgets/TRTrafficLightSet.h"
#include "widgets/TRWindowTitleField.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScreen>
#include <QShortcut>
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>

#include <malloc.h>

namespace {
bool viewerInRussian()
{
    return TRStrings::getSystemLanguage() == 1;
}

// The name the save panel suggests: at most 240 characters, and at most 50 when the first 51
// hold no space (a name without breaks would not fit the panel's field).
QString viewerSaveName(QString name)
{
    if (name.size() > 240)
        name = name.left(240);
    if (name.size() > 50 && !name.left(51).contains(QLatin1Char(' ')))
        name = name.left(50);
    return name;
}
} // namespace

VRIVideoViewer::VRIVideoViewer(Environment environment)
    : TRCustomTopbarWindow(QRect(500, 500, minimumWidth, minimumHeight), Closable | Miniaturizable | Resizable)
    , m_env(std::move(environment))
    , m_delivery(m_env.delivery)
    , m_exportController(m_env.exports)
{
    m_exportController.setExportDelegate(this);
    m_exportController.setTeamRows([this] {
        if (!m_env.teamRows)
            return TRTeamExportRows();
        // A movie sent to a channel is a delivery like any other: awaited until the service has it
        // (videoUploadFinish), and given up when no channel is chosen after all.
        return m_env.teamRows(
            [this](VRIVideoDelivery::Ready ready) {
                m_delivery.generateUploadObject(request(),
                                                [this, ready = std::move(ready)](const std::shared_ptr<TRUploadObject>& object) {
                                                    m_delivery.awaitUpload(object);
                                                    ready(object);
                                                });
            },
            [this](const std::shared_ptr<TRUploadObject>& object) { m_delivery.uploadRefused(object); });
    });
    setObjectName(QStringLiteral("VRIVideoViewer"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMinimumSize(minimumWidth, minimumHeight);
    setTitleBarHeight(titleBarThickness);

    // The name, type and buttons sit in the drawn title bar, right of its traffic lights.
    m_tbTop = new VRITopPanel(m_env.videoFileFormat ? m_env.videoFileFormat() : 0, titleBarView());
    m_tbTop->setGeometry(0, 0, width(), titleBarThickness);
    trafficLights()->raise();
    auto* content = new VRIVideoViewerContentView;
    setContentView(content);
    m_movieView = new VRIMovieView(content);
    m_bottomPanel = new VRIVideoViewerBottomPanel(content);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_movieView, 1);
    layout->addWidget(m_bottomPanel);

    connect(m_tbTop->saveButton(), &QAbstractButton::clicked, this, &VRIVideoViewer::save);
    connect(m_tbTop->uploadButton(), &QAbstractButton::clicked, this, &VRIVideoViewer::uploadButtonPressed);
    connect(m_tbTop->ExportButton(), &QAbstractButton::clicked, this, &VRIVideoViewer::exportButtonPressed);
    connect(m_tbTop->nameField(), &QLineEdit::textChanged, this,
            [this](const QString& title) { setWindowTitle(title); });
    // No desktop menu bar to swap on Linux: the viewer's menu is its window's own, and its
    // shortcuts work while the window has focus.
    m_menu = new VRIViewerMenu(*this, m_env.applicationMenu, this);
    layout->setMenuBar(m_menu);
    // Esc closes the export menu whichever control has the keys (the timeline keeps every key
    // it is given).
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { m_exportController.closeOnEsc(); });

    m_dragMeWindow = new TRDragMeWindow(m_env.notifications, m_env.handedOutDir, this);
    m_youtube = std::make_unique<VRIYoutubeUploadFlow>(
        VRIYoutubeUploadFlow::Environment{this, m_env.youtube,
                                          [this](const TRYouTubeVideo& video) {
                                              upload(
                                                  [this, video](const std::shared_ptr<TRUploadObject>& object) {
                                                      m_env.youtube->setVideo(object.get(), video);
                                                      return m_env.uploads
                                                             && m_env.uploads->uploadObject(object, youtubeService);
                                                  },
                                                  youtubeService);
                                          },
                                          [this] { return m_tbTop->nameField()->text(); },
                                          [this](const QString& title, const QString& text) { tell(title, text); }});
    m_dragMeWindow->setSenderDelegate(this);
    observeNotifications();
}

void VRIVideoViewer::observeNotifications()
{
    if (!m_env.notifications)
        return;
    // A dragged-out file was written and dropped.
    m_env.notifications->addObserver(
        QStringLiteral("hide video window"), this,
        [this](const QString&, const QObject*, const QVariantMap&) { m_delivery.dragAndDropHide(); });
    m_env.notifications->addObserver(QStringLiteral("Show video viewer window and center"), this,
                                     [this](const QString&, const QObject*, const QVariantMap&) {
                                         if (isVisible() && !m_miniature)
                                             finalCheck();
                                     });
    // An upload service was set up or removed: the export menu lists it where it now belongs.
    m_env.notifications->addObserver(
        TRNotificationName::updateUploadServices, this,
        [this](const QString&, const QObject*, const QVariantMap&) { m_exportController.populateExport(); });
    // The application menu's cloud-drive item while the viewer is in front.
    m_env.notifications->addObserver(TRNotificationName::icloudUploadVideo, this,
                                     [this](const QString&, const QObject*, const QVariantMap&) {
                                         if (isVisible())
                                             uploadToICloud();
                                     });
}

void VRIVideoViewer::menuChangeTitle()
{
    m_tbTop->nameField()->setFocus(Qt::ShortcutFocusReason);
    m_tbTop->nameField()->selectTextManually();
}

VRIVideoViewer::~VRIVideoViewer()
{
    m_youtube.reset();
    m_player.reset();
}

std::optional<QString> VRIVideoViewer::refusalOf(const QString& path)
{
    const std::optional<QSize> size = TRMovieExporter::pictureSize(path);
    if (!size || (qint64(size->width()) * size->height() <= largestMoviePixels
                  && std::max(size->width(), size->height()) <= largestMovieSide))
        return std::nullopt;
    return (viewerInRussian()
                ? QStringLiteral("Видео %1×%2 слишком велико для просмотра (не больше %3 мегапикселей и %4 точек по "
                                 "стороне).")
                : QStringLiteral("The movie is too large for the viewer: %1×%2 pixels (at most %3 megapixels and %4 "
                                 "pixels a side)."))
        .arg(size->width())
        .arg(size->height())
        .arg(double(largestMoviePixels) / 1e6, 0, 'f', 1)
        .arg(largestMovieSide);
}

bool VRIVideoViewer::setVideoFilePath(const QString& path)
{
    return openMovie(path, false);
}

bool VRIVideoViewer::setVideoFilePathFromRecorder(const QString& path)
{
    return openMovie(path, true);
}

bool VRIVideoViewer::openMovie(const QString& path, bool fresh)
{
    // Refused before anything of it is decoded, as the editor refuses an image too large for it.
    if (const std::optional<QString> refusal = refusalOf(path)) {
        tell(QFileInfo(path).fileName(), *refusal);
        return false;
    }
    m_localVideoPath = path;
    m_delivery.movieOpened(path, fresh);
    m_bottomPanel->movieLoaded(nullptr);
    m_player.reset();
    // The duration the file states, read by FFmpeg: the player learns it only later.
    const double duration = TRMovieExporter::durationOf(path).value_or(0);
    m_movieView->showPicture(TRMovieExporter::firstPicture(path));
    // The player's libraries are loaded with the first movie, not while the program waits.
    TRError failure;
    if (VRIPlayback* playback = VRIPlaybackModule::playback(&failure)) {
        QPointer<VRIMovieView> view = m_movieView;
        m_player = playback->open(
            path, duration,
            [view](const QImage& frame) {
                if (view)
                    view->showPicture(frame);
            },
            [this, known = duration > 0] {
                if (!known)
                    m_bottomPanel->movieLoaded(m_player.get());
            },
            [this, name = QFileInfo(path).fileName()](const QString& why) {
                m_bottomPanel->pauseVideo();
                tell(name, QStringLiteral("The movie cannot be played: %1").arg(why));
            });
        if (m_player && !m_player->hasSound())
            tellNoSoundOutput();
        m_bottomPanel->movieLoaded(m_player.get());
    } else {
        tell(QFileInfo(path).fileName(), failure.description);
    }
    QString title = QFileInfo(path).fileName();
    title.remove(QStringLiteral(".mp4"));
    m_tbTop->nameField()->setText(title);
    setWindowTitle(title);
    return true;
}

void VRIVideoViewer::tellNoSoundOutput()
{
    if (std::exchange(m_toldNoSoundOutput, true))
        return;
    const QString text = TRStrings::getSystemLanguage() == 1
                             ? QStringLiteral("Нет вывода звука: видео воспроизводится без звука.")
                             : QStringLiteral("There is no sound output: movies play without sound.");
    if (m_env.delivery.log)
        m_env.delivery.log->addActivity(text, TR_LOG_ORIGIN);
    if (m_env.showFileMessage)
        m_env.showFileMessage(text, QString());
}

void VRIVideoViewer::show()
{
    m_delivery.viewerShown();
    m_exportController.populateExport();
    m_tbTop->filetypeSelector()->setCurrentIndex(m_env.videoFileFormat && m_env.videoFileFormat() == 1 ? 1 : 0);
    if (!m_player && !m_localVideoPath.isEmpty())
        openMovie(m_localVideoPath, m_delivery.freshRecording());
    // Every show starts at the minimum size, centred on the primary screen.
    finalCheck();
    // The keys go to the timeline (the arrows move its marker), not to the title field.
    m_bottomPanel->timeScroller()->setFocus();
}

void VRIVideoViewer::hide()
{
    removeFakeView();
    m_dragMeWindow->orderOut();
    m_exportController.hide();
    m_bottomPanel->pauseVideo();
    QWidget::hide();
    m_bottomPanel->movieLoaded(nullptr);
    m_player.reset();
    // The picture shown goes too: a large movie's frame is hundreds of megabytes. The next show
    // reads the movie's first picture again.
    m_movieView->clear();
    m_delivery.viewerHidden();
    // What the player's threads freed goes back to the system, not only to the allocator's
    // lists (the decoder of a large movie held hundreds of megabytes), once they have ended.
    QTimer::singleShot(0, [] { ::malloc_trim(0); });
}

void VRIVideoViewer::closeEvent(QCloseEvent* event)
{
    // Accepted: a refused close would also stop the program from quitting.
    hide();
    event->accept();
}

void VRIVideoViewer::hideEvent(QHideEvent* event)
{
    // Not for the window manager's own hiding (a minimised window comes back with its strip).
    if (!event->spontaneous())
        m_dragMeWindow->orderOut();
    TRCustomTopbarWindow::hideEvent(event);
}

void VRIVideoViewer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        m_exportController.closeOnEsc();
    TRCustomTopbarWindow::keyPressEvent(event);
}

QRect VRIVideoViewer::dragMeFrame(const QRect& window)
{
    return QRect(window.x() + window.width() - 1, window.y() + 32, TRDragMeWindow::windowWidth,
                 TRDragMeWindow::windowHeight);
}

void VRIVideoViewer::placeDragMeWindow()
{
    if (!isVisible() || m_miniature)
        return;
    m_dragMeWindow->setGeometry(dragMeFrame(frameGeometry()));
    if (!m_dragMeWindow->isVisible())
        m_dragMeWindow->show();
    m_dragMeWindow->raise();
}

void VRIVideoViewer::moveEvent(QMoveEvent* event)
{
    TRCustomTopbarWindow::moveEvent(event);
    placeDragMeWindow();
}

void VRIVideoViewer::resizeEvent(QResizeEvent* event)
{
    TRCustomTopbarWindow::resizeEvent(event);
    m_tbTop->setGeometry(0, 0, width(), titleBarThickness);
    if (m_miniature)
        m_miniature->setGeometry(rect());
    placeDragMeWindow();
}

QImage VRIVideoViewer::getCurrentFrameImage()
{
    return m_movieView->currentFrame();
}

void VRIVideoViewer::saveVideoToPath(const QString& path, std::function<void(bool written)> done)
{
    const int quality = m_env.delivery.gifQuality ? m_env.delivery.gifQuality() : 100;
    const int fps = m_env.delivery.gifFPS ? m_env.delivery.gifFPS() : 10;
    m_delivery.saveToPath(request(), path, quality, fps,
                          [done = std::move(done)](const std::optional<QString>& written) {
                              if (done)
                                  done(written.has_value());
                          });
}

void VRIVideoViewer::minimize()
{
    if (m_miniature || !isVisible())
        return;
    m_bottomPanel->pauseVideo();
    m_exportController.hide();
    m_oldFrame = geometry();
    const QImage picture = grab().toImage();
    m_miniature = new TRDraggingMiniature(this);
    m_miniature->setMiniImage(picture);
    m_miniature->setGeometry(rect());
    m_miniature->show();
    m_miniature->raise();
    m_dragMeWindow->orderOut();
    // The window shrinks into the bottom-left corner of its screen, above a panel along the
    // bottom (where the window manager would not let it go).
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
    setMinimumSize(0, 0);
    auto* shrink = new QPropertyAnimation(this, "geometry", this);
    shrink->setDuration(TRDraggingMiniature::shrinkMs);
    shrink->setStartValue(geometry());
    shrink->setEndValue(TRDraggingMiniature::miniatureFrame(size(), screen));
    m_shrink = shrink;
    shrink->start(QAbstractAnimation::DeleteWhenStopped);
}

void VRIVideoViewer::removeFakeView()
{
    // A drag that ends before the shrink does: the window comes back, not into the corner.
    if (m_shrink)
        m_shrink->stop();
    if (m_miniature)
        delete m_miniature.data();
    setMinimumSize(minimumWidth, minimumHeight);
}

void VRIVideoViewer::deminimize()
{
    removeFakeView();
    if (m_oldFrame.isValid())
        setGeometry(m_oldFrame);
    finalCheck();
}

void VRIVideoViewer::finalCheck()
{
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
    resize(minimumWidth, minimumHeight);
    move(screen.x() + screen.width() / 2 - minimumWidth / 2, screen.y() + screen.height() / 2 - minimumHeight / 2);
    QWidget::show();
    raise();
    activateWindow();
    placeDragMeWindow();
}

void VRIVideoViewer::deminimizeAndClose()
{
    removeFakeView();
    if (m_oldFrame.isValid())
        setGeometry(m_oldFrame);
    hide();
}

void VRIVideoViewer::exportButtonPressed()
{
    if (m_exportController.isVisible()) {
        m_exportController.hide();
        return;
    }
    QAbstractButton* upload = m_tbTop->uploadButton();
    m_exportController.showForWindow(this, upload->mapToGlobal(QPoint(0, upload->height())));
}

void VRIVideoViewer::playPause()
{
    m_bottomPanel->PlayPauseButtonPressed();
}

void VRIVideoViewer::toStart()
{
    m_bottomPanel->toStart();
}

int VRIVideoViewer::getFormat() const
{
    return m_tbTop->filetypeSelector()->currentIndex() == 0 ? 0 : 1;
}

QString VRIVideoViewer::getMovieTitle() const
{
    return TRFileManager::safeFileName(m_tbTop->nameField()->text()) + QLatin1Char('.')
           + (getFormat() == 1 ? QStringLiteral("gif") : QStringLiteral("mp4"));
}

VRIVideoDelivery::Request VRIVideoViewer::request() const
{
    VRIVideoDelivery::Request request;
    request.moviePath = m_localVideoPath;
    request.start = m_bottomPanel->getFirstTrimmerValue();
    request.end = m_bottomPanel->getSecondTrimmerValue();
    request.format = getFormat();
    request.title = m_tbTop->nameField()->text();
    return request;
}

void VRIVideoViewer::save()
{
    if (!isVisible() || !m_env.saver)
        return;
    m_bottomPanel->pauseVideo();
    m_env.saver->setVideoSize(m_movieView->videoSize());
    // The suggested name is a file name: cleaned like every other.
    m_env.saver->saveMovie(request(), viewerSaveName(TRFileManager::safeFileName(m_tbTop->nameField()->text())), this,
                           m_delivery, {});
}

void VRIVideoViewer::saveVideoToPath(const QString& path)
{
    const int quality = m_env.delivery.gifQuality ? m_env.delivery.gifQuality() : 100;
    const int fps = m_env.delivery.gifFPS ? m_env.delivery.gifFPS() : 10;
    m_delivery.saveToPath(request(), path, quality, fps, [this](const std::optional<QString>& written) {
        if (written)
            hide();
    });
}

void VRIVideoViewer::tell(const QString& title, const QString& text)
{
    if (m_env.delivery.alerts)
        m_env.delivery.alerts->showProblem(title, text, QString());
}

void VRIVideoViewer::upload(const std::function<bool(const std::shared_ptr<TRUploadObject>&)>& send, int service)
{
    VRIVideoDelivery::Request what = request();
    if (service == youtubeService)
        what.format = 0;
    const int preferencesService = service;
    m_delivery.generateUploadObject(what,
                                    [this, send, preferencesService](const std::shared_ptr<TRUploadObject>& object) {
                                        m_delivery.awaitUpload(object);
                                        if (!send(object)) {
                                            m_delivery.uploadRefused(object);
                                            if (m_env.showPreferencesAtService)
                                                m_env.showPreferencesAtService(preferencesService);
                                            return;
                                        }
                                        if (m_env.closeAfterUpload && m_env.closeAfterUpload())
                                            hide();
                                    });
}

void VRIVideoViewer::uploadButtonPressed()
{
    const int service = m_env.defaultUploadService ? m_env.defaultUploadService() : 0;
    upload(
        [this, service](const auto& object) { return m_env.uploads && m_env.uploads->uploadObject(object, service); },
        service);
}

void VRIVideoViewer::defaultUpload()
{
    uploadToService(m_env.defaultUploadService ? m_env.defaultUploadService() : 0);
}

void VRIVideoViewer::uploadToService(int service)
{
    if (service == youtubeService) {
        // The details first; the form sends the movie.
        m_youtube->show();
        return;
    }
    upload(
        [this, service](const auto& object) { return m_env.uploads && m_env.uploads->uploadObject(object, service); },
        service);
}

void VRIVideoViewer::uploadToTavrilenFolder(const QString& folder)
{
    upload(
        [this, folder](const auto& object) {
            return m_env.uploads && m_env.uploads->uploadObjectToTavrilenFolder(object, folder);
        },
        0);
}

void VRIVideoViewer::shareToService(int code)
{
    if (code == 1 || code == 2) {
        upload(
            [this, code](const auto& object) {
                object->setShareService(code);
                return m_env.uploads && m_env.uploads->uploadObject(object, 0);
            },
            0);
        return;
    }
    if (code == 3) {
        m_delivery.generateUploadObject(request(), [this](const std::shared_ptr<TRUploadObject>& object) {
            const QString body = QStringLiteral("\n\nMade with Tavrilen.\n") + m_env.welcomeAddress;
            if (m_env.composeEmail)
                m_env.composeEmail(object->filepath(), body);
            if (m_env.closeAfterUpload && m_env.closeAfterUpload())
                hide();
        });
        return;
    }
    const TRSyncedFolder::Location location = m_env.syncedFolder ? m_env.syncedFolder() : TRSyncedFolder::Location{};
    if (location.folder.isEmpty()) {
        if (location.notChosen && m_env.showPreferencesAtService)
            m_env.showPreferencesAtService(13);
        tell(TRExportMenuTitles::syncedFolderTitle(),
             location.error.isEmpty()
                 ? (viewerInRussian() ? QStringLiteral("Синхронизируемая папка не выбрана в настройках.")
                                      : QStringLiteral("No synced folder is chosen in the preferences."))
                 : location.error);
        return;
    }
    copyToSyncedFolder(location);
}

void VRIVideoViewer::copyToSyncedFolder(const TRSyncedFolder::Location& location)
{
    m_delivery.generateUploadObject(request(), [this, location](const std::shared_ptr<TRUploadObject>& object) {
        // Copied off the main thread: a movie may be large.
        TRUploadiCloud::upload(
            location, {object->filepath(), {}, getMovieTitle()}, this,
            [this, object, folder = location.folder](const TRUploadiCloud::Result& result) {
                if (!result.ok) {
                    tell(TRExportMenuTitles::syncedFolderTitle(),
                         (viewerInRussian() ? QStringLiteral("Не удалось скопировать видео в %1.")
                                            : QStringLiteral("The movie could not be copied into %1."))
                             .arg(folder));
                    return;
                }
                hide();
                if (m_env.showFileMessage)
                    m_env.showFileMessage(TRExportMenuTitles::copiedToSyncedFolderText(), result.path);
            });
    });
}

void VRIVideoViewer::videoUploadFinish(const QString& filePath)
{
    m_delivery.videoUploadFinish(filePath, isVisible());
}

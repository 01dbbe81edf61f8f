/*
 * Turns the viewer's movie into upload items or saved files, and removes a fresh recording once
 * nothing needs it. generateUploadObject writes a trimmed or GIF working file where one is needed,
 * then makeObject reads the file on a worker and hands the item back on the main thread.
 * exportStarted and exportEnded bracket that whole path, and their count drives the progress item
 * and holds back deletions. An item given to awaitUpload stays pending until videoUploadFinish or
 * uploadRefused clears it and its working file. Callbacks reach the delivery through m_self, as it
 * may be gone by then.
 */
#include "video/VRIVideoDelivery.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"
#include "foundation/TRUserAlerts.h"
#include "foundation/TRWorkThreads.h"
#include "image/TRFileManager.h"
#include "upload/TRProgressTracker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
bool deliveryInRussian()
{
    return TRStrings::getSystemLanguage() == 1;
}
} // namespace

VRIVideoDelivery::VRIVideoDelivery(Environment environment)
    : m_env(std::move(environment))
    , m_self(std::make_shared<VRIVideoDelivery*>(this))
{
}

// Completions can outlive this object; with the pointer cleared they find no delivery and skip
// what needs it. The tracker lists this object only while exports run, hence the count check.
VRIVideoDelivery::~VRIVideoDelivery()
{
    *m_self = nullptr;
    if (m_runningExports > 0 && m_env.tracker)
        m_env.tracker->removeItem(this);
}

void VRIVideoDelivery::movieOpened(const QString& path, bool freshRecording)
{
    m_moviePath = path;
    m_freshRecording = freshRecording;
    // A deletion held back for the previous movie must not strike the new one, since exportEnded
    // removes whatever m_moviePath names by then.
    m_deleteWhenExportsEnd = false;
}

// With no upload pending the mark becomes true, so a fresh recording that is shown and hidden
// without being sent can be removed by viewerHidden.
void VRIVideoDelivery::viewerShown()
{
    // Uploads of the movie still running keep it, as they would have kept it before.
    m_deliveryFinished = m_pendingUploads.isEmpty();
}

QString VRIVideoDelivery::titlePath(const QString& title, int format) const
{
    // Every format other than 1 gets the mp4 extension.
    const QString extension = format == 1 ? QStringLiteral("gif") : QStringLiteral("mp4");
    return m_env.moviesDir() + QLatin1Char('/') + TRFileManager::safeFileName(title) + QLatin1Char('.') + extension;
}

TRProgress VRIVideoDelivery::currentProgress() const
{
    // Running exports share one fraction, so with two at once the figure is that of whichever
    // reported last.
    if (m_runningExports <= 0)
        return TRProgress::instanceWithNoProgress();
    return TRProgress::instanceWithSingleProgress(m_progress, QStringLiteral("Processing"), QStringLiteral("movie"));
}

void VRIVideoDelivery::exportStarted()
{
    // Only the step from 0 to 1 resets the fraction and registers with the tracker; a second
    // export just raises the count to 2, and the item stays listed until both have ended.
    if (m_runningExports++ == 0) {
        m_progress = 0;
        if (m_env.tracker)
            m_env.tracker->addItem(this);
    }
}

void VRIVideoDelivery::exportEnded(bool verified)
{
    // Each exportStarted needs exactly one call of this, or the count never returns to 0 and the
    // progress item stays listed.
    if (--m_runningExports > 0)
        return;
    if (m_env.tracker)
        m_env.tracker->removeItem(this);
    // An incomplete result cancels the postponed deletion, so the recording remains available for
    // another try.
    const bool deleteNow = m_deleteWhenExportsEnd && verified;
    m_deleteWhenExportsEnd = false;
    // The marks are tested again because a new upload may have been requested since the deletion
    // was postponed.
    if (deleteNow && m_freshRecording && m_deliveryFinished)
        deleteMovieFromMoviesFolder();
}

void VRIVideoDelivery::failed(const QString& what, const QString& why)
{
    if (m_env.log)
        m_env.log->addError(what, why, std::nullopt, TR_LOG_ORIGIN);
    if (m_env.alerts)
        m_env.alerts->showProblem(what, why, QString());
}

void VRIVideoDelivery::removeWorkingFile(const QString& path)
{
    // The set tells working files from the movie itself, which an untrimmed MP4 upload reads
    // directly and which must stay on disk here.
    if (!m_workingFiles.remove(path))
        return;
    QFile::remove(path);
    // Each working file has a private folder of its own.
    QDir().rmdir(QFileInfo(path).absolutePath());
}

void VRIVideoDelivery::makeObject(const QString& file, const QString& title, bool working, Ready ready)
{
    const std::weak_ptr<VRIVideoDelivery*> self = m_self;
    // Copied so that the worker never touches this object, which may be destroyed during the
    // reading.
    const TRUploadObject::Environment objects = m_env.objects;
    // Reading a movie into an item takes a while: a worker does it.
    TRWorkThreads::start([self, objects, file, title, working, ready = std::move(ready)] {
        std::shared_ptr<TRUploadObject> object = TRUploadObject::initWithFilepath(file, title, objects);
        // The result is posted to the main thread, where the delivery lives, so it cannot vanish
        // between the pointer check and its use.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, object, file, working, ready] {
                const auto owner = self.lock();
                VRIVideoDelivery* delivery = owner ? *owner : nullptr;
                if (!delivery)
                    return;
                // Reading counts as part of the export: until this call the movie, possibly the
                // very file being read, cannot be removed.
                delivery->exportEnded(object != nullptr);
                if (!object) {
                    if (working)
                        delivery->removeWorkingFile(file);
                    delivery->failed(deliveryInRussian() ? QStringLiteral("Видео не отправлено")
                                                         : QStringLiteral("Movie not sent"),
                                     deliveryInRussian() ? QStringLiteral("Файл %1 не удалось прочитать.").arg(file)
                                                         : QStringLiteral("%1 could not be read.").arg(file));
                    return;
                }
                object->setFromVideoEditor(true);
                if (ready)
                    ready(object);
            },
            Qt::QueuedConnection);
    });
}

void VRIVideoDelivery::generateUploadObject(const Request& request, Ready ready)
{
    // Set before the work starts, so hiding the viewer during the export does not remove the
    // recording.
    m_deliveryFinished = false;
    const QString title = titlePath(request.title, request.format);
    exportStarted();
    // A whole MP4 needs no new file: format 0 from 0 to 1 sends the movie itself, while 0.25 to 1,
    // or any GIF, is exported first.
    if (request.format == 0 && request.untrimmed()) {
        makeObject(request.moviePath, title, false, std::move(ready));
        return;
    }
    const std::weak_ptr<VRIVideoDelivery*> self = m_self;
    const bool gif = request.format == 1;
    auto written = [self, title, gif, ready = std::move(ready)](const std::optional<QString>& path,
                                                                const std::optional<TRError>& error) {
        const auto owner = self.lock();
        VRIVideoDelivery* delivery = owner ? *owner : nullptr;
        // With the delivery gone nobody would send or clear away the file, so it is deleted here.
        if (!delivery) {
            if (path)
                QFile::remove(*path);
            return;
        }
        // Only a complete file goes out: a GIF or movie that could not be finished is reported.
        if (!path || QFileInfo(*path).size() <= 0) {
            if (path)
                QFile::remove(*path);
            // Balances exportStarted on the failing path; on success makeObject does it after the
            // reading.
            delivery->exportEnded(false);
            const QString why = error ? error->description : QStringLiteral("The file is empty");
            if (gif)
                delivery->failed(deliveryInRussian() ? QStringLiteral("GIF не создан") : QStringLiteral("GIF not made"),
                                 why);
            else
                delivery->failed(
                    deliveryInRussian() ? QStringLiteral("Видео не создано") : QStringLiteral("Movie not made"), why);
            return;
        }
        // Recorded before the reading, so removeWorkingFile knows the file whether the reading
        // fails or the upload is refused or finishes.
        delivery->m_workingFiles.insert(*path);
        // The export goes on until the file is read into the item.
        delivery->makeObject(*path, title, true, ready);
    };
    auto progress = [self](double fraction) {
        const auto owner = self.lock();
        if (VRIVideoDelivery* delivery = owner ? *owner : nullptr) {
            delivery->m_progress = fraction;
            if (delivery->m_env.tracker)
                delivery->m_env.tracker->progressChanged();
        }
    };
    const QString name = QFileInfo(title).fileName();
    if (gif)
        m_env.files->saveTmpGif(request.moviePath, request.start, request.end, name, m_env.gifQuality(), m_env.gifFPS(),
                                std::move(written), std::move(progress));
    else
        m_env.files->saveTmpMovie(request.moviePath, request.start, request.end, name, std::move(written),
                                  std::move(progress));
}

void VRIVideoDelivery::awaitUpload(const std::shared_ptr<TRUploadObject>& object)
{
    m_deliveryFinished = false;
    m_pendingUploads.insert(object->filepath());
}

void VRIVideoDelivery::uploadRefused(const std::shared_ptr<TRUploadObject>& object)
{
    m_pendingUploads.remove(object->filepath());
    removeWorkingFile(object->filepath());
}

bool VRIVideoDelivery::videoUploadFinish(const QString& filePath, bool viewerVisible)
{
    // A path outside the set belongs to another upload and changes nothing.
    if (!m_pendingUploads.remove(filePath))
        return false;
    removeWorkingFile(filePath);
    // With two files pending, the first notice clears only its own working file; the second
    // completes the delivery.
    if (!m_pendingUploads.isEmpty())
        return true;
    m_deliveryFinished = true;
    // A visible viewer keeps its movie; viewerHidden can remove it later, as m_deliveryFinished is
    // now true.
    if (m_freshRecording && !viewerVisible)
        deleteMovieFromMoviesFolder();
    return true;
}

void VRIVideoDelivery::viewerHidden()
{
    if (m_freshRecording && m_deliveryFinished)
        deleteMovieFromMoviesFolder();
}

void VRIVideoDelivery::dragAndDropHide()
{
    if (m_freshRecording && m_deliveryFinished)
        deleteMovieFromMoviesFolder();
}

void VRIVideoDelivery::saveToPath(const Request& request, const QString& path, int quality, int fps,
                                  std::function<void(const std::optional<QString>&)> done)
{
    exportStarted();
    const std::weak_ptr<VRIVideoDelivery*> self = m_self;
    auto written
        = [self, done = std::move(done)](const std::optional<QString>& result, const std::optional<TRError>& error) {
              const auto owner = self.lock();
              VRIVideoDelivery* delivery = owner ? *owner : nullptr;
              // A path alone does not prove success: the file must exist and hold at least one
              // byte.
              const bool verified = result && QFileInfo(*result).size() > 0;
              if (delivery) {
                  delivery->exportEnded(verified);
                  // A cancelled save raises no alert, though done still receives nothing.
                  if (!verified && !(error && error->code == TRFileManager::MovieCanceled))
                      delivery->failed(deliveryInRussian() ? QStringLiteral("Видео не сохранено")
                                                           : QStringLiteral("Movie not saved"),
                                       error ? error->description : QStringLiteral("The file is empty"));
              }
              // Runs even when the delivery is gone, and after exportEnded, so this export no
              // longer holds back a removal that done asks for.
              if (done)
                  done(verified ? result : std::nullopt);
          };
    auto progress = [self](double fraction) {
        const auto owner = self.lock();
        if (VRIVideoDelivery* delivery = owner ? *owner : nullptr) {
            delivery->m_progress = fraction;
            if (delivery->m_env.tracker)
                delivery->m_env.tracker->progressChanged();
        }
    };
    m_env.files->saveMovie(request.moviePath, request.start, request.end, path, request.format, quality, fps,
                           std::move(written), std::move(progress));
}

bool VRIVideoDelivery::deleteMovieFromMoviesFolder()
{
    // Without the callback the setting counts as off.
    if (m_env.alwaysSaveMovie && m_env.alwaysSaveMovie())
        return false;
    if (m_runningExports > 0) {
        // An export still reads the movie: it goes once the result is there and complete.
        m_deleteWhenExportsEnd = true;
        return false;
    }
    const bool removed = QFile::remove(m_moviePath);
    // Cleared even if the removal failed, so later hides and notices do not try again until
    // movieOpened sets it.
    m_freshRecording = false;
    return removed;
}

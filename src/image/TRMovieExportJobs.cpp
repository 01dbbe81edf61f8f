#include "image/TRMovieExportJobs.h"

#include "foundation/StringHelpers.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRSafeFile.h"
#include "foundation/TRWorkThreads.h"
#include "image/TRFileManager.h"
#include "image/TRMovieExporter.h"
#include "settings/TRAdvancedSettingsItem.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcTRMovieExports, "tavrilen.files")

namespace {

// "Movie.mp4" -> ("Movie", "mp4"), "Movie.gif" likewise; a name without a movie extension is all base.
std::pair<QString, QString> exportMovieNameParts(const QString& name)
{
    for (const QLatin1String extension : {QLatin1String(".mp4"), QLatin1String(".gif")})
        if (name.endsWith(extension, Qt::CaseInsensitive) && name.size() > 4)
            return {name.left(name.size() - 4), name.right(3)};
    return {name, QString()};
}

} // namespace

TRMovieExportJobs::TRMovieExportJobs(const TRFileStore& store, QString unfinishedDir)
    : m_store(store)
    , m_unfinishedDir(std::move(unfinishedDir))
    , m_mainThreadContext(std::make_unique<QObject>())
    , m_running(std::make_shared<Running>())
{
    if (const auto* app = QCoreApplication::instance())
        m_mainThreadContext->moveToThread(app->thread());
}

TRMovieExportJobs::~TRMovieExportJobs()
{
    m_running->cancelled = true;
    std::unique_lock lock(m_running->mutex);
    m_running->idle.wait(lock, [this] { return m_running->running == 0; });
}

void TRMovieExportJobs::deliver(std::function<void()> call) const
{
    QMetaObject::invokeMethod(m_mainThreadContext.get(), std::move(call), Qt::QueuedConnection);
}

void TRMovieExportJobs::start(const QString& source, double start, double end, const QString& folder,
                              const QString& fileName, Placement placement, Completion completion, Progress progress,
                              Format kind)
{
    const auto jobs = m_running;
    {
        std::lock_guard lock(jobs->mutex);
        ++jobs->running;
    }
    const auto [base, extension] = exportMovieNameParts(fileName);
    auto names = m_store.uniqueNames(base, extension);
    TRWorkThreads::start([this, jobs, source, start, end, folder, fileName, placement, names, kind,
                                          completion = std::move(completion), progress = std::move(progress)] {
        TRError error;
        std::optional<QString> path;
        const auto temporary = TRSafeFile::makeTemporaryFile(folder, &error);
        // Noted while it is written: killed now, the program would leave it where the user saves.
        std::optional<QString> note;
        if (temporary && !m_unfinishedDir.isEmpty() && TRFolders::ensureDir(m_unfinishedDir, 0700))
            note = TRSafeFile::writeNew(
                m_unfinishedDir,
                [](int attempt) -> std::optional<QString> {
                    return attempt < 8 ? std::optional(QStringLiteral("export-") + TRString::randomStringOfLength(12))
                                       : std::nullopt;
                },
                QFile::encodeName(*temporary));
        if (temporary) {
            const TRMovieExporter::Progress report = [this, progress](double fraction) {
                if (progress)
                    deliver([progress, fraction] { progress(fraction); });
            };
            const bool whole = start <= 0 && end >= 1;
            bool written = kind.format != TRAdvancedSettingsItem::MPEG4 ? TRMovieExporter::exportGif(
                               source, start, end, kind.fps, kind.quality, *temporary, jobs->cancelled, report, &error)
                           : whole ? TRMovieExporter::copyFile(source, *temporary, jobs->cancelled, report, &error)
                                   : TRMovieExporter::exportRange(source, start, end, *temporary, jobs->cancelled,
                                                                  report, &error);
            if (written && !TRSafeFile::flushToDisk(*temporary)) {
                written = false;
                error = TRError{TRFileManager::errorDomain,
                                TRFileManager::WriteFailed,
                                QStringLiteral("The movie could not be flushed to disk"),
                                {}};
            }
            if (written && placement == Placement::Replace) {
                const QString target = folder + QLatin1Char('/') + fileName;
                if (TRSafeFile::replaceWith(*temporary, target, &error))
                    path = target;
            } else if (written) {
                path = TRSafeFile::moveNew(*temporary, folder, names, &error);
            }
            if (!path)
                ::unlink(QFile::encodeName(*temporary).constData());
        }
        if (note)
            QFile::remove(*note);
        std::optional<TRError> failure;
        if (!path) {
            const bool canceled
                = error.domain == TRMovieExporter::errorDomain && error.code == TRMovieExporter::Canceled;
            if (canceled) {
                qCInfo(lcTRMovieExports, "Export canceled");
                failure = TRError{TRFileManager::errorDomain, TRFileManager::MovieCanceled, error.description, {}};
            } else {
                qCWarning(lcTRMovieExports, "Export failed: %s", qPrintable(error.description));
                failure = TRError{TRFileManager::errorDomain,
                                  TRFileManager::MovieFailed,
                                  QStringLiteral("The movie was not exported: %1").arg(error.description),
                                  {}};
                m_store.logError(*failure, TR_LOG_ORIGIN);
            }
        }
        deliver([completion, path, failure] {
            if (completion)
                completion(path, failure);
        });
        std::lock_guard lock(jobs->mutex);
        --jobs->running;
        jobs->idle.notify_all();
    });
}

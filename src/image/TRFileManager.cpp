#include "image/TRFileManager.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRProcessWide.h"
#include "image/TRImage.h"
#include "image/TRImageEncoder.h"
#include "image/TRMovieExporter.h"
#include "settings/TRAdvancedSettingsItem.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QMimeDatabase>

Q_LOGGING_CATEGORY(lcTRFiles, "tavrilen.files")

namespace {
TRProcessWide<TRFileManager> trSharedFileManager("TRFileManager");
} // namespace

TRFileManager& TRFileManager::instance()
{
    return trSharedFileManager.get();
}

void TRFileManager::setInstance(TRFileManager* manager)
{
    trSharedFileManager.set(manager);
}

TRFileManager::TRFileManager(Environment environment)
    : m_environment(std::move(environment))
    , m_store(m_environment.log, m_environment.clock)
    , m_movieJobs(m_store, m_environment.unfinishedDir)
{
}

TRFileManager::~TRFileManager() = default;

// MIME types -----------------------------------------------------------------------------

std::optional<QString> TRFileManager::mimeForPath(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    if (type.isValid() && !type.isDefault())
        return type.name();
    if (path.contains(QStringLiteral(".swf")))
        return QStringLiteral("application/x-shockwave-flash");
    return QStringLiteral("application/octet-stream");
}

bool TRFileManager::isMimeImage(const QString& mime)
{
    return mime.contains(QStringLiteral("image")) && !mime.contains(QStringLiteral("gif"));
}

bool TRFileManager::isMimeVideo(const QString& mime)
{
    return mime.contains(QStringLiteral("video")) && mime.contains(QStringLiteral("mp4"));
}

// Settings ---------------------------------------------------------------------------------

std::shared_ptr<TRAdvancedSettingsItem> TRFileManager::advanced() const
{
    return m_environment.advanced ? m_environment.advanced() : nullptr;
}

unsigned TRFileManager::jpegQuality() const
{
    const auto item = advanced();
    return item ? unsigned(item->jpegQuality()) : 100u;
}

bool TRFileManager::shrinkRetina() const
{
    const auto item = advanced();
    return item && item->shrinkRetina();
}

int TRFileManager::imageFileFormat() const
{
    const auto item = advanced();
    return item ? item->imageFileFormat() : int(TRAdvancedSettingsItem::PNG);
}

QString TRFileManager::imageExtension(int format)
{
    return TRAdvancedSettingsItem::imageFileExtensionForType(format).value_or(QStringLiteral("png"));
}

// Encoding -----------------------------------------------------------------------------------

TRImageData TRFileManager::dataFromImage(const TRImage& image, int format, unsigned quality, bool shrinkRetina,
                                         TRError* error) const
{
    const TRImageEncoder::Result encoded = TRImageEncoder::encode(image, format, quality, shrinkRetina);
    if (encoded.failure != TRImageEncoder::Failure::None) {
        const int code = encoded.failure == TRImageEncoder::Failure::UnknownFormat ? UnknownFormat
                         : encoded.failure == TRImageEncoder::Failure::EmptyImage  ? EmptyImage
                                                                                   : EncodingFailed;
        const TRError failure{errorDomain, code, encoded.description, {}};
        m_store.logError(failure, TR_LOG_ORIGIN);
        if (error)
            *error = failure;
    }
    return encoded.image;
}

std::optional<QByteArray> TRFileManager::dataFromImage(const TRImage& image, int format, unsigned quality) const
{
    return dataFromImage(image, format, quality, shrinkRetina()).data;
}

std::optional<QByteArray> TRFileManager::dataFromImage(const TRImage& image, int format) const
{
    return dataFromImage(image, format, jpegQuality(), shrinkRetina()).data;
}

std::optional<QByteArray> TRFileManager::dataFromImage(const TRImage& image) const
{
    return dataFromImage(image, imageFileFormat(), jpegQuality(), shrinkRetina()).data;
}

TRImageData TRFileManager::dataFromIPreviewmage(const TRImage& image) const
{
    return dataFromImage(image, TRAdvancedSettingsItem::PNG, 100, true);
}

// Files ------------------------------------------------------------------------------------------

bool TRFileManager::createDirsForPath(const QString& path) const
{
    return m_store.createDirsForPath(path);
}

std::optional<QString> TRFileManager::saveData(const QByteArray& data, const QString& path, TRError* error) const
{
    return m_store.saveData(data, path, error);
}

std::optional<QByteArray> TRFileManager::readDataAtPath(const QString& path) const
{
    return m_store.readData(path);
}

std::optional<QString> TRFileManager::saveText(const QString& text, const QString& path, TRError* error) const
{
    return saveData(text.toUtf8(), path, error);
}

std::optional<QString> TRFileManager::readTextAtPath(const QString& path) const
{
    return m_store.readText(path);
}

bool TRFileManager::cleanDirectory(const QString& path) const
{
    return m_store.cleanDirectory(path);
}

// Image files ----------------------------------------------------------------------------------

QString TRFileManager::safeFileName(const QString& name)
{
    return TRFileStore::safeFileName(name);
}

QString TRFileManager::handedOutDir() const
{
    return m_environment.handedOutDir.isEmpty() ? m_environment.tmpDir : m_environment.handedOutDir;
}

std::optional<QString> TRFileManager::saveNewImage(const TRImage& image, const QString& folder,
                                                   const QString& privateParent, const QString& name, int format,
                                                   bool numbered, TRError* error) const
{
    TRError failure;
    const TRImageData encoded = dataFromImage(image, format, jpegQuality(), shrinkRetina(), &failure);
    std::optional<QString> path;
    if (encoded.data) {
        path = m_store.writeNamed(*encoded.data, imageExtension(encoded.format), folder, privateParent, name, numbered,
                                  &failure);
        if (!path) {
            failure = TRError{
                errorDomain, WriteFailed, QStringLiteral("The image was not saved: %1").arg(failure.description), {}};
            m_store.logError(failure, TR_LOG_ORIGIN);
        }
    }
    if (!path && error)
        *error = failure;
    return path;
}

std::optional<QString> TRFileManager::saveImageAtPath(const TRImage& image, const QString& path, int format,
                                                      unsigned quality, bool shrinkRetina, TRError* error) const
{
    const TRImageData encoded = dataFromImage(image, format, quality, shrinkRetina, error);
    if (!encoded.data)
        return std::nullopt;
    return saveData(*encoded.data, path, error);
}

std::optional<QString> TRFileManager::saveImageAtPath(const TRImage& image, const QString& path, int format,
                                                      unsigned quality) const
{
    return saveImageAtPath(image, path, format, quality, shrinkRetina());
}

std::optional<QString> TRFileManager::saveImageAtPath(const TRImage& image, const QString& path, int format) const
{
    return saveImageAtPath(image, path, format, jpegQuality(), shrinkRetina());
}

std::optional<QString> TRFileManager::saveImage(const TRImage& image, const QString& name) const
{
    return saveImage(image, name, imageFileFormat());
}

std::optional<QString> TRFileManager::saveImage(const TRImage& image, const QString& name, int format,
                                                TRError* error) const
{
    // Saves without a panel always go to the default folder: the folder a save panel chose
    // ("Save Directory") is only where the next panel opens.
    return saveNewImage(image, m_environment.defaultSaveDir, QString(), name, format, true, error);
}

std::optional<QString> TRFileManager::saveImageForPath(const TRImage& image, const QString& name, int format,
                                                       const QString& path, TRError* error) const
{
    Q_UNUSED(name);
    return saveImageAtPath(image, path, format, jpegQuality(), shrinkRetina(), error);
}

std::optional<QString> TRFileManager::saveTmpImage(const TRImage& image, const QString& name) const
{
    return saveTmpImage(image, name, imageFileFormat());
}

std::optional<QString> TRFileManager::saveTmpImage(const TRImage& image, const QString& name, int fileFormat,
                                                   TRError* error) const
{
    return saveNewImage(image, QString(), m_environment.tmpDir, name, fileFormat, false, error);
}

std::optional<QString> TRFileManager::saveSystemTmpImage(const TRImage& image, const QString& name) const
{
    return saveSystemTmpImage(image, name, imageFileFormat());
}

std::optional<QString> TRFileManager::saveSystemTmpImage(const TRImage& image, const QString& name, int fileFormat,
                                                         TRError* error) const
{
    return saveNewImage(image, QString(), handedOutDir(), name, fileFormat, false, error);
}

int TRFileManager::removeUnfinishedExports(const QString& unfinishedDir)
{
    return TRFileStore::removeUnfinishedExports(unfinishedDir);
}

int TRFileManager::removeOldHandedOutFiles() const
{
    const QString path = handedOutDir();
    if (path == m_environment.tmpDir)
        return 0; // emptied at start anyway
    return m_store.removeOlderThan(path, handedOutKeepDays);
}

QString TRFileManager::getPathForPrevImageWithName(const QString& name, int format) const
{
    return m_environment.defaultSaveDir + QLatin1Char('/') + safeFileName(name) + QLatin1Char('.')
           + imageExtension(format);
}

// Movies ---------------------------------------------------------------------------------------

void TRFileManager::saveMovie(const QString& originalPath, double start, double end, const QString& atPath, int format,
                              int quality, int fps, MovieCompletion completion, MovieProgress progress)
{
    const QFileInfo target(atPath);
    const TRMovieExportJobs::Format kind{format == TRAdvancedSettingsItem::MPEG4 ? TRAdvancedSettingsItem::MPEG4
                                                                                 : TRAdvancedSettingsItem::GIF,
                                         quality, fps};
    m_movieJobs.start(originalPath, start, end, target.absolutePath(), target.fileName(),
                      TRMovieExportJobs::Placement::Replace, std::move(completion), std::move(progress), kind);
}

std::optional<std::uint64_t> TRFileManager::estimateGifSize(const QString& originalPath, double start, double end,
                                                            int quality, int fps)
{
    return TRMovieExporter::estimateGifSize(originalPath, start, end, fps, quality);
}

void TRFileManager::saveMovie(const QString& originalPath, double start, double end, const QString& name,
                              MovieCompletion completion, MovieProgress progress)
{
    qCInfo(lcTRFiles, "SAVE GO");
    if (!m_store.makeFolder(m_environment.moviesDir)) {
        const TRError error{errorDomain,
                            FolderFailed,
                            QStringLiteral("Could not create the folder %1").arg(m_environment.moviesDir),
                            {}};
        m_movieJobs.deliver([completion = std::move(completion), error] {
            if (completion)
                completion(std::nullopt, error);
        });
        return;
    }
    m_movieJobs.start(originalPath, start, end, m_environment.moviesDir, safeFileName(name),
                      TRMovieExportJobs::Placement::Unique, std::move(completion), std::move(progress),
                      TRMovieExportJobs::Format{});
}

void TRFileManager::saveTmpMovie(const QString& originalPath, double start, double end, const QString& name,
                                 MovieCompletion completion, MovieProgress progress)
{
    qCInfo(lcTRFiles, "SAVE GO TMP");
    saveTmpMovie(originalPath, start, end, name, TRMovieExportJobs::Format{}, std::move(completion),
                 std::move(progress));
}

void TRFileManager::saveTmpGif(const QString& originalPath, double start, double end, const QString& name, int quality,
                               int fps, MovieCompletion completion, MovieProgress progress)
{
    saveTmpMovie(originalPath, start, end, name, TRMovieExportJobs::Format{TRAdvancedSettingsItem::GIF, quality, fps},
                 std::move(completion), std::move(progress));
}

void TRFileManager::saveTmpMovie(const QString& originalPath, double start, double end, const QString& name,
                                 TRMovieExportJobs::Format kind, MovieCompletion completion, MovieProgress progress)
{
    TRError error;
    const auto folder = m_store.privateFolder(m_environment.tmpDir, &error);
    if (!folder) {
        m_store.logError(error, TR_LOG_ORIGIN);
        m_movieJobs.deliver([completion = std::move(completion), error] {
            if (completion)
                completion(std::nullopt, error);
        });
        return;
    }
    m_movieJobs.start(originalPath, start, end, *folder, safeFileName(name), TRMovieExportJobs::Placement::Unique,
                      std::move(completion), std::move(progress), kind);
}

#include "image/TRFileManager.h"

#include "foundation/StringHelpers.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRProcessWide.h"
#include "foundation/TRSafeFile.h"
#include "foundation/TRScheduler.h"
#include "image/BitmapHelpers.h"
#include "image/TRImage.h"
#include "image/TRMovieExporter.h"
#include "image/TRPngEncoder.h"
#include "settings/TRAdvancedSettingsItem.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QStringDecoder>
#include <QThreadPool>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <system_error>

Q_LOGGING_CATEGORY(lcTRFiles, "tavrilen.files")

namespace {
constexpr int fileMaxNumberedName = 255;
constexpr int fileTimeStampedTries = 16;
constexpr qsizetype fileMaxNameBytes = 200;
const QString fileFallbackName = QStringLiteral("sanitized_name");

std::optional<QByteArray> fileJpeg(const QImage& image, unsigned quality)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(int(std::min(quality, 100u)));
    if (!writer.write(image))
        return std::nullopt;
    return buffer.data();
}

std::optional<QByteArray> filePng(const QImage& image)
{
    const QByteArray png = TRPngEncoder::encode(image);
    if (png.isEmpty())
        return std::nullopt;
    return png;
}

bool fileIsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// "Movie.mp4" -> ("Movie", "mp4"), "Movie.gif" likewise; a name without a movie extension is all base.
std::pair<QString, QString> fileMovieNameParts(const QString& name)
{
    for (const QLatin1String extension : {QLatin1String(".mp4"), QLatin1String(".gif")})
        if (name.endsWith(extension, Qt::CaseInsensitive) && name.size() > 4)
            return {name.left(name.size() - 4), name.right(3)};
    return {name, QString()};
}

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
    , m_mainThreadContext(std::make_unique<QObject>())
    , m_movieJobs(std::make_shared<MovieJobs>())
{
    if (const auto* app = QCoreApplication::instance())
        m_mainThreadContext->moveToThread(app->thread());
}

TRFileManager::~TRFileManager()
{
    m_movieJobs->cancelled = true;
    std::unique_lock lock(m_movieJobs->mutex);
    m_movieJobs->idle.wait(lock, [this] { return m_movieJobs->running == 0; });
}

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

// Logs ---------------------------------------------------------------------------------------

void TRFileManager::logError(const QString& name, const TRError& error, const QString& from) const
{
    if (m_environment.log)
        m_environment.log->addError(name, error.description, std::nullopt, from);
}

void TRFileManager::logActivity(const QString& text, const QString& from) const
{
    if (m_environment.log)
        m_environment.log->addActivity(text, from);
}

// Encoding -----------------------------------------------------------------------------------

TRImageData TRFileManager::dataFromImage(const TRImage& image, int format, unsigned quality, bool shrinkRetina,
                                         TRError* error) const
{
    TRImageData result{std::nullopt, format};
    const auto fail = [&](int code, const QString& description) {
        const TRError failure{errorDomain, code, description, {}};
        logError(errorDomain, failure, TR_LOG_ORIGIN);
        if (error)
            *error = failure;
        return result;
    };
    if (format < TRAdvancedSettingsItem::JPEG || format > TRAdvancedSettingsItem::Smallest)
        return fail(UnknownFormat, QStringLiteral("The image was not encoded: %1 is no image format").arg(format));
    if (image.bitmap().isNull() || image.bitmap().width() == 0 || image.bitmap().height() == 0)
        return fail(EmptyImage, QStringLiteral("The image was not encoded: it has no pixels"));
    try {
        // What these pixels were encoded into before (for the clipboard, say) is not made again.
        TRImageEncodings& known = image.encodings();
        const auto pngKey
            = TRImageEncodings::keyFor(image.bitmap(), TRAdvancedSettingsItem::PNG, quality, shrinkRetina);
        const auto jpegKey
            = TRImageEncodings::keyFor(image.bitmap(), TRAdvancedSettingsItem::JPEG, quality, shrinkRetina);
        const bool wantsPng = format != TRAdvancedSettingsItem::JPEG;
        const bool wantsJpeg = format != TRAdvancedSettingsItem::PNG;
        std::optional<QByteArray> png = wantsPng ? known.find(pngKey) : std::nullopt;
        std::optional<QByteArray> jpeg = wantsJpeg ? known.find(jpegKey) : std::nullopt;
        const bool makesPng = wantsPng && !png;
        const bool makesJpeg = wantsJpeg && !jpeg;
        if (makesPng || makesJpeg) {
            const QImage rep = TRBitmap::repFromImageWithRetinaFix(image.bitmap(), shrinkRetina);
            if (rep.isNull())
                return fail(EncodingFailed,
                            QStringLiteral("The image was not encoded: not enough memory to prepare it"));
            // Both at once: the JPEG on a thread of its own while the PNG uses the others.
            std::future<std::optional<QByteArray>> pendingJpeg;
            if (makesPng && makesJpeg) {
                try {
                    pendingJpeg = std::async(std::launch::async, [&rep, quality] { return fileJpeg(rep, quality); });
                } catch (const std::system_error&) {
                }
            }
            if (makesPng && (png = filePng(rep)))
                known.remember(pngKey, *png);
            if (makesJpeg && (jpeg = pendingJpeg.valid() ? pendingJpeg.get() : fileJpeg(rep, quality)))
                known.remember(jpegKey, *jpeg);
        }
        // A PNG only when strictly shorter: a tie keeps the JPEG.
        if (png && (!jpeg || png->size() < jpeg->size())) {
            result.data = png;
            result.format = TRAdvancedSettingsItem::PNG;
        } else if (jpeg) {
            result.data = jpeg;
            result.format = TRAdvancedSettingsItem::JPEG;
        } else {
            return fail(EncodingFailed, QStringLiteral("The image was not encoded: the encoder failed"));
        }
    } catch (const std::bad_alloc&) {
        result.data.reset();
        return fail(EncodingFailed, QStringLiteral("The image was not encoded: not enough memory"));
    } catch (const std::exception& failure) {
        result.data.reset();
        return fail(EncodingFailed,
                    QStringLiteral("The image was not encoded: %1").arg(QString::fromLocal8Bit(failure.what())));
    }
    return result;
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
    const QFileInfo info(path);
    return makeFolder(info.suffix().isEmpty() ? path : info.absolutePath());
}

bool TRFileManager::makeFolder(const QString& folder, TRError* failure) const
{
    std::error_code code;
    const std::filesystem::path native(QFile::encodeName(folder).toStdString());
    if (std::filesystem::is_directory(native, code))
        return true;
    std::filesystem::create_directories(native, code);
    if (!code && std::filesystem::is_directory(native, code))
        return true;
    const TRError error{errorDomain,
                        FolderFailed,
                        QStringLiteral("Could not create the folder %1: %2")
                            .arg(folder, code ? QString::fromLocal8Bit(code.message().c_str())
                                              : QStringLiteral("a file is in the way")),
                        {}};
    logError(errorDomain, error, TR_LOG_ORIGIN);
    if (failure)
        *failure = error;
    return false;
}

std::optional<QString> TRFileManager::saveData(const QByteArray& data, const QString& path, TRError* error) const
{
    // The file's own folder, also for a file name without an extension.
    const QString folder = QFileInfo(path).absolutePath();
    if (!makeFolder(folder)) {
        if (error)
            *error
                = TRError{errorDomain, FolderFailed, QStringLiteral("Could not create the folder %1").arg(folder), {}};
        return std::nullopt;
    }
    TRError failure;
    if (!TRSafeFile::writeReplacing(path, data, &failure)) {
        failure = TRError{errorDomain, WriteFailed, failure.description, failure.userInfo};
        logError(errorDomain, failure, TR_LOG_ORIGIN);
        if (error)
            *error = failure;
        return std::nullopt;
    }
    return path;
}

std::optional<QByteArray> TRFileManager::readDataAtPath(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

std::optional<QString> TRFileManager::saveText(const QString& text, const QString& path, TRError* error) const
{
    return saveData(text.toUtf8(), path, error);
}

std::optional<QString> TRFileManager::readTextAtPath(const QString& path) const
{
    const auto data = readDataAtPath(path);
    if (!data)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(*data);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool TRFileManager::cleanDirectory(const QString& path) const
{
    logActivity(QStringLiteral("Attempt to clean directory %1").arg(path), TR_LOG_ORIGIN);
    const std::filesystem::path folder(QFile::encodeName(path).toStdString());
    std::error_code code;
    if (!std::filesystem::exists(std::filesystem::symlink_status(folder, code))) {
        logActivity(QStringLiteral("Directory %1 doesn't exist").arg(path), TR_LOG_ORIGIN);
        return true;
    }
    std::vector<std::filesystem::path> entries;
    for (std::filesystem::directory_iterator it(folder, code), end; !code && it != end; it.increment(code))
        entries.push_back(it->path());
    if (code) {
        logError(
            errorDomain,
            TRError{errorDomain,
                    FolderFailed,
                    QStringLiteral("Could not list %1: %2").arg(path, QString::fromLocal8Bit(code.message().c_str())),
                    {}},
            TR_LOG_ORIGIN);
        return false;
    }
    qsizetype removed = 0;
    for (const auto& entry : entries) {
        std::error_code failure;
        // A link is removed, never followed.
        std::filesystem::remove_all(entry, failure);
        if (failure) {
            logError(
                errorDomain,
                TRError{errorDomain,
                        WriteFailed,
                        QStringLiteral("Could not remove %1: %2")
                            .arg(QFile::decodeName(entry.c_str()), QString::fromLocal8Bit(failure.message().c_str())),
                        {}},
                TR_LOG_ORIGIN);
            continue;
        }
        ++removed;
    }
    const auto total = qsizetype(entries.size());
    if (removed == total)
        logActivity(QStringLiteral("Cleaned all %1 files").arg(removed), TR_LOG_ORIGIN);
    else
        logActivity(QStringLiteral("Cleaned %1/%2 files. See error log for details").arg(removed).arg(total),
                    TR_LOG_ORIGIN);
    return removed == total;
}

// Image files ----------------------------------------------------------------------------------

QString TRFileManager::safeFileName(const QString& name)
{
    const QString sanitized = TRString::filenameSanitize(name);
    QString kept;
    kept.reserve(sanitized.size());
    for (const QChar c : sanitized)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            kept.append(c);
    // No hidden file, no "." or "..".
    qsizetype first = 0;
    while (first < kept.size() && (kept.at(first) == QLatin1Char('.') || fileIsBlank(kept.at(first))))
        ++first;
    kept.remove(0, first);
    // File names are limited in bytes; leave room for a number or a time stamp and an extension.
    while (kept.toUtf8().size() > fileMaxNameBytes)
        kept.chop(kept.size() >= 2 && kept.back().isLowSurrogate() ? 2 : 1);
    while (!kept.isEmpty() && fileIsBlank(kept.back()))
        kept.chop(1);
    return kept.isEmpty() ? fileFallbackName : kept;
}

std::function<std::optional<QString>(int)> TRFileManager::uniqueNames(const QString& base,
                                                                      const QString& extension) const
{
    const QString dotted = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
    const QDateTime now = m_environment.clock ? m_environment.clock->now() : QDateTime::currentDateTime();
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    return [base, dotted, stamp](int attempt) -> std::optional<QString> {
        if (attempt == 0)
            return base + dotted;
        if (attempt <= fileMaxNumberedName)
            return QStringLiteral("%1(%2)%3").arg(base).arg(attempt).arg(dotted);
        // Every numbered name is taken: a time stamp, then a stamp with a random tail.
        if (attempt == fileMaxNumberedName + 1)
            return QStringLiteral("%1 %2%3").arg(base, stamp, dotted);
        if (attempt <= fileMaxNumberedName + 1 + fileTimeStampedTries)
            return QStringLiteral("%1 %2-%3%4").arg(base, stamp, TRString::randomStringOfLength(5), dotted);
        return std::nullopt;
    };
}

std::optional<QString> TRFileManager::privateFolder(const QString& parent, TRError* error) const
{
    if (!TRFolders::ensureDir(parent, 0700)) {
        if (error)
            *error
                = TRError{errorDomain, FolderFailed, QStringLiteral("Could not create the folder %1").arg(parent), {}};
        return std::nullopt;
    }
    return TRSafeFile::makeUniqueFolder(parent, error);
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
        path = writeImageData(encoded, folder, privateParent, name, numbered, &failure);
        if (!path) {
            failure = TRError{
                errorDomain, WriteFailed, QStringLiteral("The image was not saved: %1").arg(failure.description), {}};
            logError(errorDomain, failure, TR_LOG_ORIGIN);
        }
    }
    if (!path && error)
        *error = failure;
    return path;
}

std::optional<QString> TRFileManager::writeImageData(const TRImageData& encoded, const QString& folder,
                                                     const QString& privateParent, const QString& name, bool numbered,
                                                     TRError* failure) const
{
    const QString base = safeFileName(name);
    const QString extension = imageExtension(encoded.format);
    const auto only = [single = base + QLatin1Char('.') + extension](int attempt) -> std::optional<QString> {
        return attempt == 0 ? std::optional<QString>(single) : std::nullopt;
    };
    std::optional<QString> target;
    if (folder.isEmpty()) // a private folder of its own
        target = privateFolder(privateParent, failure);
    else if (makeFolder(folder, failure))
        target = folder;
    std::optional<QString> path;
    if (target)
        path = TRSafeFile::writeNew(*target, numbered ? uniqueNames(base, extension) : only, *encoded.data, failure);
    if (!path && target && folder.isEmpty())
        ::rmdir(QFile::encodeName(*target).constData()); // the private folder made for it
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
    int removed = 0;
    const QDir notes(unfinishedDir);
    for (const QString& name : notes.entryList(QDir::Files | QDir::Hidden)) {
        QFile note(notes.filePath(name));
        const QByteArray temporary = note.open(QIODevice::ReadOnly) ? note.read(64 * 1024) : QByteArray();
        note.close();
        // Only the writer's own temporaries of that folder go: the note may be old or damaged.
        if (!temporary.isEmpty())
            removed += TRSafeFile::removeStaleTemporaries(QFileInfo(QFile::decodeName(temporary)).absolutePath());
        note.remove();
    }
    return removed;
}

int TRFileManager::removeOldHandedOutFiles() const
{
    const QString path = handedOutDir();
    if (path == m_environment.tmpDir)
        return 0; // emptied at start anyway
    const std::filesystem::path folder(QFile::encodeName(path).toStdString());
    const QDateTime now = m_environment.clock ? m_environment.clock->now() : QDateTime::currentDateTime();
    const QDateTime oldest = now.addDays(-handedOutKeepDays);
    // An entry is as new as the newest of itself and what it holds (an editor that saved the
    // file made it new again). A link is judged by itself and never followed.
    const auto lastChange = [](const std::filesystem::path& entry) {
        QDateTime newest = QFileInfo(QFile::decodeName(entry.c_str())).lastModified();
        std::error_code code;
        if (std::filesystem::is_directory(std::filesystem::symlink_status(entry, code)))
            for (std::filesystem::recursive_directory_iterator it(entry, code), end; !code && it != end;
                 it.increment(code))
                newest = std::max(newest, QFileInfo(QFile::decodeName(it->path().c_str())).lastModified());
        return newest;
    };
    std::error_code code;
    std::vector<std::filesystem::path> old;
    for (std::filesystem::directory_iterator it(folder, code), end; !code && it != end; it.increment(code))
        if (lastChange(it->path()) < oldest)
            old.push_back(it->path());
    int removed = 0;
    for (const auto& entry : old) {
        std::error_code failure;
        std::filesystem::remove_all(entry, failure);
        if (failure) {
            logError(
                errorDomain,
                TRError{errorDomain,
                        WriteFailed,
                        QStringLiteral("Could not remove %1: %2")
                            .arg(QFile::decodeName(entry.c_str()), QString::fromLocal8Bit(failure.message().c_str())),
                        {}},
                TR_LOG_ORIGIN);
            continue;
        }
        ++removed;
    }
    if (removed > 0)
        logActivity(
            QStringLiteral("Removed %1 handed-out files older than %2 days").arg(removed).arg(handedOutKeepDays),
            TR_LOG_ORIGIN);
    return removed;
}

QString TRFileManager::getPathForPrevImageWithName(const QString& name, int format) const
{
    return m_environment.defaultSaveDir + QLatin1Char('/') + safeFileName(name) + QLatin1Char('.')
           + imageExtension(format);
}

// Movies ---------------------------------------------------------------------------------------

void TRFileManager::deliver(std::function<void()> call) const
{
    QMetaObject::invokeMethod(m_mainThreadContext.get(), std::move(call), Qt::QueuedConnection);
}

void TRFileManager::saveMovie(const QString& originalPath, double start, double end, const QString& atPath, int format,
                              int quality, int fps, MovieCompletion completion, MovieProgress progress)
{
    const QFileInfo target(atPath);
    const MovieFormat kind{format == TRAdvancedSettingsItem::MPEG4 ? TRAdvancedSettingsItem::MPEG4
                                                                   : TRAdvancedSettingsItem::GIF,
                           quality, fps};
    startMovieExport(originalPath, start, end, target.absolutePath(), target.fileName(), MoviePlacement::Replace,
                     std::move(completion), std::move(progress), kind);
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
    if (!makeFolder(m_environment.moviesDir)) {
        const TRError error{errorDomain,
                            FolderFailed,
                            QStringLiteral("Could not create the folder %1").arg(m_environment.moviesDir),
                            {}};
        deliver([completion = std::move(completion), error] {
            if (completion)
                completion(std::nullopt, error);
        });
        return;
    }
    startMovieExport(originalPath, start, end, m_environment.moviesDir, safeFileName(name), MoviePlacement::Unique,
                     std::move(completion), std::move(progress), MovieFormat{});
}

void TRFileManager::saveTmpMovie(const QString& originalPath, double start, double end, const QString& name,
                                 MovieCompletion completion, MovieProgress progress)
{
    qCInfo(lcTRFiles, "SAVE GO TMP");
    saveTmpMovie(originalPath, start, end, name, MovieFormat{}, std::move(completion), std::move(progress));
}

void TRFileManager::saveTmpGif(const QString& originalPath, double start, double end, const QString& name, int quality,
                               int fps, MovieCompletion completion, MovieProgress progress)
{
    saveTmpMovie(originalPath, start, end, name, MovieFormat{TRAdvancedSettingsItem::GIF, quality, fps},
                 std::move(completion), std::move(progress));
}

void TRFileManager::saveTmpMovie(const QString& originalPath, double start, double end, const QString& name,
                                 MovieFormat kind, MovieCompletion completion, MovieProgress progress)
{
    TRError error;
    const auto folder = privateFolder(m_environment.tmpDir, &error);
    if (!folder) {
        logError(errorDomain, error, TR_LOG_ORIGIN);
        deliver([completion = std::move(completion), error] {
            if (completion)
                completion(std::nullopt, error);
        });
        return;
    }
    startMovieExport(originalPath, start, end, *folder, safeFileName(name), MoviePlacement::Unique,
                     std::move(completion), std::move(progress), kind);
}

void TRFileManager::startMovieExport(const QString& source, double start, double end, const QString& folder,
                                     const QString& fileName, MoviePlacement placement, MovieCompletion completion,
                                     MovieProgress progress, MovieFormat kind)
{
    const auto jobs = m_movieJobs;
    {
        std::lock_guard lock(jobs->mutex);
        ++jobs->running;
    }
    const auto [base, extension] = fileMovieNameParts(fileName);
    auto names = uniqueNames(base, extension);
    QThreadPool::globalInstance()->start([this, jobs, source, start, end, folder, fileName, placement, names, kind,
                                          completion = std::move(completion), progress = std::move(progress)] {
        TRError error;
        std::optional<QString> path;
        const auto temporary = TRSafeFile::makeTemporaryFile(folder, &error);
        // Noted while it is written: killed now, the program would leave it where the user saves.
        std::optional<QString> note;
        if (temporary && !m_environment.unfinishedDir.isEmpty()
            && TRFolders::ensureDir(m_environment.unfinishedDir, 0700))
            note = TRSafeFile::writeNew(
                m_environment.unfinishedDir,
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
                error = TRError{errorDomain, WriteFailed, QStringLiteral("The movie could not be flushed to disk"), {}};
            }
            if (written && placement == MoviePlacement::Replace) {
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
                qCInfo(lcTRFiles, "Export canceled");
                failure = TRError{errorDomain, MovieCanceled, error.description, {}};
            } else {
                qCWarning(lcTRFiles, "Export failed: %s", qPrintable(error.description));
                failure = TRError{errorDomain,
                                  MovieFailed,
                                  QStringLiteral("The movie was not exported: %1").arg(error.description),
                                  {}};
                logError(errorDomain, *failure, TR_LOG_ORIGIN);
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

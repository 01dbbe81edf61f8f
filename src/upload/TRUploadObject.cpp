#include "upload/TRUploadObject.h"

#include "foundation/StringHelpers.h"
#include "foundation/TRLogManager.h"
#include "image/TRFileManager.h"
#include "image/TRImage.h"
#include "image/TRImageEditorLink.h"
#include "image/TRMovieExporter.h"
#include "settings/TRSettingsManager.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {
constexpr int trUploadPreviewSide = 200;
constexpr int trUploadImageTitleRandom = 10;
constexpr int trUploadFileTitleRandom = 12;

QString trUploadMimeForFormat(int format)
{
    return format == 0 ? QStringLiteral("image/jpeg") : QStringLiteral("image/png");
}

QString trUploadExtensionForFormat(int format)
{
    return format == 0 ? QStringLiteral("jpg") : QStringLiteral("png");
}

void trUploadLogError(const TRUploadObject::Environment& environment, const QString& name, const QString& reason,
                      const QString& from)
{
    if (environment.log)
        environment.log->addError(name, reason, std::nullopt, from);
}
} // namespace

TRUploadObject::Environment TRUploadObject::Environment::shared()
{
    Environment environment;
    environment.files = &TRFileManager::instance();
    environment.log = &TRLogManager::instance();
    environment.imageFileFormat = [] { return int(TRSettingsManager::instance().advanced()->imageFileFormat()); };
    environment.jpegQuality = [] { return unsigned(TRSettingsManager::instance().advanced()->jpegQuality()); };
    environment.shrinkRetina = [] { return TRSettingsManager::instance().advanced()->shrinkRetina(); };
    environment.visibleEditorFormat = [] { return std::optional<int>(); };
    environment.moviePicture = &TRUploadObject::movieFirstPicture;
    return environment;
}

std::function<std::optional<int>()> TRUploadObject::Environment::visibleFormatOf(const TRImageEditorLink* editor)
{
    return [editor] { return editor ? editor->visibleImageFileFormat() : std::nullopt; };
}

QImage TRUploadObject::movieFirstPicture(const QString& path, QString* why)
{
    const QImage picture = TRMovieExporter::firstPicture(path);
    if (picture.isNull() && why)
        *why = QStringLiteral("no picture could be read from %1").arg(path);
    return picture;
}

// Makers ---------------------------------------------------------------------------------------

std::shared_ptr<TRUploadObject> TRUploadObject::initWithImage(const std::shared_ptr<TRImage>& image,
                                                              const Environment& environment)
{
    return initWithImage(image, environment.imageFileFormat ? environment.imageFileFormat() : 1, environment);
}

std::shared_ptr<TRUploadObject> TRUploadObject::initWithImage(const std::shared_ptr<TRImage>& image, int fileFormat,
                                                              const Environment& environment)
{
    if (!image)
        return nullptr;
    // An unedited image opened from a file goes as the file's own bytes. Only a full path
    // counts: a capture's source is the name of the application it came from.
    const QString source = image->source().value_or(QString());
    const QFileInfo sourceFile(source);
    if (!source.contains(QLatin1String(".heic")) && sourceFile.isAbsolute() && sourceFile.isFile()
        && !image->imageEdited()) {
        const QString forced = trUploadMimeForFormat(fileFormat == 0 ? 0 : 1);
        if (auto object = fileItem(source, forced)) {
            object->applyEditorFormat(environment);
            if (!object->readContents())
                return nullptr;
            object->m_image = image;
            object->m_source = source;
            object->m_originalId = image->originalId().value_or(QString());
            object->m_savedCopy = image->imageEdited() ? QString() : image->savedCopy().value_or(QString());
            object->makePreview(image, fileFormat == 0 ? 0 : 1, environment);
            return object;
        }
    }

    auto object = std::shared_ptr<TRUploadObject>(new TRUploadObject);
    std::shared_ptr<TRImage> preview = previewForImage(image);
    if (!preview) {
        trUploadLogError(environment, QStringLiteral("Failed to create preview image"), QString(), TR_LOG_ORIGIN);
        const QSize pixels = image->largestPixelSize();
        const int longer = std::max(pixels.width(), pixels.height());
        if (longer > 0)
            preview = image->scale(double(trUploadPreviewSide) / longer, true);
    }
    object->m_width = image->size().width();
    object->m_height = image->size().height();

    const unsigned quality = environment.jpegQuality ? environment.jpegQuality() : 90;
    const bool shrink = environment.shrinkRetina && environment.shrinkRetina();
    TRError error;
    const TRImageData encoded = environment.files->dataFromImage(*image, fileFormat, quality, shrink, &error);
    if (!encoded.data) {
        trUploadLogError(environment, QStringLiteral("Image not encoded for upload"), error.description, TR_LOG_ORIGIN);
        return nullptr;
    }
    object->m_image = image;
    object->m_data = *encoded.data;
    object->m_size = std::uint64_t(encoded.data->size());
    object->m_title = image->title().value_or(QString());
    if (object->m_title.isEmpty())
        object->m_title = QStringLiteral("Image_") + TRString::randomStringOfLength(trUploadImageTitleRandom);
    object->m_originalId = image->originalId().value_or(QString());
    object->m_savedCopy = image->imageEdited() ? QString() : image->savedCopy().value_or(QString());
    object->m_source = source;
    object->m_extension = trUploadExtensionForFormat(encoded.format);
    object->m_mime = trUploadMimeForFormat(encoded.format);
    if (preview) {
        int previewFormat = fileFormat;
        auto bytes = dataFromPreviewImage(*preview, previewFormat, environment);
        if (bytes && !bytes->isEmpty())
            object->setPreview(*bytes, trUploadMimeForFormat(previewFormat));
        else
            trUploadLogError(environment, QStringLiteral("Failed to add preview image"), QString(), TR_LOG_ORIGIN);
    }
    return object;
}

std::shared_ptr<TRUploadObject> TRUploadObject::initWithFilepath(const QString& path, const Environment& environment)
{
    auto object = fileItem(path, std::nullopt);
    if (!object)
        return nullptr;
    object->applyEditorFormat(environment);
    // The uploads read the file as they send it: only a picture small enough for a preview is
    // read here, and its bytes are let go once the preview is made.
    if (!object->isReadable())
        return nullptr;
    object->m_partNamedAsData = true;
    if (const std::optional<QByteArray> contents = object->previewSource()) {
        if (auto image = TRImage::initWithData(*contents)) {
            const int format = environment.imageFileFormat ? environment.imageFileFormat() : 1;
            object->makePreview(image, format, environment);
            if (object->m_previewData) {
                const QSize pixels = image->largestPixelSize();
                object->m_width = pixels.width();
                object->m_height = pixels.height();
            }
        }
    }
    object->makeMoviePreview(environment);
    return object;
}

std::shared_ptr<TRUploadObject> TRUploadObject::initWithFilepath(const QString& path, const QString& titleForCapture,
                                                                 const Environment& environment)
{
    auto object = fileItem(path, std::nullopt);
    if (!object)
        return nullptr;
    const QFileInfo title(titleForCapture);
    object->m_title = title.completeBaseName();
    object->m_extension = title.suffix();
    if (!object->isReadable())
        return nullptr;
    object->m_partNamedAsData = true;
    object->makeMoviePreview(environment);
    if (object->m_previewData)
        return object;
    if (const std::optional<QByteArray> contents = object->previewSource()) {
        if (auto image = TRImage::initWithData(*contents)) {
            object->m_width = image->size().width();
            object->m_height = image->size().height();
            const int format = environment.imageFileFormat ? environment.imageFileFormat() : 1;
            object->makePreview(image, format, environment);
        }
    }
    return object;
}

std::shared_ptr<TRUploadObject> TRUploadObject::initWithFilepath(const QString& path, const QString& mime,
                                                                 std::uint64_t size, const Environment& environment)
{
    auto object = fileItem(path, mime);
    if (!object)
        return nullptr;
    object->m_size = size;
    object->applyEditorFormat(environment);
    return object;
}

std::shared_ptr<TRUploadObject> TRUploadObject::initWithFilepath(const QString& path, const QString& mime,
                                                                 std::uint64_t size, const QString& titleForCapture,
                                                                 const Environment& environment)
{
    auto object = initWithFilepath(path, mime, size, environment);
    if (object) {
        const QFileInfo title(titleForCapture);
        object->m_title = title.completeBaseName();
        object->m_extension = title.suffix();
    }
    return object;
}

std::shared_ptr<TRUploadObject> TRUploadObject::copy(const Environment& environment) const
{
    return initWithImage(getImage(), 1, environment);
}

std::shared_ptr<TRUploadObject> TRUploadObject::fileItem(const QString& path, const std::optional<QString>& forcedMime)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return nullptr;
    auto object = std::shared_ptr<TRUploadObject>(new TRUploadObject);
    object->m_filepath = path;
    object->m_mime = forcedMime ? *forcedMime
                                : TRFileManager::mimeForPath(path).value_or(QStringLiteral("application/octet-stream"));
    object->m_size = std::uint64_t(info.size());
    object->m_title = info.completeBaseName();
    object->m_extension = info.suffix();
    if (object->m_title.isEmpty())
        object->m_title = QStringLiteral("File_") + TRString::randomStringOfLength(trUploadFileTitleRandom);
    return object;
}

void TRUploadObject::applyEditorFormat(const Environment& environment)
{
    if (!m_mime.contains(QLatin1String("png")) && !m_mime.contains(QLatin1String("jpeg"))
        && !m_mime.contains(QLatin1String("jpg")))
        return;
    const std::optional<int> format
        = environment.visibleEditorFormat ? environment.visibleEditorFormat() : std::nullopt;
    if (format == 1) {
        m_mime = QStringLiteral("image/png");
        m_extension = QStringLiteral("png");
        m_title.replace(QLatin1String(".jpg"), QLatin1String(".png"))
            .replace(QLatin1String(".jpeg"), QLatin1String(".png"));
    } else if (format == 0) {
        m_mime = QStringLiteral("image/jpeg");
        m_extension = QStringLiteral("jpeg");
        m_title.replace(QLatin1String(".png"), QLatin1String(".jpeg"));
    }
}

bool TRUploadObject::isReadable() const
{
    QFile file(m_filepath);
    return file.open(QIODevice::ReadOnly);
}

std::optional<QByteArray> TRUploadObject::previewSource() const
{
    if (m_size > std::uint64_t(maxCaptionedPreviewSource))
        return std::nullopt;
    QFile file(m_filepath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray contents = file.read(maxCaptionedPreviewSource + 1);
    if (file.error() != QFileDevice::NoError || contents.size() > maxCaptionedPreviewSource)
        return std::nullopt;
    return contents;
}

bool TRUploadObject::readContents()
{
    QFile file(m_filepath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray contents = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    m_size = std::uint64_t(contents.size());
    m_data = std::move(contents);
    return true;
}

void TRUploadObject::makePreview(const std::shared_ptr<TRImage>& image, int format, const Environment& environment)
{
    const auto preview = previewForImage(image);
    if (!preview)
        return;
    int used = format;
    auto bytes = dataFromPreviewImage(*preview, used, environment);
    if (bytes && !bytes->isEmpty())
        setPreview(*bytes, trUploadMimeForFormat(used));
}

void TRUploadObject::makeMoviePreview(const Environment& environment)
{
    // The movie extensions of the video format MPEG-4.
    static const QStringList movieExtensions{QStringLiteral("mp4"), QStringLiteral("mpeg"), QStringLiteral("MP4"),
                                             QStringLiteral("MPEG")};
    if (!movieExtensions.contains(m_extension) || !environment.moviePicture)
        return;
    QString why;
    const QImage frame = environment.moviePicture(m_filepath, &why);
    if (frame.isNull()) {
        trUploadLogError(environment, QStringLiteral("Movie preview not made"), why, TR_LOG_ORIGIN);
        return;
    }
    // The shorter side becomes 200.
    const double factor = std::max(double(trUploadPreviewSide) / frame.height(), double(trUploadPreviewSide) / frame.width());
    auto picture = std::make_shared<TRImage>(frame);
    const auto preview = picture->scale(factor, true);
    if (!preview)
        return;
    int format = environment.imageFileFormat ? environment.imageFileFormat() : 1;
    const auto bytes = dataFromPreviewImage(*preview, format, environment);
    if (!bytes || bytes->isEmpty())
        return;
    setPreview(*bytes, trUploadMimeForFormat(format));
    m_width = frame.width();
    m_height = frame.height();
}

// Previews --------------------------------------------------------------------------------------

std::shared_ptr<TRImage> TRUploadObject::previewForImage(const std::shared_ptr<TRImage>& image)
{
    if (!image)
        return nullptr;
    const QSize pixels = image->largestPixelSize();
    if (pixels.width() < trUploadPreviewSide || pixels.height() < trUploadPreviewSide)
        return image;
    return image->scale(double(trUploadPreviewSide) / std::max(pixels.width(), pixels.height()), true);
}

std::optional<QByteArray> TRUploadObject::dataFromPreviewImage(const TRImage& image, int& format,
                                                               const Environment& environment)
{
    const bool shrink = environment.shrinkRetina && environment.shrinkRetina();
    const TRImageData encoded = environment.files->dataFromImage(image, format, 100, shrink);
    if (!encoded.data || encoded.data->size() > maxPreviewSize)
        return std::nullopt;
    format = encoded.format;
    return encoded.data;
}

// Fields ----------------------------------------------------------------------------------------

QString TRUploadObject::title() const
{
    return TRString::escapeString(m_title) + QLatin1Char('.') + m_extension;
}

bool TRUploadObject::isImage() const
{
    const qsizetype slash = m_mime.indexOf(QLatin1Char('/'));
    return slash >= 0 && m_mime.left(slash) == QLatin1String("image");
}

void TRUploadObject::setPreview(const QByteArray& data, const QString& mime)
{
    m_previewData = data;
    m_previewMime = mime;
}

void TRUploadObject::dealocResourses()
{
    if (m_service == 0 || m_service == 5 || m_service == 7 || m_service == 8 || m_service > 10)
        m_image.reset();
    m_previewData.reset();
    m_previewMime.clear();
    if (m_service == 4 || m_service == 10 || m_service == 23)
        m_data.reset();
}

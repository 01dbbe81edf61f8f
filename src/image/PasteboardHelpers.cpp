#include "image/PasteboardHelpers.h"

#include "foundation/ColorHelpers.h"
#include "foundation/TRNativePath.h"
#include "image/TRFileManager.h"
#include "image/TRImage.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRSettingsManager.h"

#include <QClipboard>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>

namespace TRPasteboard {

namespace {
// A JPEG without a quality of its own, as the platform's default encoder writes it.
constexpr unsigned pasteboardDefaultJpegQuality = 75;

struct PasteboardSettings {
    std::uint8_t flags = 0;
    std::uint8_t form = 0;
};

PasteboardSettings pasteboardSettings(const TRAdvancedSettingsItem& advanced, bool general)
{
    return general ? PasteboardSettings{advanced.getClipboardCopyFlags(), advanced.copyImageFormat()}
                   : PasteboardSettings{advanced.getDragAndDropCopyFlags(), advanced.dragAndDropImageFormat()};
}

void pasteboardSetFile(QMimeData& data, const QString& path)
{
    // The link and the file name of a file are both its file URL here.
    data.setUrls({QUrl::fromLocalFile(path)});
}

// Declares the types the flags ask for and writes them, as a new content of the pasteboard.
void pasteboardWriteImage(QMimeData& data, bool general, const TRImage& image, int format,
                          const Environment& environment)
{
    data.clear();
    if (!environment.advanced || !environment.files)
        return;
    const TRAdvancedSettingsItem& advanced = *environment.advanced;
    const PasteboardSettings settings = pasteboardSettings(advanced, general);
    const bool wantsImage = settings.flags & TRAdvancedSettingsItem::CopyImage;
    const bool wantsLink = settings.flags & TRAdvancedSettingsItem::CopyLink;
    const bool wantsFile = settings.flags & TRAdvancedSettingsItem::CopyFile;

    bool written = false;
    bool fileListed = wantsLink || wantsFile;
    if (wantsImage) {
        if (settings.form == TRAdvancedSettingsItem::PNGFile || settings.form == TRAdvancedSettingsItem::JPEGFile) {
            fileListed = true;
        } else {
            // The image data itself; its form comes from the drag settings for an image dragged
            // out of the editor, whichever pasteboard this is.
            const std::uint8_t form
                = image.fromDragMe() ? advanced.dragAndDropImageFormat() : advanced.copyImageFormat();
            if (form == TRAdvancedSettingsItem::ImageData) {
                // Through the file manager, so that the file saved of the same capture reuses
                // these bytes; the pasteboard keeps only them, never the pixels.
                const TRImageData png = environment.files->dataFromImage(
                    image, TRAdvancedSettingsItem::PNG, unsigned(advanced.jpegQuality()), advanced.shrinkRetina());
                if (png.data && !png.data->isEmpty())
                    data.setData(imageType, *png.data);
            } else if (form == TRAdvancedSettingsItem::PNGFile || form == TRAdvancedSettingsItem::JPEGFile) {
                const int fileFormat = form == TRAdvancedSettingsItem::JPEGFile ? TRAdvancedSettingsItem::JPEG
                                                                                : TRAdvancedSettingsItem::PNG;
                if (const auto path
                    = environment.files->saveSystemTmpImage(image, image.title().value_or(QString()), fileFormat))
                    pasteboardSetFile(data, *path);
                written = true;
            }
        }
    }
    // A file for the link, the file name, or an image form that is a file: in the given format.
    if (!written && fileListed) {
        if (const auto path = environment.files->saveSystemTmpImage(image, image.title().value_or(QString()), format))
            pasteboardSetFile(data, *path);
    }
}

void pasteboardSetText(QMimeData& data, const QString& text)
{
    data.clear();
    data.setData(stringType, text.toUtf8());
}

void pasteboardWriteForcedImage(QMimeData& data, const TRImage& image, const Environment& environment)
{
    if (!environment.advanced || !environment.files)
        return;
    const bool jpeg = environment.advanced->imageFileFormat() == TRAdvancedSettingsItem::JPEG;
    const TRImageData encoded
        = environment.files->dataFromImage(image, jpeg ? TRAdvancedSettingsItem::JPEG : TRAdvancedSettingsItem::PNG,
                                           pasteboardDefaultJpegQuality, environment.advanced->shrinkRetina());
    data.clear();
    if (encoded.data)
        data.setData(jpeg ? jpegType : imageType, *encoded.data);
}

void pasteboardSetColor(QMimeData& data, const QColor& color)
{
    data.clear();
    data.setData(stringType, TRColor::RGBString(color).toUtf8());
    data.setColorData(color);
}

bool pasteboardImageFlag(const Environment& environment, bool general)
{
    if (!environment.advanced)
        return false;
    return pasteboardSettings(*environment.advanced, general).flags & TRAdvancedSettingsItem::CopyImage;
}

int pasteboardDefaultFormat(const Environment& environment)
{
    return environment.advanced ? environment.advanced->imageFileFormat() : int(TRAdvancedSettingsItem::PNG);
}

// The image types among the pasteboard's formats that Qt can decode, PNG first.
QStringList pasteboardImageTypes(const QMimeData& data)
{
    static const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
    QStringList types;
    for (const QString& format : data.formats())
        if (format.startsWith(QLatin1String("image/")) && readable.contains(format.toLatin1()))
            types.insert(format == imageType ? 0 : types.size(), format);
    return types;
}

void pasteboardPut(QClipboard& clipboard, std::unique_ptr<QMimeData> data)
{
    clipboard.setMimeData(data.release(), QClipboard::Clipboard);
}
} // namespace

Environment shared()
{
    return Environment{&TRFileManager::instance(), TRSettingsManager::instance().advanced()};
}

void insertImage(QClipboard& clipboard, const TRImage& image, const Environment& environment)
{
    insertImage(clipboard, image, pasteboardDefaultFormat(environment), environment);
}

void insertImage(QClipboard& clipboard, const TRImage& image, int format, const Environment& environment)
{
    auto data = std::make_unique<QMimeData>();
    pasteboardWriteImage(*data, true, image, format, environment);
    pasteboardPut(clipboard, std::move(data));
}

void insertImage(QMimeData& drag, const TRImage& image, const Environment& environment)
{
    insertImage(drag, image, pasteboardDefaultFormat(environment), environment);
}

void insertImage(QMimeData& drag, const TRImage& image, int format, const Environment& environment)
{
    pasteboardWriteImage(drag, false, image, format, environment);
}

void insertURLString(QClipboard& clipboard, const QString& text, const Environment& environment)
{
    if (pasteboardImageFlag(environment, true))
        forceInsertURLString(clipboard, text);
}

void insertURLString(QMimeData& drag, const QString& text, const Environment& environment)
{
    if (pasteboardImageFlag(environment, false))
        forceInsertURLString(drag, text);
}

void forceInsertURLString(QClipboard& clipboard, const QString& text)
{
    auto data = std::make_unique<QMimeData>();
    pasteboardSetText(*data, text);
    pasteboardPut(clipboard, std::move(data));
}

void forceInsertURLString(QMimeData& drag, const QString& text)
{
    pasteboardSetText(drag, text);
}

void forceInsertImage(QClipboard& clipboard, const TRImage& image, int format, const Environment& environment)
{
    Q_UNUSED(format);
    auto data = std::make_unique<QMimeData>();
    pasteboardWriteForcedImage(*data, image, environment);
    pasteboardPut(clipboard, std::move(data));
}

void forceInsertImage(QMimeData& drag, const TRImage& image, int format, const Environment& environment)
{
    Q_UNUSED(format);
    pasteboardWriteForcedImage(drag, image, environment);
}

void insertColor(QClipboard& clipboard, const QColor& color)
{
    auto data = std::make_unique<QMimeData>();
    pasteboardSetColor(*data, color);
    pasteboardPut(clipboard, std::move(data));
}

void insertColor(QMimeData& drag, const QColor& color)
{
    pasteboardSetColor(drag, color);
}

bool hasImage(const QMimeData* data)
{
    return data && (data->hasImage() || !pasteboardImageTypes(*data).isEmpty());
}

QImage readImage(const QMimeData* data)
{
    if (!data)
        return {};
    for (const QString& type : pasteboardImageTypes(*data)) {
        const QImage image = QImage::fromData(data->data(type));
        if (!image.isNull())
            return image;
    }
    if (data->hasImage())
        return qvariant_cast<QImage>(data->imageData());
    return {};
}

QStringList readFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << TRNativePath::localFile(url);
    return files;
}

} // namespace TRPasteboard

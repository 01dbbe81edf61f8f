#include "editor/TRImageEditorImageBridge.h"

#include "image/TRImage.h"
#include "velmora/Velmora.h"

#include <utility>

std::optional<TREngineImage> TRImageEditorImageBridge::velmoraImageFromImage(const TRImage& image,
                                                                             double* pixelsPerUnit)
{
    if (pixelsPerUnit)
        *pixelsPerUnit = pixelsPerPoint(image);
    return TREngineImage::fromImage(image.bitmap());
}

double TRImageEditorImageBridge::pixelsPerPoint(const TRImage& image)
{
    const QImage bitmap = image.bitmap();
    if (bitmap.isNull() || image.size().width() <= 0)
        return 1.0;
    return bitmap.width() / image.size().width();
}

QImage TRImageEditorImageBridge::bitmapFromWriter(const velmora::MemoryImageWriter& writer)
{
    if (!writer.IsReady() || writer.GetWidth() == 0 || writer.GetHeight() == 0)
        return QImage();
    return QImage(writer.GetData(), static_cast<int>(writer.GetWidth()), static_cast<int>(writer.GetHeight()),
                  static_cast<qsizetype>(writer.GetStride()), QImage::Format_RGBA8888)
        .copy();
}

std::shared_ptr<TRImage> TRImageEditorImageBridge::imageFromBitmap(QImage bitmap, double pixelsPerUnit,
                                                                   const QString& title,
                                                                   const std::optional<QString>& source,
                                                                   const std::optional<QString>& originalId,
                                                                   const QColorSpace& colorSpace)
{
    if (bitmap.isNull())
        return nullptr;
    if (colorSpace.isValid())
        bitmap.setColorSpace(colorSpace);
    const double ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1.0;
    const QSizeF points(bitmap.width() / ppu, bitmap.height() / ppu);
    auto result = std::make_shared<TRImage>(bitmap, points);
    result->setTitle(title);
    result->setSource(source);
    result->setOriginalId(originalId);
    return result;
}

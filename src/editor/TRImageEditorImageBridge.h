#pragma once

#include "editor/TREngineImage.h"

#include <QColorSpace>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

class TRImage;
namespace velmora {
class MemoryImageWriter;
}

// Images between the program and the engine: in, the first bitmap of an image as 8-bit RGBA
// with its pixels per point beside it; out, the engine's written result as an image of the
// document's point size, tagged with the colour space of the image that was opened.
class TRImageEditorImageBridge {
public:
    // None for an image without pixels or too large for the engine.
    static std::optional<TREngineImage> velmoraImageFromImage(const TRImage& image, double* pixelsPerUnit = nullptr);
    // The image's pixel width over its point width; 1 when it has no point size.
    static double pixelsPerPoint(const TRImage& image);
    // A copy of the writer's pixels; a null image when it holds none.
    static QImage bitmapFromWriter(const velmora::MemoryImageWriter& writer);
    static std::shared_ptr<TRImage> imageFromBitmap(QImage bitmap, double pixelsPerUnit, const QString& title,
                                                    const std::optional<QString>& source,
                                                    const std::optional<QString>& originalId,
                                                    const QColorSpace& colorSpace);
};

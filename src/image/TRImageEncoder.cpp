#include "image/TRImageEncoder.h"

#include "image/BitmapHelpers.h"
#include "image/TRImage.h"
#include "image/TRImageEncodings.h"
#include "image/TRPngEncoder.h"
#include "settings/TRAdvancedSettingsItem.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <future>
#include <system_error>

namespace {

std::optional<QByteArray> encoderJpeg(const QImage& image, unsigned quality)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(int(std::min(quality, 100u)));
    if (!writer.write(image))
        return std::nullopt;
    return buffer.data();
}

std::optional<QByteArray> encoderPng(const QImage& image)
{
    const QByteArray png = TRPngEncoder::encode(image);
    if (png.isEmpty())
        return std::nullopt;
    return png;
}

} // namespace

TRImageEncoder::Result TRImageEncoder::encode(const TRImage& image, int format, unsigned quality, bool shrinkRetina)
{
    Result result{TRImageData{std::nullopt, format}, Failure::None, QString()};
    const auto fail = [&](Failure failure, const QString& description) {
        result.image.data.reset();
        result.failure = failure;
        result.description = description;
        return result;
    };
    if (format < TRAdvancedSettingsItem::JPEG || format > TRAdvancedSettingsItem::Smallest)
        return fail(Failure::UnknownFormat,
                    QStringLiteral("The image was not encoded: %1 is no image format").arg(format));
    if (image.bitmap().isNull() || image.bitmap().width() == 0 || image.bitmap().height() == 0)
        return fail(Failure::EmptyImage, QStringLiteral("The image was not encoded: it has no pixels"));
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
                return fail(Failure::EncodingFailed,
                            QStringLiteral("The image was not encoded: not enough memory to prepare it"));
            // Both at once: the JPEG on a thread of its own while the PNG uses the others.
            std::future<std::optional<QByteArray>> pendingJpeg;
            if (makesPng && makesJpeg) {
                try {
                    pendingJpeg = std::async(std::launch::async, [&rep, quality] { return encoderJpeg(rep, quality); });
                } catch (const std::system_error&) {
                }
            }
            if (makesPng && (png = encoderPng(rep)))
                known.remember(pngKey, *png);
            if (makesJpeg && (jpeg = pendingJpeg.valid() ? pendingJpeg.get() : encoderJpeg(rep, quality)))
                known.remember(jpegKey, *jpeg);
        }
        // A PNG only when strictly shorter: a tie keeps the JPEG.
        if (png && (!jpeg || png->size() < jpeg->size())) {
            result.image.data = png;
            result.image.format = TRAdvancedSettingsItem::PNG;
        } else if (jpeg) {
            result.image.data = jpeg;
            result.image.format = TRAdvancedSettingsItem::JPEG;
        } else {
            return fail(Failure::EncodingFailed, QStringLiteral("The image was not encoded: the encoder failed"));
        }
    } catch (const std::bad_alloc&) {
        return fail(Failure::EncodingFailed, QStringLiteral("The image was not encoded: not enough memory"));
    } catch (const std::exception& failure) {
        return fail(Failure::EncodingFailed,
                    QStringLiteral("The image was not encoded: %1").arg(QString::fromLocal8Bit(failure.what())));
    }
    return result;
}

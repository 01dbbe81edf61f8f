#include "editor/TREngineImage.h"

#include <utility>

std::optional<TREngineImage> TREngineImage::fromImage(const QImage& image)
{
    if (image.isNull() || image.width() > maxSide || image.height() > maxSide)
        return std::nullopt;
    QImage pixels = image.convertToFormat(QImage::Format_RGBA8888);
    if (pixels.isNull())
        return std::nullopt;
    return TREngineImage(std::move(pixels));
}

TREngineImage::TREngineImage(QImage pixels)
    : m_pixels(std::move(pixels))
{
}

velmora::Size TREngineImage::GetSize() const
{
    return velmora::Size(static_cast<std::uint32_t>(m_pixels.width()), static_cast<std::uint32_t>(m_pixels.height()));
}

std::uint32_t TREngineImage::GetStride() const
{
    return static_cast<std::uint32_t>(m_pixels.bytesPerLine());
}

const std::uint8_t* TREngineImage::GetData() const
{
    return m_pixels.constBits();
}

#pragma once

#include "velmora/Velmora.h"

#include <QImage>

#include <optional>

// A bitmap handed to the engine: 8-bit RGBA, converted explicitly whatever the source format.
class TREngineImage : public velmora::IImage {
public:
    // The engine's sides are 16-bit: a larger bitmap is refused (none) rather than wrapped, as
    // is a null one.
    static constexpr int maxSide = 65535;
    static std::optional<TREngineImage> fromImage(const QImage& image);

    std::uint32_t GetFormat() const override { return 0; }
    velmora::Size GetSize() const override;
    std::uint32_t GetStride() const override;
    const std::uint8_t* GetData() const override;

    const QImage& bitmap() const { return m_pixels; }

private:
    explicit TREngineImage(QImage pixels);
    QImage m_pixels;
};

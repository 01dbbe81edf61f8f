#include "platform/TRLargePageImage.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

constexpr std::size_t largePage = std::size_t(2) << 20;

struct Mapping {
    void* start;
    std::size_t length;
};

void unmap(void* info)
{
    auto* mapping = static_cast<Mapping*>(info);
    munmap(mapping->start, mapping->length);
    delete mapping;
}

} // namespace

QImage TRLargePageImage::make(const QSize& size, QImage::Format format)
{
    if (size.isEmpty() || format == QImage::Format_Invalid)
        return {};
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) / 32) * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(size.height());
    // One large page more, to start the pixels on a large-page boundary.
    const std::size_t length = bytes + largePage;
    void* start = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED)
        return {};
    const auto aligned = (reinterpret_cast<std::uintptr_t>(start) + largePage - 1) & ~(largePage - 1);
    auto* pixels = reinterpret_cast<uchar*>(aligned);
    madvise(pixels, bytes, MADV_HUGEPAGE); // advice only: without it the pages are small
    auto* mapping = new Mapping{start, length};
    QImage image(pixels, size.width(), size.height(), bytesPerLine, format, &unmap, mapping);
    if (image.isNull())
        unmap(mapping);
    return image;
}

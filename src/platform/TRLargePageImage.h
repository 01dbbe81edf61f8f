#pragma once

#include <QImage>
#include <QSize>

// An image over fresh memory that asks the kernel for large pages. A screen's worth of new
// memory otherwise costs a page fault per 4 KiB (2,000 at 1080p, 8,000 at 4K), and under a
// hypervisor each fault is dear; with large pages it is a handful. Where the kernel gives none,
// it is plain memory. A null image when the memory cannot be had.
class TRLargePageImage {
public:
    static QImage make(const QSize& size, QImage::Format format);
};

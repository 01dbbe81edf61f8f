#pragma once

#include <QImage>
#include <QSize>

// An image over a mapping of its own, given back to the system when the image goes: the
// allocator would keep a freed screen's worth of memory for later (its threshold for mapping
// grows with each large block freed), and a program waiting in the tray should hold none. The
// pages are the kernel's plain ones: under a hypervisor that reclaims free memory, a fresh large
// page costs the host a 2 MiB fault and zeroing (about 60 ms for a 1080p screen's four), plain
// pages a few milliseconds for the same screen. A null image when the memory cannot be had.
class TRMappedImage {
public:
    static QImage make(const QSize& size, QImage::Format format);
};

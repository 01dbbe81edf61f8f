#pragma once

#include <QByteArray>
#include <QImage>

// PNG encoding that uses every core: the rows are filtered and deflated in bands, joined into one
// zlib stream (each band starts from the rows above it as its window and ends on a byte boundary
// with a full flush, and the checksums are combined), which is a valid PNG any decoder reads and
// as small as one written in a single pass.
namespace TRPngEncoder {

// The PNG file of the image: RGB when it is opaque, RGBA otherwise. An empty array for a null
// or zero-sized image, or when memory runs out. threads <= 0 uses the ideal thread count. level:
// zlib's, 1 (quickest) to 9; the default (-1) is tuned for screenshots: files as small as
// ImageMagick's import makes them for about the work of zlib's level 7.
QByteArray encode(const QImage& image, int threads = 0, int level = -1);

} // namespace TRPngEncoder

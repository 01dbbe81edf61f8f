#pragma once

#include <QByteArray>
#include <QImage>

// PNG encoding that uses every core: the rows are filtered and deflated in bands, each on its own
// with libdeflate, joined into one zlib stream (every band but the last ends with an empty stored
// block instead of the final one, and the checksums are combined), which is a valid PNG any
// decoder reads.
namespace TRPngEncoder {

// The PNG file of the image: RGB when it is opaque, RGBA otherwise. An empty array for a null
// or zero-sized image, or when memory runs out. threads <= 0 uses the ideal thread count. level:
// libdeflate's, 1 (quickest) to 12; the default (-1) is its level 6, which on screenshots makes
// files within 2 % of libpng's at zlib's strongest level for half the work of zlib's level 7.
QByteArray encode(const QImage& image, int threads = 0, int level = -1);

} // namespace TRPngEncoder

#pragma once

#include "image/TRImageData.h"

#include <QString>

class TRImage;

// Encodes an image as JPEG at a quality, as PNG, or as both with the shorter kept (a tie keeps
// the JPEG), optionally at one pixel per point. What the same pixels were encoded into before is
// taken from the image's encodings and not made again; what is made is remembered there.
class TRImageEncoder {
public:
    enum class Failure {
        None,
        UnknownFormat,
        EmptyImage,
        EncodingFailed,
    };
    struct Result {
        // No data on a failure; the format stays as asked then.
        TRImageData image;
        Failure failure = Failure::None;
        QString description;
    };

    // format: TRAdvancedSettingsItem's JPEG, PNG or Smallest; quality in percent.
    static Result encode(const TRImage& image, int format, unsigned quality, bool shrinkRetina);
};

#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

// The result of an image encoding: the bytes (nothing when the image could not be encoded or
// the format is unknown) and the format actually produced, 0 JPEG or 1 PNG. For the request
// "the smaller of both" (2) it tells which one was kept; an unknown format stays as asked.
struct TRImageData {
    std::optional<QByteArray> data;
    std::int32_t format = 0;
};

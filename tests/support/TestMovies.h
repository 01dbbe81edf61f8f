#pragma once

#include <QString>
#include <QStringList>

namespace tavrilen::test {

// Test movies made with ffmpeg at test time, and what ffprobe reads of the files written.
class TestMovies {
public:
    // False when ffmpeg or ffprobe is missing (tools/deps installs them).
    static bool available();
    // A testsrc picture with a sine sound, H.264 and AAC in MPEG-4; false when ffmpeg failed.
    static bool make(const QString& path, double seconds, int width = 320, int height = 240, int rate = 25);
    // A movie made once for the whole test program, named NAME, of that many seconds (the other
    // values as make() has them), in a folder removed when the program ends. Empty when ffmpeg is
    // missing or failed. Tests that change the movie work on a copy.
    static QString shared(const QString& name, double seconds);

    // ffprobe's answer for one entry ("format=duration", "stream=width"), of the first video stream.
    static QString probe(const QString& path, const QString& entry);
    static double duration(const QString& path);
    // Frames of the first video stream, counted by decoding.
    static int frameCount(const QString& path);
};

} // namespace tavrilen::test

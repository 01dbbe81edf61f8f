#include "image/TRPngEncoder.h"

#include <QByteArrayView>
#include <QThread>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <system_error>
#include <thread>
#include <vector>

namespace TRPngEncoder {

namespace {
// Rows per band: large enough that the lost context at band edges costs little. The bands do
// not depend on the thread count, so the output is the same on every machine.
constexpr int rowsPerBand = 48;

struct Band {
    int firstRow = 0;
    int rowCount = 0;
    QByteArray deflated;
    uLong adler = 1;
    uLong filteredLength = 0;
    bool ok = false;
};

inline int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// Filters one row with each filter and keeps the one whose output has the smallest sum of
// absolute values (as signed bytes): the usual heuristic for photographs and screenshots.
void filterRow(const uchar* row, const uchar* previous, int length, int bpp, uchar* out, std::vector<uchar>* scratch)
{
    std::vector<uchar>& candidate = *scratch;
    candidate.resize(static_cast<size_t>(length) * 4);
    uchar* sub = candidate.data();
    uchar* up = sub + length;
    uchar* avg = up + length;
    uchar* pth = avg + length;
    unsigned long sums[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < length; ++i) {
        const int x = row[i];
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int b = previous ? previous[i] : 0;
        const int c = (previous && i >= bpp) ? previous[i - bpp] : 0;
        const uchar vNone = static_cast<uchar>(x);
        const uchar vSub = static_cast<uchar>(x - a);
        const uchar vUp = static_cast<uchar>(x - b);
        const uchar vAvg = static_cast<uchar>(x - ((a + b) >> 1));
        const uchar vPaeth = static_cast<uchar>(x - paeth(a, b, c));
        sub[i] = vSub;
        up[i] = vUp;
        avg[i] = vAvg;
        pth[i] = vPaeth;
        sums[0] += std::abs(static_cast<signed char>(vNone));
        sums[1] += std::abs(static_cast<signed char>(vSub));
        sums[2] += std::abs(static_cast<signed char>(vUp));
        sums[3] += std::abs(static_cast<signed char>(vAvg));
        sums[4] += std::abs(static_cast<signed char>(vPaeth));
    }
    const int best = static_cast<int>(std::min_element(sums, sums + 5) - sums);
    out[0] = static_cast<uchar>(best);
    const uchar* chosen = best == 0 ? row : candidate.data() + static_cast<size_t>(best - 1) * length;
    std::memcpy(out + 1, chosen, static_cast<size_t>(length));
}

// A chunk whose data are the pieces one after the other.
void appendChunk(QByteArray& png, const char type[4], std::initializer_list<QByteArrayView> pieces)
{
    qsizetype length = 0;
    for (const QByteArrayView piece : pieces)
        length += piece.size();
    uchar header[8];
    qToBigEndian<quint32>(static_cast<quint32>(length), header);
    std::memcpy(header + 4, type, 4);
    png.append(reinterpret_cast<const char*>(header), 8);
    uLong crc = crc32(0, header + 4, 4);
    for (const QByteArrayView piece : pieces) {
        if (piece.isEmpty())
            continue; // crc32() of a null buffer answers 0, not the running value
        png.append(piece);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(piece.data()), static_cast<uInt>(piece.size()));
    }
    uchar tail[4];
    qToBigEndian<quint32>(static_cast<quint32>(crc), tail);
    png.append(reinterpret_cast<const char*>(tail), 4);
}

// The formats whose rows are turned into PNG bytes here, row by row, on the band's own thread:
// no converted copy of the whole image, and no wait for a shared thread pool.
bool pngReadsDirectly(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB888:
    case QImage::Format_RGBA8888:
        return true;
    default:
        return false;
    }
}

// One row as PNG samples: R, G, B (and A), unpremultiplied.
void pngRowBytes(const QImage& pixels, int y, int bpp, uchar* out)
{
    const uchar* line = pixels.constScanLine(y);
    const int width = pixels.width();
    const QImage::Format format = pixels.format();
    if (format == QImage::Format_RGB888 || format == QImage::Format_RGBA8888) {
        std::memcpy(out, line, static_cast<size_t>(width) * bpp);
        return;
    }
    const auto* source = reinterpret_cast<const QRgb*>(line);
    const bool premultiplied = format == QImage::Format_ARGB32_Premultiplied;
    for (int x = 0; x < width; ++x) {
        const QRgb pixel = premultiplied ? qUnpremultiply(source[x]) : source[x];
        uchar* sample = out + static_cast<size_t>(x) * bpp;
        sample[0] = static_cast<uchar>(qRed(pixel));
        sample[1] = static_cast<uchar>(qGreen(pixel));
        sample[2] = static_cast<uchar>(qBlue(pixel));
        if (bpp == 4)
            sample[3] = static_cast<uchar>(qAlpha(pixel));
    }
}

void compressBand(const QImage& pixels, int bpp, int level, bool last, Band* band)
{
    const int length = pixels.width() * bpp;
    std::vector<uchar> filtered(static_cast<size_t>(band->rowCount) * (length + 1));
    std::vector<uchar> scratch;
    // Two row buffers in turn: the row being filtered and the one above it.
    std::vector<uchar> rows(static_cast<size_t>(length) * 2);
    uchar* buffers[2] = {rows.data(), rows.data() + length};
    const uchar* previous = nullptr;
    if (band->firstRow > 0) {
        pngRowBytes(pixels, band->firstRow - 1, bpp, buffers[1]);
        previous = buffers[1];
    }
    for (int r = 0; r < band->rowCount; ++r) {
        uchar* current = buffers[r % 2];
        pngRowBytes(pixels, band->firstRow + r, bpp, current);
        filterRow(current, previous, length, bpp, filtered.data() + static_cast<size_t>(r) * (length + 1), &scratch);
        previous = current;
    }
    band->filteredLength = static_cast<uLong>(filtered.size());
    band->adler = adler32(adler32(0, nullptr, 0), filtered.data(), static_cast<uInt>(filtered.size()));

    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    band->deflated.resize(static_cast<qsizetype>(deflateBound(&stream, band->filteredLength) + 16));
    stream.next_in = filtered.data();
    stream.avail_in = static_cast<uInt>(filtered.size());
    stream.next_out = reinterpret_cast<Bytef*>(band->deflated.data());
    stream.avail_out = static_cast<uInt>(band->deflated.size());
    // A full flush ends the band on a byte boundary with no reference to what follows, so the
    // bands' streams can simply be joined; only the last band finishes the stream.
    const int result = deflate(&stream, last ? Z_FINISH : Z_FULL_FLUSH);
    band->ok = last ? result == Z_STREAM_END : result == Z_OK && stream.avail_in == 0;
    band->deflated.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
}

QByteArray pngEncodeImage(const QImage& image, int threads, int level)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return {};
    const bool opaque = !image.hasAlphaChannel();
    const QImage pixels = pngReadsDirectly(image.format())
                              ? image
                              : image.convertToFormat(opaque ? QImage::Format_RGB888 : QImage::Format_RGBA8888);
    if (pixels.isNull())
        return {};
    const int bpp = opaque ? 3 : 4;
    const int height = pixels.height();

    if (threads <= 0)
        threads = std::max(1, QThread::idealThreadCount());
    const int bandCount = std::max(1, (height + rowsPerBand - 1) / rowsPerBand);
    std::vector<Band> bands(static_cast<size_t>(bandCount));
    for (int i = 0, row = 0; i < bandCount; ++i) {
        const int rows = std::min(rowsPerBand, height - row);
        bands[static_cast<size_t>(i)].firstRow = row;
        bands[static_cast<size_t>(i)].rowCount = rows;
        row += rows;
    }

    // Workers take bands in order from a shared counter. A band that runs out of memory stays
    // unfinished (and fails the whole image); the others go on.
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        for (int i = next++; i < bandCount && !failed; i = next++) {
            Band& band = bands[static_cast<size_t>(i)];
            try {
                compressBand(pixels, bpp, level, i == bandCount - 1, &band);
            } catch (const std::exception&) {
                band.ok = false;
            }
            if (!band.ok)
                failed = true; // the image cannot be encoded: the others stop too
        }
    };
    std::vector<std::thread> workers;
    const int workerCount = std::min(threads, bandCount) - 1;
    workers.reserve(static_cast<size_t>(std::max(0, workerCount)));
    for (int i = 0; i < workerCount; ++i) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            break; // no more threads to be had: fewer workers do the same work
        }
    }
    work();
    for (auto& worker : workers)
        worker.join();

    qsizetype total = 0;
    uLong adler = adler32(0, nullptr, 0);
    for (const Band& band : bands) {
        if (!band.ok)
            return {};
        total += band.deflated.size();
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.filteredLength));
    }
    // zlib header: deflate, 32 KiB window, default compression, no dictionary.
    static constexpr char zlibHeader[2] = {char(0x78), char(0x9C)};
    char checksum[4];
    qToBigEndian<quint32>(static_cast<quint32>(adler), checksum);

    // One IDAT chunk per band, written straight from the bands' output: the stream is never
    // assembled in a buffer of its own.
    QByteArray png;
    png.reserve(8 + 25 + total + 6 + qsizetype(bands.size()) * 12 + 12);
    png.append("\x89PNG\r\n\x1a\n", 8);
    uchar header[13];
    qToBigEndian<quint32>(static_cast<quint32>(pixels.width()), header);
    qToBigEndian<quint32>(static_cast<quint32>(height), header + 4);
    header[8] = 8; // bits per sample
    header[9] = opaque ? 2 : 6; // RGB or RGBA
    header[10] = header[11] = header[12] = 0;
    appendChunk(png, "IHDR", {QByteArrayView(header, 13)});
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const bool first = i == 0;
        const bool last = i + 1 == bands.size();
        appendChunk(png, "IDAT",
                    {first ? QByteArrayView(zlibHeader, 2) : QByteArrayView(), QByteArrayView(bands[i].deflated),
                     last ? QByteArrayView(checksum, 4) : QByteArrayView()});
    }
    appendChunk(png, "IEND", {});
    return png;
}
} // namespace

QByteArray encode(const QImage& image, int threads, int level)
{
    try {
        return pngEncodeImage(image, threads, level);
    } catch (const std::exception&) {
        return {}; // out of memory: no PNG rather than a crash
    }
}

} // namespace TRPngEncoder

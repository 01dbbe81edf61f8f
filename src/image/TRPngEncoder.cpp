#include "image/TRPngEncoder.h"

#include <QByteArrayView>
#include <QThread>
#include <QtEndian>

#include <libdeflate.h>
#include <malloc.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace TRPngEncoder {

namespace {
// Rows per band. Each band is deflated on its own, with nothing before it as deflate's window,
// and ends with a block of its own; bands of 24 rows (138 KB of a 1080p screen's samples) lose
// under 0.1 % against bands five times as long and share the work well. The bands do not depend on
// the thread count, so the output is the same on every machine.
constexpr int rowsPerBand = 24;

// libdeflate's levels. The default: on the busy-desktop screenshot level 6 makes files 1.4 % larger
// than zlib's level 7 with the band above as its window (1.3 % larger than libpng's at zlib's
// strongest) in a third of zlib's time, half with the inflating that joins the bands (below);
// levels 7 to 9 cost more for 0.1 %.
constexpr int defaultLevel = 6;
constexpr int strongestLevel = 12;
// A band holds at least 128 KiB of samples: every band pays for its own code tables and starts
// with no history to refer to, which in a narrow picture of a few bytes a row would be paid every
// few hundred bytes. Pictures from 1,820 pixels wide (1,365 with alpha) keep bands of 24 rows.
constexpr int minimumBandBytes = 128 * 1024;
// A stored block of no bytes after a band's last block (a non-final one: zlib's sync flush
// writes the same): it brings the band's end to a byte boundary, where the next band's stream
// starts.
constexpr uchar emptyStoredBlock[4] = {0x00, 0x00, 0xff, 0xff};

struct Band {
    int firstRow = 0;
    int rowCount = 0;
    QByteArray deflated;
    uint32_t adler = 1;
    uLong filteredLength = 0;
    bool ok = false;
};

inline uchar paeth(uchar a, uchar b, uchar c)
{
    const int pa = std::abs(int(b) - int(c));
    const int pb = std::abs(int(a) - int(c));
    const int pc = std::abs(int(a) + int(b) - 2 * int(c));
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// The resolver that picks a clone runs while the library is being loaded, before a sanitizer's
// runtime is ready, and crashes there when the sanitizers instrument it: sanitized builds (the
// fuzz build, a ThreadSanitizer build) keep the default version only.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TR_FILTER_CLONES
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TR_FILTER_CLONES
#endif
#endif
#ifndef TR_FILTER_CLONES
#define TR_FILTER_CLONES __attribute__((target_clones("avx2", "default")))
#endif

inline unsigned magnitude(uchar value)
{
    return unsigned(std::abs(int(static_cast<signed char>(value))));
}

// Filters one row with each filter (the row above is zeros for the first row) and keeps the one
// whose output has the smallest sum of absolute values as signed bytes: the usual heuristic for
// photographs and screenshots. Each filter has a loop of its own without branches, so that the
// compiler vectorises them (with AVX2 where the processor has it).
TR_FILTER_CLONES void filterRow(const uchar* __restrict row, const uchar* __restrict above, int length, int bpp,
                                uchar* __restrict out, uchar* __restrict candidates)
{
    uchar* __restrict sub = candidates;
    uchar* __restrict up = sub + length;
    uchar* __restrict avg = up + length;
    uchar* __restrict pth = avg + length;
    // The first pixel has nothing on its left: the left and upper-left neighbours are zero.
    for (int i = 0; i < bpp; ++i) {
        sub[i] = row[i];
        up[i] = uchar(row[i] - above[i]);
        avg[i] = uchar(row[i] - (above[i] >> 1));
        pth[i] = uchar(row[i] - above[i]); // the Paeth predictor of (0, b, 0) is b
    }
    // From then on x's neighbours are a = row[i] (left), b = above[bpp + i], c = above[i].
    const int rest = length - bpp;
    const uchar* __restrict x = row + bpp;
    const uchar* __restrict b = above + bpp;
    for (int i = 0; i < rest; ++i) {
        sub[bpp + i] = uchar(x[i] - row[i]);
        up[bpp + i] = uchar(x[i] - b[i]);
        avg[bpp + i] = uchar(x[i] - uchar((unsigned(row[i]) + unsigned(b[i])) >> 1));
    }
    for (int i = 0; i < rest; ++i)
        pth[bpp + i] = uchar(x[i] - paeth(row[i], b[i], above[i]));
    unsigned sums[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < length; ++i) {
        sums[0] += magnitude(row[i]);
        sums[1] += magnitude(sub[i]);
        sums[2] += magnitude(up[i]);
        sums[3] += magnitude(avg[i]);
        sums[4] += magnitude(pth[i]);
    }
    const int best = static_cast<int>(std::min_element(sums, sums + 5) - sums);
    out[0] = static_cast<uchar>(best);
    const uchar* chosen = best == 0 ? row : candidates + static_cast<size_t>(best - 1) * length;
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
    uint32_t crc = libdeflate_crc32(0, header + 4, 4);
    for (const QByteArrayView piece : pieces) {
        if (piece.isEmpty())
            continue;
        png.append(piece);
        crc = libdeflate_crc32(crc, piece.data(), size_t(piece.size()));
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

// What one worker keeps from band to band: its compressor, the inflater that finds the band's
// last block, and its buffers, made once per image. Nothing here grows with the image.
class BandWorker {
public:
    BandWorker(int rowLength, int bandRows, int level)
        : m_length(rowLength)
        , m_bandBytes(size_t(rowLength + 1) * size_t(bandRows))
        , m_compressor(libdeflate_alloc_compressor(level))
        , m_rows(new uchar[size_t(rowLength) * 2])
        , m_zeros(new uchar[size_t(rowLength)]())
        , m_candidates(new uchar[size_t(rowLength) * 4])
        // One byte to spare: the inflater then never stops for want of room before the end.
        , m_filtered(new uchar[m_bandBytes + 1])
    {
        if (m_compressor) {
            m_outputSize = libdeflate_deflate_compress_bound(m_compressor, m_bandBytes) + 1 + sizeof emptyStoredBlock;
            m_output.reset(new uchar[m_outputSize]);
        }
        m_inflating = inflateInit2(&m_inflater, -15) == Z_OK;
    }
    ~BandWorker()
    {
        libdeflate_free_compressor(m_compressor);
        if (m_inflating)
            inflateEnd(&m_inflater);
    }
    BandWorker(const BandWorker&) = delete;
    BandWorker& operator=(const BandWorker&) = delete;

    // Filters and deflates the band's rows. Every band but the last is made to end on a byte
    // boundary without the final-block mark, so that the bands' streams joined are one stream.
    void compress(const QImage& pixels, int bpp, bool last, Band* band)
    {
        band->ok = false;
        if (!m_compressor || !m_inflating)
            return; // out of memory
        uchar* buffers[2] = {m_rows.get(), m_rows.get() + m_length};
        const uchar* previous = m_zeros.get();
        if (band->firstRow > 0) {
            // The filters look at the row above, the band before's last.
            pngRowBytes(pixels, band->firstRow - 1, bpp, buffers[1]);
            previous = buffers[1];
        }
        for (int r = 0; r < band->rowCount; ++r) {
            uchar* current = buffers[r % 2];
            pngRowBytes(pixels, band->firstRow + r, bpp, current);
            filterRow(current, previous, m_length, bpp, m_filtered.get() + size_t(r) * (m_length + 1),
                      m_candidates.get());
            previous = current;
        }
        const size_t filtered = size_t(band->rowCount) * size_t(m_length + 1);
        band->adler = libdeflate_adler32(1, m_filtered.get(), filtered);
        band->filteredLength = uLong(filtered);
        size_t size = libdeflate_deflate_compress(m_compressor, m_filtered.get(), filtered, m_output.get(),
                                                  m_outputSize - 1 - sizeof emptyStoredBlock);
        if (size == 0 || (!last && !continueAfter(filtered, &size)))
            return;
        band->deflated.append(reinterpret_cast<const char*>(m_output.get()), qsizetype(size));
        band->ok = true;
    }

private:
    // libdeflate ends every stream with a final block, whose start it does not tell: inflating the
    // band finds it (zlib stops at each block's end when asked). Its mark is cleared, and an empty
    // stored block after it ends the band on a byte boundary. The band inflates into its own
    // filtered rows (the same bytes again), which also checks that it is whole.
    bool continueAfter(size_t filtered, size_t* size)
    {
        uchar* stream = m_output.get();
        if (inflateReset(&m_inflater) != Z_OK)
            return false;
        m_inflater.next_in = stream;
        m_inflater.avail_in = uInt(*size);
        m_inflater.next_out = m_filtered.get();
        m_inflater.avail_out = uInt(m_bandBytes + 1);
        size_t finalBlockBit = 0; // where the block being inflated starts, in bits
        for (;;) {
            if (inflate(&m_inflater, Z_BLOCK) != Z_OK)
                return false;
            // data_type: the bits inflate holds but has not used, +64 in a final block, +128 at
            // the end of a block.
            const int state = m_inflater.data_type;
            if (!(state & 128))
                continue; // not yet at a block's end: nothing else stops it, it is given room
            const size_t unused = size_t(state & 63);
            const size_t at = size_t(m_inflater.next_in - stream) * 8 - unused;
            if (state & 64) {
                // The final block ended: there the band's bytes must end too, and its rows.
                if (m_inflater.next_in != stream + *size || unused >= 8 || m_inflater.total_out != filtered)
                    return false;
                break;
            }
            finalBlockBit = at;
        }
        stream[finalBlockBit / 8] &= uchar(~(1u << (finalBlockBit % 8)));
        // The stored block's three header bits (all zero) come right after the last block; the
        // padding after them up to the byte boundary is zero too.
        const int padding = int(m_inflater.data_type & 7);
        size_t end = *size;
        if (padding > 0)
            stream[end - 1] &= uchar((1u << (8 - padding)) - 1);
        if (padding < 3)
            stream[end++] = 0;
        std::memcpy(stream + end, emptyStoredBlock, sizeof emptyStoredBlock);
        *size = end + sizeof emptyStoredBlock;
        return true;
    }

    const int m_length;
    const size_t m_bandBytes;
    libdeflate_compressor* m_compressor;
    std::unique_ptr<uchar[]> m_rows;
    std::unique_ptr<uchar[]> m_zeros;
    std::unique_ptr<uchar[]> m_candidates;
    std::unique_ptr<uchar[]> m_filtered;
    size_t m_outputSize = 0;
    std::unique_ptr<uchar[]> m_output;
    z_stream m_inflater{};
    bool m_inflating = false;
};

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
    const int rowLength = pixels.width() * bpp;
    const int libdeflateLevel = level < 0 ? defaultLevel : std::clamp(level, 1, strongestLevel);
    const int bandRows = std::max(rowsPerBand, (minimumBandBytes + rowLength) / (rowLength + 1));
    const int bandCount = std::max(1, (height + bandRows - 1) / bandRows);
    std::vector<Band> bands(static_cast<size_t>(bandCount));
    for (int i = 0, row = 0; i < bandCount; ++i) {
        const int rows = std::min(bandRows, height - row);
        bands[static_cast<size_t>(i)].firstRow = row;
        bands[static_cast<size_t>(i)].rowCount = rows;
        row += rows;
    }

    // Everything the workers write into is allocated here, on the calling thread: memory a
    // worker allocated would stay in its thread's own pool of the allocator after the image, which
    // keeps its pages. Growing a band's output later stays in the pool the array came from.
    const int workerCount = std::min(threads, bandCount);
    std::vector<std::unique_ptr<BandWorker>> workers;
    workers.reserve(size_t(workerCount));
    for (int i = 0; i < workerCount; ++i)
        workers.push_back(std::make_unique<BandWorker>(rowLength, bandRows, libdeflateLevel));
    for (Band& band : bands)
        band.deflated.reserve(qsizetype(band.rowCount) * (rowLength + 1) / 4);

    // Workers take bands in order from a shared counter. A band that fails stays unfinished (and
    // fails the whole image); the others stop.
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    auto work = [&](BandWorker* worker) {
        try {
            for (int i = next++; i < bandCount && !failed; i = next++) {
                Band& band = bands[static_cast<size_t>(i)];
                worker->compress(pixels, bpp, i == bandCount - 1, &band);
                if (!band.ok)
                    failed = true;
            }
        } catch (const std::exception&) {
            failed = true; // out of memory
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(size_t(workerCount - 1));
    for (int i = 1; i < workerCount; ++i) {
        try {
            helpers.emplace_back(work, workers[size_t(i)].get());
        } catch (const std::system_error&) {
            break; // no more threads to be had: fewer workers do the same work
        }
    }
    work(workers.front().get());
    for (auto& helper : helpers)
        helper.join();

    if (failed)
        return {};
    qsizetype total = 0;
    uLong adler = adler32(0, nullptr, 0);
    for (const Band& band : bands) {
        if (!band.ok)
            return {};
        total += band.deflated.size();
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.filteredLength));
    }
    // zlib header: deflate, 32 KiB window, no dictionary, and the level's class.
    const char zlibHeader[2] = {char(0x78), libdeflateLevel < 2    ? char(0x01)
                                            : libdeflateLevel < 6  ? char(0x5E)
                                            : libdeflateLevel == 6 ? char(0x9C)
                                                                   : char(0xDA)};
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
    QByteArray png;
    try {
        png = pngEncodeImage(image, threads, level);
    } catch (const std::exception&) {
        // out of memory: no PNG rather than a crash
    }
    // The workers' buffers were freed into the allocator's per-thread pools, which keep their
    // pages: they go back to the system now, so that memory does not grow from capture to capture.
    malloc_trim(0);
    return png;
}

} // namespace TRPngEncoder

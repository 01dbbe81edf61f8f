#include "image/TRPngEncoder.h"

#include <QByteArrayView>
#include <QThread>
#include <QtEndian>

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
// Rows per band. Each band starts with the rows above it as deflate's window and ends with a
// block of its own, so small bands lose nothing and share the work well. The bands do not
// depend on the thread count, so the output is the same on every machine.
constexpr int rowsPerBand = 24;

// zlib's settings: the strategy for filtered image data and the larger hash, as the usual PNG
// writers use them.
constexpr int deflateStrategy = Z_FILTERED;
constexpr int deflateMemoryLevel = 9;
// The default effort: level 7 with lazy matching as long as matches go and a short search. On
// real screenshots this gives smaller files than level 8 (and ImageMagick's) for the work of
// level 7: screens repeat long runs, which lazy matching finds, and rarely reward long searches.
// A chain of 32 (not 128) does 11 % less work on the busy-desktop screenshot for 0.2 % more bytes,
// still below libpng at zlib's strongest level.
constexpr int defaultLevel = 7;
constexpr int tunedGoodLength = 8;
constexpr int tunedLazyMatch = 258;
constexpr int tunedNiceLength = 258;
constexpr int tunedChain = 32;
// Rows filtered at a time before deflate takes them: the buffers stay small and in the cache.
constexpr int rowsPerChunk = 8;
constexpr int outputChunkSize = 64 * 1024;
// How far back deflate refers.
constexpr int deflateWindow = 32 * 1024;
// A band's window is the last 32 KiB of filtered rows above it, made again by the band: for a
// narrow picture that is thousands of rows, and bands of 24 rows filtered each row up to 340
// times over (30 times at 8 pixels wide). A band holds at least four windows' worth of rows, so
// that making its window costs at most a quarter of its own work. Pictures from 1,820 pixels
// wide (1,365 with alpha) keep bands of 24 rows.
constexpr int minimumBandBytes = 4 * deflateWindow;

struct Band {
    int firstRow = 0;
    int rowCount = 0;
    QByteArray deflated;
    uLong adler = 1;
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

// What one worker keeps from band to band: its deflate state and buffers, made once per image.
// Nothing here grows with the band or the image but the band's own output.
class BandWorker {
public:
    // level: zlib's, or -1 for the tuned default.
    BandWorker(int rowLength, int level)
        : m_length(rowLength)
        , m_tuned(level < 0)
        , m_rows(new uchar[size_t(rowLength) * 2])
        , m_zeros(new uchar[size_t(rowLength)]())
        , m_candidates(new uchar[size_t(rowLength) * 4])
        , m_filtered(new uchar[size_t(rowLength + 1) * rowsPerChunk])
        , m_output(new uchar[outputChunkSize])
        , m_dictionaryRows((deflateWindow + rowLength) / (rowLength + 1))
        , m_dictionary(new uchar[size_t(rowLength + 1) * size_t(m_dictionaryRows)])
    {
        m_ready = deflateInit2(&m_stream, m_tuned ? defaultLevel : level, Z_DEFLATED, -15, deflateMemoryLevel,
                               deflateStrategy)
                  == Z_OK;
    }
    ~BandWorker()
    {
        if (m_ready)
            deflateEnd(&m_stream);
    }
    BandWorker(const BandWorker&) = delete;
    BandWorker& operator=(const BandWorker&) = delete;

    // Filters and deflates the band's rows. A full flush ends the band on a byte boundary with no
    // reference to what follows, so the bands' streams can simply be joined; only the last band
    // finishes the stream.
    void compress(const QImage& pixels, int bpp, bool last, Band* band)
    {
        band->ok = false;
        // A reset brings back the level's own settings: the tuning follows it.
        if (!m_ready || deflateReset(&m_stream) != Z_OK
            || (m_tuned
                && deflateTune(&m_stream, tunedGoodLength, tunedLazyMatch, tunedNiceLength, tunedChain) != Z_OK))
            return;
        uchar* buffers[2] = {m_rows.get(), m_rows.get() + m_length};
        const uchar* previous = m_zeros.get();
        if (band->firstRow > 0) {
            if (!primeWithRowsAbove(pixels, bpp, band->firstRow))
                return;
            previous = buffers[1];
        }
        uLong adler = adler32(0, nullptr, 0);
        for (int done = 0; done < band->rowCount;) {
            const int rows = std::min(rowsPerChunk, band->rowCount - done);
            for (int r = 0; r < rows; ++r) {
                uchar* current = buffers[(done + r) % 2];
                pngRowBytes(pixels, band->firstRow + done + r, bpp, current);
                filterRow(current, previous, m_length, bpp, m_filtered.get() + size_t(r) * (m_length + 1),
                          m_candidates.get());
                previous = current;
            }
            done += rows;
            const uInt bytes = uInt(rows) * uInt(m_length + 1);
            adler = adler32(adler, m_filtered.get(), bytes);
            const bool end = done == band->rowCount;
            if (!deflateInto(m_filtered.get(), bytes, end ? (last ? Z_FINISH : Z_FULL_FLUSH) : Z_NO_FLUSH, band))
                return;
        }
        band->adler = adler;
        band->filteredLength = uLong(band->rowCount) * uLong(m_length + 1);
        band->ok = true;
    }

private:
    // The stream's last 32 KiB before the band are the filtered rows above it, which the band
    // before has written (filtering depends on nothing but the row and the one above it): made
    // again here and given to deflate as its window, so that the band refers back into them as if
    // the stream had never been cut. The raw row above the band ends in the second row buffer.
    bool primeWithRowsAbove(const QImage& pixels, int bpp, int firstRow)
    {
        const int rows = std::min(firstRow, m_dictionaryRows);
        const int start = firstRow - rows;
        // Row r's raw bytes go to the buffer of its distance's parity from the last one.
        const auto bufferOf
            = [this, firstRow](int row) { return m_rows.get() + ((firstRow - 1 - row) % 2 == 0 ? m_length : 0); };
        const uchar* above = m_zeros.get();
        if (start > 0) {
            pngRowBytes(pixels, start - 1, bpp, bufferOf(start - 1));
            above = bufferOf(start - 1);
        }
        for (int row = start; row < firstRow; ++row) {
            uchar* current = bufferOf(row);
            pngRowBytes(pixels, row, bpp, current);
            filterRow(current, above, m_length, bpp, m_dictionary.get() + size_t(row - start) * (m_length + 1),
                      m_candidates.get());
            above = current;
        }
        const size_t total = size_t(rows) * size_t(m_length + 1);
        const size_t used = std::min<size_t>(total, deflateWindow);
        return deflateSetDictionary(&m_stream, m_dictionary.get() + (total - used), uInt(used)) == Z_OK;
    }

    // Deflates the input into the band's output; after a full flush or the finish every byte
    // of it is out.
    bool deflateInto(uchar* input, uInt bytes, int flush, Band* band)
    {
        m_stream.next_in = input;
        m_stream.avail_in = bytes;
        int result = Z_OK;
        do {
            m_stream.next_out = m_output.get();
            m_stream.avail_out = outputChunkSize;
            result = deflate(&m_stream, flush);
            if (result == Z_STREAM_ERROR)
                return false;
            band->deflated.append(reinterpret_cast<const char*>(m_output.get()),
                                  qsizetype(outputChunkSize - m_stream.avail_out));
        } while (m_stream.avail_out == 0);
        return m_stream.avail_in == 0 && (flush != Z_FINISH || result == Z_STREAM_END);
    }

    const int m_length;
    const bool m_tuned;
    std::unique_ptr<uchar[]> m_rows;
    std::unique_ptr<uchar[]> m_zeros;
    std::unique_ptr<uchar[]> m_candidates;
    std::unique_ptr<uchar[]> m_filtered;
    std::unique_ptr<uchar[]> m_output;
    const int m_dictionaryRows;
    std::unique_ptr<uchar[]> m_dictionary;
    z_stream m_stream{};
    bool m_ready = false;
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
        workers.push_back(std::make_unique<BandWorker>(rowLength, level));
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
    const int zlibLevel = level < 0 ? defaultLevel : level;
    const char zlibHeader[2] = {char(0x78), zlibLevel < 2    ? char(0x01)
                                            : zlibLevel < 6  ? char(0x5E)
                                            : zlibLevel == 6 ? char(0x9C)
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

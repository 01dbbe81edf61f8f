#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class TRX11Connection;

// The MIT-SHM segments the X server writes pictures into. A segment is kept from one grab to
// the next: a fresh one costs a page fault per page in the X server and again here (8,000 each
// for a 4K screen). A picture may be handed out over its segment itself, without a copy; the
// segment then comes back when the last copy of the picture goes, and a grab meanwhile gets
// another. At most one segment waits unused: the largest. Safe from any thread; pictures over a
// segment may outlive this object.
class TRX11SharedSegments {
public:
    // A segment lent out: the server's id for it and our mapping.
    struct Lease {
        std::uint32_t id = 0;
        uchar* data = nullptr;
        std::size_t size = 0;
    };

    explicit TRX11SharedSegments(TRX11Connection& x);
    // Detaches every segment from the server; pictures over a segment keep their pixels.
    ~TRX11SharedSegments();
    TRX11SharedSegments(const TRX11SharedSegments&) = delete;
    TRX11SharedSegments& operator=(const TRX11SharedSegments&) = delete;

    // Whether the server can use our memory (not so for a remote display); asked once.
    bool usable();
    // From now on nothing goes through shared memory; unused segments are dropped.
    void disable();

    // A segment of at least that many bytes: the unused one when it is large enough, else a new
    // one (with its pages faulted in here at once when populate is set). Nothing when shared
    // memory cannot be used.
    std::optional<Lease> acquire(std::size_t bytes, bool populate = false);
    // Gives the segment back for the next grab.
    void release(const Lease& lease);
    // Drops the unused segments now, and each lent one as it comes back, until the next acquire:
    // while no grabs come, the memory goes back.
    void letGoWhenUnused();
    // A picture over the lent segment's bytes, which gives the segment back once its last copy
    // goes (writing to one copy copies it first, as with any shared image).
    QImage wrap(const Lease& lease, const QSize& size, qsizetype bytesPerLine, QImage::Format format);

    // Segments in existence, lent or waiting (for tests and benchmarks).
    int count() const;

private:
    struct Segment {
        std::uint32_t id = 0;
        uchar* data = nullptr;
        std::size_t size = 0;
        bool lent = false;
    };
    struct State;

    std::shared_ptr<State> m_state;
};

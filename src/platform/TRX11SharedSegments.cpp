#include "platform/TRX11SharedSegments.h"

#include "platform/TRX11Connection.h"
#include "platform/TRX11Reply.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

// Shared with the pictures over a segment, which may outlive the owner.
struct TRX11SharedSegments::State {
    TRX11Connection* x = nullptr; // none once the owner has gone
    std::mutex mutex;
    bool checked = false;
    bool usable = false;
    bool keepOneWaiting = true;
    std::vector<Segment> segments;

    // Has the server let go of the segment, and waits for it: the memory is free once both
    // sides have.
    void detachFromServer(const Segment& segment)
    {
        if (!x || !x->isOpen())
            return;
        xcb_connection_t* c = x->connection();
        TRX11Reply<xcb_generic_error_t> error(xcb_request_check(c, xcb_shm_detach_checked(c, segment.id)));
    }

    // Detaches from the server (while the owner lives) and from this process.
    void drop(const Segment& segment)
    {
        detachFromServer(segment);
        shmdt(segment.data);
    }

    // Keeps one unused segment, the largest; the others go.
    void trimUnused()
    {
        const Segment* largest = nullptr;
        for (const Segment& segment : segments)
            if (!segment.lent && (!largest || segment.size > largest->size))
                largest = &segment;
        const uchar* kept = largest ? largest->data : nullptr;
        std::erase_if(segments, [&](const Segment& segment) {
            if (segment.lent || segment.data == kept)
                return false;
            drop(segment);
            return true;
        });
    }

    void giveBack(uchar* data)
    {
        std::lock_guard lock(mutex);
        for (Segment& segment : segments)
            if (segment.data == data)
                segment.lent = false;
        if (usable && keepOneWaiting)
            trimUnused();
        else
            dropUnused();
    }

    void dropUnused()
    {
        std::erase_if(segments, [this](const Segment& segment) {
            if (segment.lent)
                return false;
            drop(segment);
            return true;
        });
    }
};

namespace {
// What a picture over a segment holds: the state, to give the segment back.
struct SharedSegmentPicture {
    std::shared_ptr<void> state;
    void (*giveBack)(void* state, uchar* data);
    uchar* data;
};

void sharedSegmentPictureGone(void* info)
{
    auto* picture = static_cast<SharedSegmentPicture*>(info);
    picture->giveBack(picture->state.get(), picture->data);
    delete picture;
}

// Faults every page in at once, so that neither side pays it during a grab. The kernel makes
// the pages in bulk; each is then written once through this mapping too, since a hypervisor may
// set up its own view of a page only on the process's first access (the first capture paid
// that, a few hundred milliseconds at 4K).
void sharedSegmentPopulate(uchar* data, std::size_t size)
{
    madvise(data, size, MADV_POPULATE_WRITE); // Linux 5.14; the loop does it alone before that
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    volatile uchar* pages = data;
    for (std::size_t at = 0; at < size; at += page)
        pages[at] = 0;
}
} // namespace

TRX11SharedSegments::TRX11SharedSegments(TRX11Connection& x)
    : m_state(std::make_shared<State>())
{
    m_state->x = &x;
}

TRX11SharedSegments::~TRX11SharedSegments()
{
    std::lock_guard lock(m_state->mutex);
    // Lent segments stay mapped for their pictures; the server lets go of all of them now.
    for (Segment& segment : m_state->segments) {
        if (segment.lent)
            m_state->detachFromServer(segment);
        else
            m_state->drop(segment);
    }
    std::erase_if(m_state->segments, [](const Segment& segment) { return !segment.lent; });
    m_state->x = nullptr;
    m_state->usable = false;
}

bool TRX11SharedSegments::usable()
{
    std::lock_guard lock(m_state->mutex);
    if (!m_state->checked) {
        m_state->checked = true;
        xcb_connection_t* c = m_state->x->connection();
        TRX11Reply<xcb_shm_query_version_reply_t> version(
            m_state->x->isOpen() ? xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr) : nullptr);
        m_state->usable = version != nullptr;
    }
    return m_state->usable;
}

void TRX11SharedSegments::disable()
{
    std::lock_guard lock(m_state->mutex);
    m_state->checked = true;
    m_state->usable = false;
    m_state->dropUnused();
}

void TRX11SharedSegments::letGoWhenUnused()
{
    std::lock_guard lock(m_state->mutex);
    m_state->keepOneWaiting = false;
    m_state->dropUnused();
}

std::optional<TRX11SharedSegments::Lease> TRX11SharedSegments::acquire(std::size_t bytes, bool populate)
{
    if (!usable())
        return std::nullopt;
    std::lock_guard lock(m_state->mutex);
    if (!m_state->usable)
        return std::nullopt;
    m_state->keepOneWaiting = true;
    for (Segment& segment : m_state->segments) {
        if (!segment.lent && segment.size >= bytes) {
            segment.lent = true;
            return Lease{segment.id, segment.data, segment.size};
        }
    }
    xcb_connection_t* c = m_state->x->connection();
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return std::nullopt; // out of shared memory: this grab goes the plain way
    void* address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return std::nullopt;
    }
    if (populate)
        sharedSegmentPopulate(static_cast<uchar*>(address), bytes);
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    TRX11Reply<xcb_generic_error_t> error(xcb_request_check(c, xcb_shm_attach_checked(c, segment, id, 0)));
    // Marked for removal at once: the segment then disappears with the last detach, even when the
    // program dies.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        shmdt(address);
        m_state->usable = false; // a remote server cannot reach our memory
        return std::nullopt;
    }
    // The unused segment was too small: it makes way for this one.
    m_state->dropUnused();
    m_state->segments.push_back(Segment{segment, static_cast<uchar*>(address), bytes, true});
    return Lease{segment, static_cast<uchar*>(address), bytes};
}

void TRX11SharedSegments::release(const Lease& lease)
{
    m_state->giveBack(lease.data);
}

QImage TRX11SharedSegments::wrap(const Lease& lease, const QSize& size, qsizetype bytesPerLine, QImage::Format format)
{
    auto* picture = new SharedSegmentPicture{
        m_state, [](void* state, uchar* data) { static_cast<State*>(state)->giveBack(data); }, lease.data};
    QImage image(lease.data, size.width(), size.height(), bytesPerLine, format, &sharedSegmentPictureGone, picture);
    if (image.isNull()) {
        delete picture;
        release(lease);
    }
    return image;
}

int TRX11SharedSegments::count() const
{
    std::lock_guard lock(m_state->mutex);
    return int(m_state->segments.size());
}

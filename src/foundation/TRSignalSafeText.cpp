#include "foundation/TRSignalSafeText.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

TRSignalSafeText::TRSignalSafeText(std::size_t capacity)
    : m_capacity(capacity)
    // Not zeroed: only written bytes are ever read, and untouched pages cost no memory until the
    // text grows into them.
    , m_buffers{std::make_unique_for_overwrite<char[]>(capacity), std::make_unique_for_overwrite<char[]>(capacity)}
{
    static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "a signal handler reads it");
}

bool TRSignalSafeText::append(const QByteArray& bytes)
{
    const std::uint64_t shown = m_shown.load(std::memory_order_relaxed);
    const std::size_t length = shown & ~bufferBit;
    const std::size_t added = std::size_t(bytes.size());
    if (added > m_capacity - length)
        return false;
    std::memcpy(m_buffers[shown & bufferBit ? 1 : 0].get() + length, bytes.constData(), added);
    m_shown.store((shown & bufferBit) | (length + added), std::memory_order_release);
    return true;
}

bool TRSignalSafeText::replace(const QByteArray& bytes)
{
    const std::uint64_t shown = m_shown.load(std::memory_order_relaxed);
    const std::uint64_t other = (shown & bufferBit) ^ bufferBit;
    if (std::size_t(bytes.size()) > m_capacity) {
        m_shown.store(other, std::memory_order_release);
        return false;
    }
    std::memcpy(m_buffers[other ? 1 : 0].get(), bytes.constData(), std::size_t(bytes.size()));
    m_shown.store(other | std::uint64_t(bytes.size()), std::memory_order_release);
    return true;
}

void TRSignalSafeText::writeTo(int fd) const
{
    const std::uint64_t shown = m_shown.load(std::memory_order_acquire);
    const char* at = m_buffers[shown & bufferBit ? 1 : 0].get();
    std::size_t left = shown & ~bufferBit;
    while (left > 0) {
        const ssize_t written = ::write(fd, at, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        at += written;
        left -= std::size_t(written);
    }
}

QByteArray TRSignalSafeText::text() const
{
    const std::uint64_t shown = m_shown.load(std::memory_order_acquire);
    return QByteArray(m_buffers[shown & bufferBit ? 1 : 0].get(), qsizetype(shown & ~bufferBit));
}

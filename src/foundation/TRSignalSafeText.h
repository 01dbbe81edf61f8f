#pragma once

#include <QByteArray>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

// Text that a signal handler can write out with write() while the program goes on changing
// it: the crash handlers write the log entries that are not on disk yet this way. The text
// lives in two fixed buffers. Appending writes behind what is shown and then shows the longer
// text with one atomic store; replacing fills the other buffer and then shows it. So a handler
// always finds whole, published bytes, unless it is still writing out one buffer while two
// replacements have gone by (then it may get part of a newer text).
//
// One changer at a time: the owner serialises append and replace.
class TRSignalSafeText {
public:
    explicit TRSignalSafeText(std::size_t capacity);
    TRSignalSafeText(const TRSignalSafeText&) = delete;
    TRSignalSafeText& operator=(const TRSignalSafeText&) = delete;

    // Adds the bytes behind the text; false (and nothing added) when they do not fit.
    bool append(const QByteArray& bytes);
    // Shows these bytes instead; false (and an empty text) when they do not fit.
    bool replace(const QByteArray& bytes);
    std::size_t capacity() const { return m_capacity; }

    // Async-signal-safe: writes the text shown now to the descriptor.
    void writeTo(int fd) const;
    // A copy of the text shown now.
    QByteArray text() const;

private:
    // The buffer shown (top bit) and the length of its text.
    static constexpr std::uint64_t bufferBit = std::uint64_t(1) << 63;

    std::size_t m_capacity;
    std::unique_ptr<char[]> m_buffers[2];
    std::atomic<std::uint64_t> m_shown{0};
};

#pragma once

#include <QByteArray>
#include <QImage>

#include <mutex>
#include <optional>
#include <vector>

// The encoded files an image's pixels have been made into so far, so that a capture that goes
// on the clipboard, into a file and to an upload is encoded once. An entry answers only for the
// pixels it was made from (their cache key, which changes whenever they may have been written,
// and their scale), so changed pixels never get old bytes. Safe from any thread.
class TRImageEncodings {
public:
    struct Key {
        qint64 pixels = 0;
        qreal scale = 1.0;
        int format = 0;
        unsigned quality = 0; // JPEG only
        bool shrinkRetina = false;

        bool operator==(const Key&) const = default;
    };

    // The key of an encoding of the pixels; the quality counts for JPEG (format 0) only.
    static Key keyFor(const QImage& pixels, int format, unsigned quality, bool shrinkRetina);

    std::optional<QByteArray> find(const Key& key) const;
    // Keeps the bytes (shared, not copied) in place of older entries beyond the last few.
    void remember(const Key& key, const QByteArray& bytes);

private:
    static constexpr std::size_t maxEntries = 2;

    mutable std::mutex m_mutex;
    std::vector<std::pair<Key, QByteArray>> m_entries; // oldest first
};

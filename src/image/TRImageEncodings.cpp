#include "image/TRImageEncodings.h"

#include "settings/TRAdvancedSettingsItem.h"

#include <algorithm>

TRImageEncodings::Key TRImageEncodings::keyFor(const QImage& pixels, int format, unsigned quality, bool shrinkRetina)
{
    return Key{pixels.cacheKey(), pixels.devicePixelRatio(), format,
               format == TRAdvancedSettingsItem::JPEG ? quality : 0u, shrinkRetina};
}

std::optional<QByteArray> TRImageEncodings::find(const Key& key) const
{
    std::lock_guard lock(m_mutex);
    const auto found
        = std::find_if(m_entries.begin(), m_entries.end(), [&key](const auto& entry) { return entry.first == key; });
    if (found == m_entries.end())
        return std::nullopt;
    return found->second;
}

void TRImageEncodings::remember(const Key& key, const QByteArray& bytes)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [&key](const auto& entry) { return entry.first == key; });
    m_entries.emplace_back(key, bytes);
    if (m_entries.size() > maxEntries)
        m_entries.erase(m_entries.begin());
}

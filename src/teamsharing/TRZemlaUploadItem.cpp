#include "teamsharing/TRZemlaUploadItem.h"

#include <QFileInfo>

std::uint64_t TRZemlaUploadItem::size() const
{
    if (data)
        return static_cast<std::uint64_t>(data->size());
    const QFileInfo info(filepath);
    return info.isFile() ? static_cast<std::uint64_t>(info.size()) : 0;
}

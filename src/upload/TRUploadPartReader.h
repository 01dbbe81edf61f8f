#pragma once

#include "foundation/TRError.h"
#include "upload/TRUploadPart.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class TRUploadObject;

// Hands out the parts of an upload item: ranges of the item's bytes, or, for an item that is a
// file on disk, of that file. The file is opened once; its size and modification time then
// are the upload's, and every part checks the file against them. Main thread.
class TRUploadPartReader {
public:
    // The file at the item's path when it has one, else the item's bytes.
    explicit TRUploadPartReader(const TRUploadObject& object);

    // Opens the file; an error when it cannot be read or no longer has the item's size.
    std::optional<TRError> open();
    std::uint64_t size() const { return m_size; }
    TRUploadPart part(std::uint64_t offset, std::uint64_t length) const;
    // An error when the file is no longer as it was opened.
    std::optional<TRError> checkUnchanged() const;

private:
    std::optional<QByteArray> m_data;
    QString m_path;
    std::uint64_t m_size = 0;
    std::shared_ptr<const TRUploadPart::File> m_file;
};

#pragma once

#include "foundation/TRError.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

// One part of an upload item, read where it is sent: a range of the item's bytes, or of its
// file (by pread, never a mapping, so a file cut short under the upload is an error and not a
// crash). The file is the one the upload opened; a read, or a check, finds it changed or cut
// short rather than sending bytes of two versions. A value; reading is safe on any thread.
class TRUploadPart {
public:
    static inline const QString errorDomain = QStringLiteral("TRUploadPart");
    enum ErrorCode { Unreadable = 1, Changed = 2 };

    // The open file and what it was like when opened.
    struct File {
        int fd = -1;
        QString name;
        std::uint64_t size = 0;
        std::int64_t modifiedSeconds = 0;
        std::int64_t modifiedNanoseconds = 0;
        std::uint64_t inode = 0;

        ~File();
        std::optional<TRError> changed() const;
    };

    TRUploadPart() = default;
    TRUploadPart(QByteArray bytes, std::uint64_t offset, std::uint64_t length);
    TRUploadPart(std::shared_ptr<const File> file, std::uint64_t offset, std::uint64_t length);

    std::uint64_t size() const { return m_length; }
    // Copies up to `length` bytes from `at` (within the part); -1 when the file no longer
    // gives them (cut short, unreadable), with the reason in *error.
    std::int64_t read(char* into, std::uint64_t at, std::uint64_t length, TRError* error = nullptr) const;
    // An error when the file is no longer as it was when the upload opened it.
    std::optional<TRError> changed() const;
    // The whole part, read at once; none (and the reason) when it cannot be.
    std::optional<QByteArray> bytes(TRError* error = nullptr) const;

private:
    QByteArray m_bytes;
    std::shared_ptr<const File> m_file;
    std::uint64_t m_offset = 0;
    std::uint64_t m_length = 0;
};

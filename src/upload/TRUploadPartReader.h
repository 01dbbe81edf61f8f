#pragma once

#include "foundation/TRError.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class TRUploadObject;

// Hands out the bytes of an upload item part by part: slices of the item's bytes, or, for an
// item that is a file on disk, reads of that file (pread on a worker, never a mapping, so a
// file cut short under the upload is an error and not a crash). The file is opened once; its
// size and modification time then are the upload's, and a read finds the file changed or cut
// short rather than sending bytes of two versions. Main thread.
class TRUploadPartReader {
public:
    static inline const QString errorDomain = QStringLiteral("TRUploadPartReader");
    enum ErrorCode { Unreadable = 1, Changed = 2, NoMemory = 3 };

    using Done = std::function<void(const std::optional<QByteArray>& bytes, const TRError& error)>;

    // The file at the item's path when it has one, else the item's bytes.
    explicit TRUploadPartReader(const TRUploadObject& object);
    ~TRUploadPartReader();
    TRUploadPartReader(const TRUploadPartReader&) = delete;
    TRUploadPartReader& operator=(const TRUploadPartReader&) = delete;

    // Opens the file; an error when it cannot be read or no longer has the item's size.
    std::optional<TRError> open();
    std::uint64_t size() const { return m_size; }
    // The bytes from the offset (a file's on a worker; done runs on the main thread, or at once
    // for bytes in memory). Nothing is called after cancel() or once the reader has gone.
    void read(std::uint64_t offset, std::uint64_t length, Done done);
    void cancel();
    // An error when the file is no longer as it was opened.
    std::optional<TRError> checkUnchanged() const;

private:
    struct File;

    std::optional<QByteArray> m_data;
    QString m_path;
    std::uint64_t m_size = 0;
    std::shared_ptr<File> m_file;
    std::shared_ptr<int> m_generation;
};

#pragma once

#include "foundation/TRError.h"

#include <QString>

#include <cstdint>
#include <optional>

class TRDownloadHandler;

// What a download tells the one that started it. Every download ends with finishedItsWork,
// whatever came before it: content, an error, or a refusal (which the handler has shown).
class TRDownloaderProtocol {
public:
    virtual ~TRDownloaderProtocol() = default;

    // The image arrived, as a PNG file at the path.
    virtual void downloaderReceivedContent(TRDownloadHandler* handler, const QString& path, const QString& mime,
                                           std::uint64_t size)
        = 0;
    // The download failed; no error: it was refused and the user has been told why.
    virtual void downloaderReceivedError(TRDownloadHandler* handler, const std::optional<TRError>& error) = 0;
    virtual void downloaderFinishedItsWork(TRDownloadHandler* handler) = 0;
    // Whether to take content of the type and announced size; taken unless answered otherwise.
    virtual bool downloaderReceivedType(TRDownloadHandler*, const QString& /*mime*/, std::uint64_t /*size*/)
    {
        return true;
    }
};

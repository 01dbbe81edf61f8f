#pragma once

#include "foundation/TRError.h"
#include "upload/TRUploadPart.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// What the multipart upload to the maker's cloud talks through: the JSON steps of the maker's
// API ("rpc/file/multipart_upload/…") and the PUT of each part to the object store's signed
// address. One step and one PUT may be in flight at a time; a new one replaces the old. Every
// callback runs on the main thread, exactly one per call, none after the call was cancelled.
class TRMultipartTransport {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    struct Preview {
        QByteArray data;
        QString mime;
    };
    struct PartResponse {
        int status = 0;
        Headers headers;
        // The value of the "ETag" header (names compared without regard to case); none when
        // the store sent none.
        std::optional<QByteArray> etag() const;
    };

    using StepReply = std::function<void(const QByteArray& body)>;
    using Failure = std::function<void(const TRError& error)>;
    using PartProgress = std::function<void(qint64 bytesWritten)>;
    using PartReply = std::function<void(const PartResponse& response)>;

    virtual ~TRMultipartTransport() = default;

    // Posts the parameters as the "query" field to the API's path; with a preview, as a
    // multipart POST that adds it as the part "preview".
    virtual void sendStep(const QString& path, const QJsonObject& parameters, const std::optional<Preview>& preview,
                          StepReply reply, Failure failure)
        = 0;
    // PUTs the part's bytes, read as they are sent, to the signed address with exactly the
    // headers given (nothing of the program's own). Any HTTP answer goes to reply, whatever its
    // status; a part whose file changed under it fails with the part's error.
    virtual void putPart(const QUrl& url, const Headers& headers, const TRUploadPart& part, PartProgress progress,
                         PartReply reply, Failure failure)
        = 0;
    virtual void cancelStep() = 0;
    virtual void cancelPart() = 0;
};

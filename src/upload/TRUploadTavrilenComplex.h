#pragma once

#include "foundation/TRScheduler.h"
#include "upload/TRMultipartTransport.h"
#include "upload/TRProgressItem.h"
#include "upload/TRResumableProtocol.h"
#include "upload/TRUploadConnectionHandler.h"

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>

class TRLastUpload;
class TRURLHandler;
class TRUploadPartReader;
struct TRUploadEnvironment;

// Uploads one large item to the maker's cloud in parts. The API opens the upload ("create"),
// hands out for each part a signed address of its object store with the headers to send, and
// confirms each part by the ETag the store answered; the last step confirms the whole and gives
// the file id, which becomes the item's link as for the one-request upload (a preview is added
// first when the item has one). Each part is read from the file (or the item's bytes) as it
// goes out: no copy of a part is held in memory.
//
// Failures are retried: a step whose connection failed, a PUT that broke off or that the store
// did not take (no 2xx, or no ETag) is tried again after a growing wait (4·n² seconds for the
// n-th failure in a row, counted across the steps of one part) at a freshly signed address,
// until the step's limit; then the user is told and the upload is cancelled on the server. A
// refused or missing token goes to the queue as for the one-request upload. The queue may pause
// the upload (it keeps its place on the server: a part in flight is dropped, a step of the API
// in flight is let finish) and resume it from the part it was at. A file
// that changes or is cut short under the upload fails it with a message.
//
// Stopping from outside cancels the upload on the server; the handler leaves the queue at
// once and winds down when the server answered. A finished upload winds down once its link step
// has run. Main thread; the clock and the transport are the caller's.
class TRUploadTavrilenComplex : public TRUploadConnectionHandler, public TRResumableProtocol, public TRProgressItem {
    Q_OBJECT
public:
    // Parts are of this size (the last one excepted)…
    static constexpr std::uint64_t minChunkSize = 6000000;
    static constexpr std::uint64_t maxChunkSize = 18000000;
    // …and every step that failed waits this long before it is tried again.
    static constexpr std::chrono::milliseconds stepDelay{1500};

    TRUploadTavrilenComplex(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                            TRURLHandler& links);
    // Talks through the given transport (tests give a scripted one).
    TRUploadTavrilenComplex(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                            TRURLHandler& links, std::unique_ptr<TRMultipartTransport> transport);
    ~TRUploadTavrilenComplex() override;

    static std::uint64_t chunkSizeForFileSize(std::uint64_t size);
    // ⌈size ÷ part size⌉, and one (empty) part for an empty item.
    static std::uint64_t chunkCountForFileSize(std::uint64_t size);
    // The wait before the retry of the n-th failure in a row.
    static std::chrono::milliseconds retryDelay(std::uint64_t failures);

    std::optional<QString> folderId() const { return m_folderId; }
    void setFolderId(const std::optional<QString>& folder) { m_folderId = folder; }

    void start() override;
    void stop() override;
    bool isWindingDown() const override { return m_linkStepPending || m_cancelPending; }
    // TRResumableProtocol
    void pause() override;
    void resume() override;
    // TRProgressItem
    TRProgress currentProgress() const override;

    std::uint64_t chunkSize() const { return m_chunkSize; }
    std::uint64_t chunkCount() const { return m_chunkCount; }
    std::uint64_t curChunk() const { return m_curChunk; }
    std::uint64_t errCount() const { return m_errCount; }
    const QString& uploadKey() const { return m_uploadKey; }
    const QString& fileId() const { return m_fileId; }
    bool isCanceled() const { return m_isCanceled; }

private:
    // The steps.
    void startCreate();
    void uploadPart();
    void confirmPart();
    void resignPart();
    void confirmFinish();
    void addPreview();
    void finish();
    // The waits: a plain delay, and the back-off timer (at most one pending).
    void later(std::function<void()> step);
    void startCreateDelayed();
    void resignPartDelayed();
    void addPreviewDelayed();
    void backOff(void (TRUploadTavrilenComplex::*step)());
    void cancelTimers();

    // Sends a step of the API, noting that one is in flight until it is answered.
    void sendStep(const QString& path, const QJsonObject& parameters,
                  const std::optional<TRMultipartTransport::Preview>& preview, TRMultipartTransport::StepReply reply,
                  TRMultipartTransport::Failure failure);
    void createReplied(const QByteArray& body);
    void partAnswered(const TRMultipartTransport::PartResponse& response);
    void partFailed(const TRError& error);
    // Stores "upload_key", "upload_url" and "headers" of a reply.
    void storeAddress(const QJsonObject& reply);
    // Counts a failure: true while the step may be tried again.
    bool countFailure(std::uint64_t limit);

    // Ends in failure: the listener and the user are told (with the text, when there is one),
    // and the upload is cancelled on the server.
    void failUpload(const QString& userText);
    void forceStop();
    void sendCancel();

    std::optional<QString> accessToken();
    void logError(const QString& name, const QString& reason, const QString& from);
    void logReplyError(const std::optional<QJsonObject>& reply, const TRError& parseError, const QString& from);
    QString connectionFailureText(const TRError& error) const;
    QString partRefusedText() const;
    QString fileFailureText(const TRError& error) const;
    QString linkForFile(const QString& fileId) const;

    const TRUploadEnvironment& m_environment;
    TRURLHandler& m_links;
    std::unique_ptr<TRMultipartTransport> m_transport;
    std::unique_ptr<TRUploadPartReader> m_reader;

    std::uint64_t m_size = 0;
    std::uint64_t m_chunkSize = 0;
    std::uint64_t m_chunkCount = 0;
    std::uint64_t m_curChunk = 0;
    std::uint64_t m_curChunkProgress = 0;
    QString m_uploadKey;
    QString m_uploadUrl;
    TRMultipartTransport::Headers m_headers;
    QString m_etag;
    QString m_fileId;
    std::uint64_t m_errCount = 0;
    TRScheduler::TimerId m_resignTimer = 0;
    std::set<TRScheduler::TimerId> m_delays;
    bool m_isCanceled = false;
    bool m_finished = false;
    bool m_paused = false;
    bool m_stepInFlight = false;
    bool m_linkStepPending = false;
    bool m_cancelPending = false;
    std::optional<QString> m_folderId;
};

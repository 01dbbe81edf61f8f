#pragma once

#include "teamsharing/TRZemlaUploadBase.h"

#include <QFile>

#include <chrono>
#include <cstdint>
#include <functional>

// Sends an item of 10 MiB or more to a channel in parts of 12,000,000 bytes: create, the parts
// numbered from 0, confirm, and abort when it gives up or is cancelled. Each step is retried
// after 4 × n² seconds (n failures in a row), up to 5 times for create and 6 for the others.
// A cancelled upload leaves the queue once the service has heard the abort.
class TRUploadZemlaMultipart : public TRZemlaUploadBase {
public:
    static constexpr std::uint64_t partSize = 12000000;
    static constexpr std::uint64_t createLimit = 4;
    static constexpr std::uint64_t stepLimit = 5;

    explicit TRUploadZemlaMultipart(const TRZemlaEnvironment& environment);
    ~TRUploadZemlaMultipart() override;

    static std::uint64_t chunkSizeForFileSize(std::uint64_t /*size*/) { return partSize; }
    // 4 × n² seconds after n failures in a row.
    static std::chrono::milliseconds retryDelay(std::uint64_t failures);

    void start() override;
    // Ends the upload and aborts it on the service once it has an upload id.
    void stop() override;
    void pause() override;
    // Marks the upload active; one that waited for a token starts over.
    void resume() override;
    TRZemlaProgress currentProgress() const override;

    std::uint64_t chunkCount() const { return m_chunkCount; }
    QString uploadId() const { return m_uploadId; }

private:
    enum class Step { Create, Part, Confirm, Abort };

    void startCreate();
    void uploadPart();
    void confirm();
    void abort();
    void later(Step step);
    void run(Step step);
    // Counts a failure of the step: a retry later, or the end.
    void failed(Step step);
    // Sends one step's call. A reply that is no reply ends the upload; one the service accepted
    // goes to accepted; one it refused to refused when given (true: handled), else it counts as
    // the step's failure, as does a failed request unless unreachable handles it.
    void post(const TRZemlaCall& call, Step step, std::function<void(const QJsonObject& reply)> accepted,
              TRZemlaTransport::Progress progress = {}, std::function<bool(const QJsonObject& reply)> refused = {},
              std::function<bool(const TRZemlaTransport::Error& error)> unreachable = {});
    void end();
    void finish();
    void baseStop();
    void dropData();
    void progressed(bool sending, double percent);
    double total() const;

    QFile m_file;
    QByteArray m_data;
    const char* m_bytes = nullptr;
    std::uint64_t m_length = 0;
    std::uint64_t m_chunkSize = partSize;
    std::uint64_t m_chunkCount = 0;
    std::uint64_t m_curChunk = 0;
    double m_chunkNumb = 0;
    double m_progress = 0;
    std::uint64_t m_errCount = 0;
    std::uint64_t m_resignTimer = 0;
    QString m_uploadId;
    std::unique_ptr<TRZemlaTransport::Running> m_request;
    bool m_waitingForToken = false;
    bool m_aborting = false;
    bool m_ended = false;
};

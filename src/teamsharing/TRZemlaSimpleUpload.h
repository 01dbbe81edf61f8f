#pragma once

#include "teamsharing/TRZemlaUploadBase.h"

// Sends an item smaller than 10 MiB to a channel (or the team's cloud) in one multipart POST.
// Without a usable token it waits, paused, until a sign-in gives the account one.
class TRZemlaSimpleUpload : public TRZemlaUploadBase {
public:
    using TRZemlaUploadBase::TRZemlaUploadBase;
    ~TRZemlaSimpleUpload() override;

    void start() override;
    void stop() override;
    TRZemlaProgress currentProgress() const override;

    // The request start() sends for the token.
    TRZemlaCall call(const QString& token) const;

private:
    void replied(const QByteArray& body);
    void progressed(bool sending, double percent);

    std::unique_ptr<TRZemlaTransport::Running> m_request;
    double m_progress = 0.0;
    bool m_stopped = false;
};

#pragma once

#include "teamsharing/TRZemlaFile.h"
#include "teamsharing/TRZemlaHandler.h"

#include <functional>
#include <memory>

// Asks the team-sharing service about one shared file, for all the user's accounts at once.
class TRZemlaFileInfo : public TRZemlaHandler {
public:
    using Success = std::function<void(const TRZemlaFile& file)>;

    explicit TRZemlaFileInfo(const TRZemlaEnvironment& environment);
    ~TRZemlaFileInfo() override;

    void setFileId(const QString& id) { m_fileId = id; }
    void setSuccess(Success success) { m_success = std::move(success); }

    void start() override;
    void stop() override;

private:
    QString m_fileId;
    Success m_success;
    std::unique_ptr<TRZemlaTransport::Running> m_request;
    bool m_stopped = false;
};

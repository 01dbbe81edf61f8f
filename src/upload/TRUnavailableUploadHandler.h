#pragma once

#include "upload/TRUploadConnectionHandler.h"

struct TRUploadEnvironment;

// Stands in for the handler of a service whose uploads this version does not have yet: when
// the queue starts it, it tells the user so (and the upload's listener that it failed) and
// leaves the queue. Nothing is sent anywhere.
class TRUnavailableUploadHandler : public TRUploadConnectionHandler {
    Q_OBJECT
public:
    TRUnavailableUploadHandler(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                               int service);

    int service() const { return m_service; }
    void start() override;

private:
    const TRUploadEnvironment& m_environment;
    const int m_service;
};

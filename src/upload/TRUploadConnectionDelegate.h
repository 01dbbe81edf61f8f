#pragma once

#include <QString>

// A listener for the outcome of an upload or a connection test (the settings pages of the
// storage services). Every operation is optional.
class TRUploadConnectionDelegate {
public:
    virtual ~TRUploadConnectionDelegate() = default;

    virtual void uploadSuccessful() { }
    virtual void uploadFailed() { }
    virtual void uploadWrongCredentials() { }
    virtual void uploadConnectionRefused() { }
    virtual void uploadConnectionSuccessful() { }
    // The connection failed as the reason tells (it names the address tried and what failed, in
    // the user's words). Listeners that do not tell it apart hear a refused connection.
    virtual void uploadConnectionFailed(const QString& reason)
    {
        Q_UNUSED(reason);
        uploadConnectionRefused();
    }
    // The server answered with another key than the one recorded for it: nothing was sent.
    // Listeners that do not tell it apart hear a refused connection.
    virtual void uploadHostKeyChanged(const QString& detail)
    {
        Q_UNUSED(detail);
        uploadConnectionRefused();
    }
};

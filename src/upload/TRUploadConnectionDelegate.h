#pragma once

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
};

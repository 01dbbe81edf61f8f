#pragma once

#include <QString>

#include <memory>

class TRUploadConnectionDelegate;
class TRUploadObject;
class TRURLHandler;
struct TRUploadEnvironment;

// How an upload to the user's own server (SFTP, FTP, WebDAV) ends well: the listener hears of
// it, the message window hides, and with a base URL the link (the base URL and the encoded
// name, exactly one "/" between them) goes to the link step with a history record named after
// the service; without one the user is told that the file arrived. A movie or GIF then tells
// the video viewer, after the link step has run.
class TRServerUploadFinish {
public:
    struct Upload {
        std::shared_ptr<TRUploadObject> object;
        // The name on the server, and the account's base URL (may be empty).
        QString name;
        QString baseURL;
        // The history's name of the destination ("sFTP", "FTP", "WebDAV").
        QString previewSource;
    };

    static void finish(const TRUploadEnvironment& environment, TRURLHandler& links,
                       TRUploadConnectionDelegate* listener, const Upload& upload);
    // The public link of a name under a base URL.
    static QString linkFor(const QString& baseURL, const QString& name);
};

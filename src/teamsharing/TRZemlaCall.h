#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// One POST to the team-sharing service, as the requests describe it: text fields, in-memory
// parts and at most one file read from disk, or a JSON body. It goes out as a multipart form
// when it has a part or a file or multipart is forced, as a JSON body when it has one, and as
// a URL-encoded form otherwise (the transport encodes the values once).
struct TRZemlaCall {
    struct Part {
        QString name;
        QByteArray data;
        QString mime;
        // Empty: the part carries no file name, unless filenameAlways asks for filename="".
        QString filename;
        bool filenameAlways = false;
    };
    struct FilePart {
        QString name;
        QString path;
        QString mime;
        QString filename;
    };

    QUrl url;
    QList<QPair<QString, QString>> fields;
    QList<Part> parts;
    std::optional<FilePart> file;
    bool forceMultipart = false;
    std::optional<QByteArray> jsonBody;

    bool isMultipart() const { return forceMultipart || !parts.isEmpty() || file.has_value(); }
    void field(const QString& name, const QString& value) { fields.append({name, value}); }
};

// How the requests reach the service: the program's HTTPS request behind a small interface.
// Every block runs on the main thread, at most one of done and failed, none once the running
// call is dropped.
class TRZemlaTransport {
public:
    struct Error {
        // The connection's error code; noInternet when the computer is offline.
        int code = 0;
        QString description;
        QString underlying;
    };
    static constexpr int noInternet = -1009;

    // The body of whatever reply came, whatever its HTTP status.
    using Done = std::function<void(const QByteArray& body)>;
    // While sending: true and the share sent in percent; afterwards false.
    using Progress = std::function<void(bool sending, double percent)>;
    using Failed = std::function<void(const Error& error)>;

    // Dropping it cancels the call.
    class Running {
    public:
        virtual ~Running() = default;
    };

    virtual ~TRZemlaTransport() = default;
    virtual std::unique_ptr<Running> post(const TRZemlaCall& call, Done done, Progress progress, Failed failed) = 0;
};

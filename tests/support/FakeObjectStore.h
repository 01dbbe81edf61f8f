#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class DroppingHttpsServer;

namespace tavrilen::test {

// The object store behind the maker's multipart upload, as an HTTPS server on 127.0.0.1 inside
// the test process (cpp-httplib). The API fake signs an address for each part: the query
// carries the signature's generation and an HMAC over the path, the generation and the values of
// the headers handed out with it, which the client must send unchanged. A PUT whose signature
// does not match those headers is refused (403) and noted as a problem; a PUT at an expired
// signature is refused (403) as a real store does, without a problem. A stored part is
// answered with its MD5 as ETag. On cue the store drops the connection in the middle of a part
// (the address then points at a dropping server), answers without an ETag, or answers 503.
// "/plain/…" takes an unsigned PUT of anything (what curl sends in the benchmark). Thread-safe.
class FakeObjectStore {
public:
    enum class Fault { NoETag, ServerError, Drop };
    struct Address {
        QUrl url;
        QList<QPair<QString, QString>> headers;
    };
    struct Stored {
        qint64 size = 0;
        QByteArray etag;
        QByteArray bytes; // empty unless bytes are kept
    };

    // Keeps the parts' bytes (tests) or only their sizes and ETags (the benchmark).
    explicit FakeObjectStore(bool keepBytes = true);
    ~FakeObjectStore();
    FakeObjectStore(const FakeObjectStore&) = delete;
    FakeObjectStore& operator=(const FakeObjectStore&) = delete;

    bool isRunning() const;
    QUrl url(const QString& path = {}) const;

    // A signed address for part `part` (0-based) of the upload.
    Address sign(const QString& upload, int part);
    // Every address signed so far is refused as expired from now on.
    void expireSignatures();
    // The next `times` PUTs of the part (-1: of any part) meet the fault.
    void failPart(int part, Fault fault, int times = 1);
    void clearFaults();

    std::optional<Stored> part(const QString& upload, int part) const;
    // The parts 0 … count−1 end to end; none when one is missing.
    std::optional<QByteArray> assemble(const QString& upload, int count) const;
    QList<qint64> partSizes(const QString& upload) const;
    // PUT attempts per part (every answer counted, refused ones too).
    QMap<int, int> attempts(const QString& upload) const;
    void dropUpload(const QString& upload);
    bool hasUpload(const QString& upload) const;
    // Bytes taken by "/plain/…" PUTs.
    qint64 plainBytes() const;
    int putCount() const;
    // Connections dropped on cue.
    int drops() const;
    QStringList problems() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
    std::unique_ptr<DroppingHttpsServer> m_dropping;
};

} // namespace tavrilen::test

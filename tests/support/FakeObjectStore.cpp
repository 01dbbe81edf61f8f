#include "support/FakeObjectStore.h"

#include "support/DroppingHttpsServer.h"
#include "support/TestCertificates.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QSet>
#include <QUrlQuery>

#include <httplib.h>

#include <limits>
#include <mutex>
#include <thread>

namespace tavrilen::test {

namespace {
const QByteArray storeKey = QByteArrayLiteral("fake-store-signing-key");
const QString storeContentType = QStringLiteral("application/octet-stream");
const QString storeAcl = QStringLiteral("private");

QByteArray storeSignature(const QString& path, int generation, const QString& contentType, const QString& acl)
{
    const QByteArray text
        = QStringLiteral("PUT\n%1\n%2\n%3\n%4").arg(path).arg(generation).arg(contentType, acl).toUtf8();
    return QMessageAuthenticationCode::hash(text, storeKey, QCryptographicHash::Sha256).toHex();
}
} // namespace

struct FakeObjectStore::State {
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    int port = 0;
    bool keepBytes = true;
    QString droppingUrl;

    mutable std::mutex mutex;
    int generation = 1;
    int validFrom = 1;
    struct Cue {
        int part;
        Fault fault;
        int times;
    };
    QList<Cue> cues;
    QMap<QString, QMap<int, Stored>> uploads;
    // Uploads the API has dropped: their parts are no longer taken.
    QSet<QString> dropped;
    QMap<QString, QMap<int, int>> attempts;
    qint64 plainBytes = 0;
    int puts = 0;
    QStringList problems;

    // Takes the cue for the part, when there is one.
    std::optional<Fault> takeCue(int part, bool drop)
    {
        for (auto& cue : cues) {
            if ((cue.part == part || cue.part == -1) && (cue.fault == Fault::Drop) == drop && cue.times > 0) {
                --cue.times;
                return cue.fault;
            }
        }
        return std::nullopt;
    }

    void put(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader)
    {
        QCryptographicHash md5(QCryptographicHash::Md5);
        QByteArray bytes;
        qint64 size = 0;
        const bool whole = reader([&](const char* data, size_t length) {
            md5.addData(QByteArrayView(data, qsizetype(length)));
            if (keepBytes)
                bytes.append(data, qsizetype(length));
            size += qint64(length);
            return true;
        });
        // A body cut short (the client gave up on it) stores nothing, as a real store does: a part
        // stored late from it would bring back an upload the API has dropped since.
        if (!whole) {
            response.status = 400;
            return;
        }
        const QString path = QString::fromStdString(request.path);
        std::lock_guard lock(mutex);
        ++puts;
        const QByteArray etag = '"' + md5.result().toHex() + '"';
        if (path.startsWith(QLatin1String("/plain/"))) {
            plainBytes += size;
            response.status = 200;
            response.set_header("ETag", etag.toStdString());
            return;
        }
        // "/<upload>/<part>"
        const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (segments.size() != 2) {
            response.status = 404;
            return;
        }
        const QString upload = segments[0];
        const int part = segments[1].toInt();
        ++attempts[upload][part];
        if (dropped.contains(upload)) {
            response.status = 404;
            response.set_content("<Error><Code>NoSuchUpload</Code></Error>", "application/xml");
            return;
        }
        const int signedGeneration = QString::fromStdString(request.get_param_value("X-Generation")).toInt();
        const QByteArray signature = QByteArray::fromStdString(request.get_param_value("X-Signature"));
        const QString contentType = QString::fromStdString(request.get_header_value("Content-Type"));
        const QString acl = QString::fromStdString(request.get_header_value("x-store-acl"));
        if (signature != storeSignature(path, signedGeneration, contentType, acl)) {
            problems << QStringLiteral("%1: the signature does not match the headers sent (Content-Type \"%2\", "
                                       "x-store-acl \"%3\")")
                            .arg(path, contentType, acl);
            response.status = 403;
            response.set_content("<Error><Code>SignatureDoesNotMatch</Code></Error>", "application/xml");
            return;
        }
        if (signedGeneration < validFrom) {
            response.status = 403;
            response.set_content("<Error><Code>AccessDenied</Code><Message>Request has expired</Message></Error>",
                                 "application/xml");
            return;
        }
        if (const auto fault = takeCue(part, false)) {
            if (*fault == Fault::ServerError) {
                response.status = 503;
                response.set_content("<Error><Code>SlowDown</Code></Error>", "application/xml");
                return;
            }
            // Stored, as the store says, but without naming the part.
            response.status = 200;
            return;
        }
        uploads[upload][part] = Stored{size, etag, bytes};
        response.status = 200;
        response.set_header("ETag", etag.toStdString());
    }
};

FakeObjectStore::FakeObjectStore(bool keepBytes)
    : m_state(std::make_unique<State>())
    , m_dropping(std::make_unique<DroppingHttpsServer>(256 * 1024))
{
    m_state->keepBytes = keepBytes;
    m_state->droppingUrl = m_dropping->url().toString();
    const TestCertificates& certificates = TestCertificates::shared();
    if (!certificates.valid)
        return;
    m_state->server = std::make_unique<httplib::SSLServer>(certificates.serverPem.toLocal8Bit().constData(),
                                                           certificates.serverKey.toLocal8Bit().constData());
    State* state = m_state.get();
    m_state->server->Put(".*",
                         [state](const httplib::Request& request, httplib::Response& response,
                                 const httplib::ContentReader& reader) { state->put(request, response, reader); });
    m_state->server->set_payload_max_length(std::numeric_limits<size_t>::max());
    // Small answers go at once, as real servers send them (no Nagle wait on the client's ACK).
    m_state->server->set_tcp_nodelay(true);
    // Connections are kept as a real store keeps them: for many requests.
    m_state->server->set_keep_alive_timeout(1);
    m_state->server->set_keep_alive_max_count(1000);
    m_state->port = m_state->server->bind_to_any_port("127.0.0.1");
    if (m_state->port <= 0)
        return;
    m_state->thread = std::thread([state] { state->server->listen_after_bind(); });
    for (int i = 0; i < 500 && !m_state->server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

FakeObjectStore::~FakeObjectStore()
{
    if (m_state->server)
        m_state->server->stop();
    if (m_state->thread.joinable())
        m_state->thread.join();
}

bool FakeObjectStore::isRunning() const
{
    return m_state->server && m_state->server->is_running() && m_dropping->isListening();
}

QUrl FakeObjectStore::url(const QString& path) const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_state->port).arg(path));
}

FakeObjectStore::Address FakeObjectStore::sign(const QString& upload, int part)
{
    std::lock_guard lock(m_state->mutex);
    const QString path = QStringLiteral("/%1/%2").arg(upload).arg(part);
    const int generation = m_state->generation;
    const bool drop = m_state->takeCue(part, true).has_value();
    QUrl address(drop ? m_state->droppingUrl + path : url(path).toString());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("X-Generation"), QString::number(generation));
    query.addQueryItem(QStringLiteral("X-Signature"),
                       QString::fromLatin1(storeSignature(path, generation, storeContentType, storeAcl)));
    address.setQuery(query);
    return Address{address,
                   {{QStringLiteral("Content-Type"), storeContentType}, {QStringLiteral("x-store-acl"), storeAcl}}};
}

void FakeObjectStore::expireSignatures()
{
    std::lock_guard lock(m_state->mutex);
    m_state->validFrom = ++m_state->generation;
}

void FakeObjectStore::failPart(int part, Fault fault, int times)
{
    std::lock_guard lock(m_state->mutex);
    m_state->cues.append({part, fault, times});
}

void FakeObjectStore::clearFaults()
{
    std::lock_guard lock(m_state->mutex);
    m_state->cues.clear();
}

std::optional<FakeObjectStore::Stored> FakeObjectStore::part(const QString& upload, int part) const
{
    std::lock_guard lock(m_state->mutex);
    const auto parts = m_state->uploads.value(upload);
    if (!parts.contains(part))
        return std::nullopt;
    return parts.value(part);
}

std::optional<QByteArray> FakeObjectStore::assemble(const QString& upload, int count) const
{
    std::lock_guard lock(m_state->mutex);
    const auto parts = m_state->uploads.value(upload);
    QByteArray whole;
    for (int i = 0; i < count; ++i) {
        if (!parts.contains(i))
            return std::nullopt;
        whole += parts.value(i).bytes;
    }
    return whole;
}

QList<qint64> FakeObjectStore::partSizes(const QString& upload) const
{
    std::lock_guard lock(m_state->mutex);
    QList<qint64> sizes;
    for (const Stored& stored : m_state->uploads.value(upload))
        sizes << stored.size;
    return sizes;
}

QMap<int, int> FakeObjectStore::attempts(const QString& upload) const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->attempts.value(upload);
}

void FakeObjectStore::dropUpload(const QString& upload)
{
    std::lock_guard lock(m_state->mutex);
    m_state->uploads.remove(upload);
    m_state->dropped.insert(upload);
}

bool FakeObjectStore::hasUpload(const QString& upload) const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->uploads.contains(upload);
}

qint64 FakeObjectStore::plainBytes() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->plainBytes;
}

int FakeObjectStore::putCount() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->puts;
}

int FakeObjectStore::drops() const
{
    return m_dropping->drops();
}

QStringList FakeObjectStore::problems() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->problems;
}

} // namespace tavrilen::test

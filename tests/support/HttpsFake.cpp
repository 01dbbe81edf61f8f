#include "support/HttpsFake.h"

#include "support/TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace tavrilen::test {

QByteArray HttpsFakeRequest::header(const QByteArray& name) const
{
    for (const auto& pair : headers)
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return pair.second;
    return {};
}

std::optional<HttpsFakeRequest::Part> HttpsFakeRequest::part(const QString& name) const
{
    for (const Part& p : parts)
        if (p.name == name)
            return p;
    return std::nullopt;
}

namespace {
QByteArray toBytes(const std::string& text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

QString toText(const std::string& text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A form body as browsers send it: "+" is a space, the rest percent-encoded.
void addFormFields(const QByteArray& text, QMap<QString, QString>& fields)
{
    for (const QByteArray& pair : text.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        auto decode = [](QByteArray part) {
            return QString::fromUtf8(QByteArray::fromPercentEncoding(part.replace('+', ' ')));
        };
        fields.insert(decode(pair.left(equals < 0 ? pair.size() : equals)),
                      equals < 0 ? QString() : decode(pair.mid(equals + 1)));
    }
}
} // namespace

struct HttpsFake::State {
    std::unique_ptr<httplib::Server> server;
    bool plain = false;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    QMap<QPair<QString, QString>, Handler> handlers;
    QList<QPair<QPair<QString, QString>, Handler>> prefixHandlers;
    QList<HttpsFakeRequest> requests;
    std::atomic<bool> released{false};
    std::atomic<qint64> paddingSent{0};
    std::atomic<bool> stopping{false};

    void serve(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader* reader)
    {
        HttpsFakeRequest received;
        received.method = toText(request.method);
        received.path = toText(request.path);
        for (const auto& [name, value] : request.headers)
            received.headers.append({toBytes(name), toBytes(value)});
        for (const auto& [name, value] : request.params)
            received.params.insert(toText(name), toText(value));
        if (reader) {
            if (request.is_multipart_form_data()) {
                const std::string type = request.get_header_value("Content-Type");
                const auto at = type.find("boundary=");
                if (at != std::string::npos)
                    received.boundary = toBytes(type.substr(at + 9));
                (*reader)(
                    [&](const httplib::MultipartFormData& part) {
                        received.parts.append(
                            {toText(part.name), toText(part.filename), toText(part.content_type), {}});
                        return true;
                    },
                    [&](const char* data, size_t length) {
                        if (!received.parts.isEmpty())
                            received.parts.last().content.append(data, qsizetype(length));
                        return true;
                    });
            } else {
                (*reader)([&](const char* data, size_t length) {
                    received.body.append(data, qsizetype(length));
                    return true;
                });
                if (received.header("Content-Type").startsWith("application/x-www-form-urlencoded"))
                    addFormFields(received.body, received.params);
            }
        }

        Handler handler;
        {
            std::lock_guard lock(mutex);
            requests.append(received);
            handler = handlers.value({received.method, received.path});
            for (const auto& [key, prefixed] : prefixHandlers)
                if (!handler && key.first == received.method && received.path.startsWith(key.second))
                    handler = prefixed;
        }
        if (!handler) {
            response.status = 404;
            response.set_content("{\"result\": false, \"error\": 404}", "application/json");
            return;
        }
        const HttpsFakeReply reply = handler(received);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(reply.delayMs);
        while (std::chrono::steady_clock::now() < until && !released && !stopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        response.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            response.set_header(name.toStdString(), value.toStdString());
        const std::string body = reply.body.toStdString();
        if (reply.paddedTo > 0) {
            const auto total = size_t(std::max<qint64>(reply.paddedTo, qint64(body.size())));
            const auto provide = [this, body, total](size_t offset, httplib::DataSink& sink) {
                static const std::string spaces(64 * 1024, ' ');
                if (offset >= total || stopping)
                    return false;
                const size_t piece = std::min(offset < body.size() ? body.size() - offset : spaces.size(), total - offset);
                if (!sink.write(offset < body.size() ? body.data() + offset : spaces.data(), piece))
                    return false;
                paddingSent += qint64(piece);
                return true;
            };
            if (reply.chunked)
                response.set_chunked_content_provider(
                    reply.contentType.toStdString(), [provide, total](size_t offset, httplib::DataSink& sink) {
                        if (offset >= total) {
                            sink.done();
                            return true;
                        }
                        return provide(offset, sink);
                    });
            else
                response.set_content_provider(total, reply.contentType.toStdString(),
                                              [provide](size_t offset, size_t, httplib::DataSink& sink) {
                                                  return provide(offset, sink);
                                              });
            return;
        }
        if (reply.chunked) {
            response.set_chunked_content_provider(
                reply.contentType.toStdString(), [body](size_t offset, httplib::DataSink& sink) {
                    if (offset >= body.size()) {
                        sink.done();
                        return true;
                    }
                    const size_t piece = std::min<size_t>(64 * 1024, body.size() - offset);
                    return sink.write(body.data() + offset, piece);
                });
            return;
        }
        if (reply.cutAfter >= 0) {
            const size_t cut = std::min(size_t(reply.cutAfter), body.size());
            response.set_content_provider(body.size(), reply.contentType.toStdString(),
                                          [body, cut](size_t, size_t, httplib::DataSink& sink) {
                                              sink.write(body.data(), cut);
                                              return false;
                                          });
            return;
        }
        response.set_content(body, reply.contentType.toStdString());
    }
};

HttpsFake::HttpsFake(Scheme scheme)
    : m_state(std::make_unique<State>())
{
    m_state->plain = scheme == Scheme::PlainHttp;
    if (m_state->plain) {
        m_state->server = std::make_unique<httplib::Server>();
    } else {
        const TestCertificates& certificates = TestCertificates::shared();
        if (!certificates.valid)
            return;
        m_state->server = std::make_unique<httplib::SSLServer>(certificates.serverPem.toLocal8Bit().constData(),
                                                               certificates.serverKey.toLocal8Bit().constData());
    }
    State* state = m_state.get();
    auto withReader = [state](const httplib::Request& request, httplib::Response& response,
                              const httplib::ContentReader& reader) { state->serve(request, response, &reader); };
    m_state->server->Get(".*", [state](const httplib::Request& request, httplib::Response& response) {
        state->serve(request, response, nullptr);
    });
    m_state->server->Post(".*", withReader);
    m_state->server->Put(".*", withReader);
    m_state->server->Delete(".*", [state](const httplib::Request& request, httplib::Response& response) {
        state->serve(request, response, nullptr);
    });
    m_state->server->set_payload_max_length(64 * 1024 * 1024);
    // Small answers go at once, as real servers send them (no Nagle wait on the client's ACK).
    m_state->server->set_tcp_nodelay(true);
    // An idle connection of a client is not kept long: stopping waits for it.
    m_state->server->set_keep_alive_timeout(1);
    m_state->port = m_state->server->bind_to_any_port("127.0.0.1");
    if (m_state->port <= 0)
        return;
    m_state->thread = std::thread([state] { state->server->listen_after_bind(); });
    for (int i = 0; i < 500 && !m_state->server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

HttpsFake::~HttpsFake()
{
    m_state->stopping = true;
    if (m_state->server)
        m_state->server->stop();
    if (m_state->thread.joinable())
        m_state->thread.join();
}

bool HttpsFake::isRunning() const
{
    return m_state->server && m_state->server->is_running();
}

quint16 HttpsFake::port() const
{
    return quint16(m_state->port);
}

QUrl HttpsFake::url(const QString& path) const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                    .arg(m_state->plain ? QStringLiteral("http") : QStringLiteral("https"))
                    .arg(m_state->port)
                    .arg(path));
}

void HttpsFake::on(const QString& method, const QString& path, Handler handler)
{
    std::lock_guard lock(m_state->mutex);
    m_state->handlers.insert({method, path}, std::move(handler));
}

void HttpsFake::onPrefix(const QString& method, const QString& prefix, Handler handler)
{
    std::lock_guard lock(m_state->mutex);
    m_state->prefixHandlers.append({{method, prefix}, std::move(handler)});
}

QList<HttpsFakeRequest> HttpsFake::requests() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->requests;
}

int HttpsFake::requestCount() const
{
    std::lock_guard lock(m_state->mutex);
    return int(m_state->requests.size());
}

void HttpsFake::clearRequests()
{
    std::lock_guard lock(m_state->mutex);
    m_state->requests.clear();
    m_state->released = false;
}

void HttpsFake::release()
{
    m_state->released = true;
}

qint64 HttpsFake::paddingSent() const
{
    return m_state->paddingSent;
}

QString HttpsFake::writeEndpointsFile(const QString& folder, const QMap<QString, QUrl>& entries, Trust trust)
{
    QJsonObject named;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        named.insert(it.key(), it.value().toString());
    QJsonObject root{{QStringLiteral("entries"), named}};
    if (trust == Trust::TestAuthority)
        root.insert(QStringLiteral("trust"), TestCertificates::shared().caPem);
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/endpoints.json");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(root).toJson());
    return path;
}

} // namespace tavrilen::test

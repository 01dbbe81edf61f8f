#include "support/FakeYandexDisk.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

namespace tavrilen::test {

namespace {

HttpsFakeReply yandexError(int status, const QString& error, const QString& description)
{
    return HttpsFakeReply::json(
        replyText(QJsonObject{{"error", error}, {"message", description}, {"description", description}}), status);
}

QString parentOf(const QString& path)
{
    const int slash = path.lastIndexOf('/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

} // namespace

FakeYandexDisk::FakeYandexDisk(HttpsFake& server)
    : m_server(server)
    , m_uploadBase(server.url())
{
    server.on("GET", "/yandex-oauth/authorize", [this](const HttpsFakeRequest& request) {
        std::lock_guard lock(m_mutex);
        if (request.params.value("response_type") != "token")
            m_problems << "authorisation without response_type=token";
        if (request.params.value("client_id") != clientId)
            m_problems << "authorisation with client id " + request.params.value("client_id");
        if (request.params.value("state").size() < 16)
            m_problems << "authorisation without a state";
        QUrlQuery fragment;
        if (m_denySignIn) {
            fragment.addQueryItem("error", "access_denied");
        } else {
            fragment.addQueryItem("access_token", QString::fromLatin1(QUrl::toPercentEncoding(m_token)));
            fragment.addQueryItem("token_type", "bearer");
            fragment.addQueryItem("expires_in", "31536000");
        }
        const QString state = m_forgeState ? QStringLiteral("forged-state-0123456789") : request.params.value("state");
        fragment.addQueryItem("state", QString::fromLatin1(QUrl::toPercentEncoding(state)));
        HttpsFakeReply reply;
        reply.status = 302;
        reply.contentType = "text/html";
        reply.headers.append({"Location", "tvrln://yandex/auth#" + fragment.query(QUrl::FullyEncoded).toUtf8()});
        return reply;
    });
    server.on("GET", "/yandex-login/info", [this](const HttpsFakeRequest& request) {
        if (HttpsFakeReply refused = check(request, true); refused.status != 200)
            return refused;
        std::lock_guard lock(m_mutex);
        if (request.params.value("format") != "json")
            m_problems << "login info without format=json";
        return HttpsFakeReply::json(replyText(QJsonObject{{"login", login}, {"id", "1130000012345678"}}));
    });
    server.on("GET", "/v1/disk/resources/upload", [this](const HttpsFakeRequest& request) {
        if (HttpsFakeReply refused = check(request, true); refused.status != 200)
            return refused;
        std::lock_guard lock(m_mutex);
        const QString path = diskPath(request);
        if (request.params.value("overwrite") != "true")
            m_problems << "upload address asked without overwrite=true";
        if (!m_folders.contains(parentOf(path)))
            return yandexError(409, "DiskPathDoesntExistsError", "Specified path \"" + path + "\" doesn't exists.");
        const QString id = QString::number(++m_counter);
        m_pendingUploads.insert(id, path);
        QUrl href = m_uploadBase;
        href.setPath("/upload-target/" + id);
        href.setQuery("sign=opaque%2Bsig&id=" + id);
        return HttpsFakeReply::json(
            replyText(QJsonObject{{"href", href.toString(QUrl::FullyEncoded)}, {"method", "PUT"}, {"templated", false}}));
    });
    server.onPrefix("PUT", "/upload-target/", [this](const HttpsFakeRequest& request) {
        std::lock_guard lock(m_mutex);
        ++m_puts;
        const QString id = request.path.mid(QStringLiteral("/upload-target/").size());
        if (request.params.value("sign") != "opaque+sig" || request.params.value("id") != id)
            m_problems << "the upload address was changed";
        if (!request.header("Authorization").isEmpty())
            m_problems << "the token went to the upload address";
        HttpsFakeReply reply = HttpsFakeReply::json("", m_putStatus);
        reply.delayMs = m_putDelay;
        if (!m_pendingUploads.contains(id)) {
            m_problems << "a PUT to an address never handed out";
            reply.status = 404;
            return reply;
        }
        if (m_serverError) {
            reply.status = m_serverError;
            return reply;
        }
        // A PUT whose connection was cut stores nothing.
        if (request.body.size() < request.header("Content-Length").toLongLong())
            return reply;
        if (m_putStatus == 201)
            m_files.insert(m_pendingUploads.take(id), request.body);
        return reply;
    });
    server.on("PUT", "/v1/disk/resources/publish", [this](const HttpsFakeRequest& request) {
        if (HttpsFakeReply refused = check(request, true); refused.status != 200)
            return refused;
        std::lock_guard lock(m_mutex);
        const QString path = diskPath(request);
        if (!m_files.contains(path) && !m_folders.contains(path))
            return yandexError(404, "DiskNotFoundError", "Resource not found.");
        if (!m_public.contains(path))
            m_public << path;
        QUrl href = m_server.url("/v1/disk/resources");
        href.setQuery("path=" + QString::fromLatin1(QUrl::toPercentEncoding("disk:" + path)));
        return HttpsFakeReply::json(
            replyText(QJsonObject{{"href", href.toString(QUrl::FullyEncoded)}, {"method", "GET"}, {"templated", false}}));
    });
    server.on("GET", "/v1/disk/resources", [this](const HttpsFakeRequest& request) {
        if (HttpsFakeReply refused = check(request, true); refused.status != 200)
            return refused;
        std::lock_guard lock(m_mutex);
        if (request.params.value("limit") != "1000")
            m_problems << "a listing without limit=1000";
        return resource(diskPath(request));
    });
}

QMap<QString, QUrl> FakeYandexDisk::endpoints() const
{
    return {{QStringLiteral("yandex.oauth"), m_server.url("/yandex-oauth")},
            {QStringLiteral("yandex.login"), m_server.url("/yandex-login")},
            {QStringLiteral("yandex.disk"), m_server.url("/v1/disk")}};
}

void FakeYandexDisk::setUploadBase(const QUrl& base)
{
    std::lock_guard lock(m_mutex);
    m_uploadBase = base;
}

QString FakeYandexDisk::token() const
{
    std::lock_guard lock(m_mutex);
    return m_token;
}

void FakeYandexDisk::setToken(const QString& token)
{
    std::lock_guard lock(m_mutex);
    m_token = token;
    m_tokenRefused = false;
}

void FakeYandexDisk::refuseToken()
{
    std::lock_guard lock(m_mutex);
    m_tokenRefused = true;
}

void FakeYandexDisk::setPutStatus(int status)
{
    std::lock_guard lock(m_mutex);
    m_putStatus = status;
}

void FakeYandexDisk::setServerError(int status)
{
    std::lock_guard lock(m_mutex);
    m_serverError = status;
}

void FakeYandexDisk::setPutDelay(int ms)
{
    std::lock_guard lock(m_mutex);
    m_putDelay = ms;
}

void FakeYandexDisk::setDenySignIn(bool deny)
{
    std::lock_guard lock(m_mutex);
    m_denySignIn = deny;
}

void FakeYandexDisk::setForgeState(bool forge)
{
    std::lock_guard lock(m_mutex);
    m_forgeState = forge;
}

void FakeYandexDisk::addFolder(const QString& path)
{
    std::lock_guard lock(m_mutex);
    if (!m_folders.contains(path))
        m_folders << path;
}

void FakeYandexDisk::removeFolder(const QString& path)
{
    std::lock_guard lock(m_mutex);
    m_folders.removeAll(path);
}

QMap<QString, QByteArray> FakeYandexDisk::files() const
{
    std::lock_guard lock(m_mutex);
    return m_files;
}

bool FakeYandexDisk::isPublic(const QString& path) const
{
    std::lock_guard lock(m_mutex);
    return m_public.contains(path);
}

QString FakeYandexDisk::publicUrl(const QString& path)
{
    return QStringLiteral("https://yadi.sk/d/") + QString::fromLatin1(QUrl::toPercentEncoding(path).toBase64(
                                                      QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

int FakeYandexDisk::putRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_puts;
}

QStringList FakeYandexDisk::problems() const
{
    std::lock_guard lock(m_mutex);
    return m_problems;
}

HttpsFakeReply FakeYandexDisk::check(const HttpsFakeRequest& request, bool tokenNeeded)
{
    std::lock_guard lock(m_mutex);
    if (m_serverError)
        return yandexError(m_serverError, "InternalServerError", "Internal server error.");
    if (!tokenNeeded)
        return HttpsFakeReply::json("{}");
    const QByteArray header = request.header("Authorization");
    if (header.startsWith("Bearer"))
        m_problems << "a bearer token where Yandex reads \"OAuth <token>\"";
    if (header != "OAuth " + m_token.toUtf8() || m_tokenRefused)
        return yandexError(401, "UnauthorizedError", "Unauthorized");
    return HttpsFakeReply::json("{}");
}

QString FakeYandexDisk::diskPath(const HttpsFakeRequest& request)
{
    QString path = request.params.value("path");
    if (path.startsWith("disk:"))
        path.remove(0, 5);
    if (path.isEmpty())
        m_problems << request.path + " without a path";
    if (!path.startsWith('/'))
        path.prepend('/');
    if (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

HttpsFakeReply FakeYandexDisk::resource(const QString& path)
{
    auto name = [](const QString& p) { return p == "/" ? QStringLiteral("disk") : p.mid(p.lastIndexOf('/') + 1); };
    if (m_files.contains(path)) {
        QJsonObject file{{"path", "disk:" + path}, {"name", name(path)}, {"type", "file"},
                         {"size", double(m_files.value(path).size())}};
        if (m_public.contains(path))
            file.insert("public_url", publicUrl(path));
        return HttpsFakeReply::json(replyText(file));
    }
    if (!m_folders.contains(path))
        return yandexError(404, "DiskNotFoundError", "Resource not found.");
    QJsonArray items;
    for (const QString& folder : m_folders)
        if (folder != "/" && parentOf(folder) == path)
            items.append(QJsonObject{{"path", "disk:" + folder}, {"name", name(folder)}, {"type", "dir"}});
    for (auto it = m_files.begin(); it != m_files.end(); ++it)
        if (parentOf(it.key()) == path)
            items.append(QJsonObject{{"path", "disk:" + it.key()}, {"name", name(it.key())}, {"type", "file"}});
    return HttpsFakeReply::json(replyText(QJsonObject{
        {"path", "disk:" + path},
        {"name", name(path)},
        {"type", "dir"},
        {"_embedded", QJsonObject{{"items", items}, {"limit", 1000}, {"offset", 0}, {"path", "disk:" + path},
                                  {"total", items.size()}}}}));
}

} // namespace tavrilen::test

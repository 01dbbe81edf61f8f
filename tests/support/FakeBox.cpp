#include "support/FakeBox.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

namespace tavrilen::test {

namespace {

HttpsFakeReply boxError(int status, const QString& code, const QString& message)
{
    return HttpsFakeReply::json(
        replyText(QJsonObject{{"type", "error"}, {"status", status}, {"code", code}, {"message", message}}), status);
}

HttpsFakeReply serverErrorPage(int status)
{
    HttpsFakeReply reply;
    reply.status = status;
    reply.contentType = "text/html";
    reply.body = "<html><body>Service Unavailable</body></html>";
    return reply;
}

} // namespace

FakeBox::FakeBox(HttpsFake& server)
    : m_server(server)
{
    m_folders.insert("0", {"All Files", QString()});
    server.on("GET", "/box-account/api/oauth2/authorize", [this](const HttpsFakeRequest& request) {
        std::lock_guard lock(m_mutex);
        if (request.params.value("response_type") != "code")
            m_problems << "authorisation without response_type=code";
        if (request.params.value("client_id") != clientId)
            m_problems << "authorisation with client id " + request.params.value("client_id");
        if (request.params.value("state").size() < 16)
            m_problems << "authorisation without a state";
        if (request.params.contains("client_secret"))
            m_problems << "the client secret sent to the browser";
        QUrlQuery query;
        if (m_denySignIn) {
            query.addQueryItem("error", "access_denied");
        } else {
            m_code = QStringLiteral("code+%1/=").arg(++m_counter);
            query.addQueryItem("code", QString::fromLatin1(QUrl::toPercentEncoding(m_code)));
        }
        const QString state = m_forgeState ? QStringLiteral("forgedState01234") : request.params.value("state");
        query.addQueryItem("state", QString::fromLatin1(QUrl::toPercentEncoding(state)));
        HttpsFakeReply reply;
        reply.status = 302;
        reply.contentType = "text/html";
        reply.headers.append({"Location", (redirect + "?" + query.query(QUrl::FullyEncoded)).toUtf8()});
        return reply;
    });
    server.on("POST", "/box-api/oauth2/token", [this](const HttpsFakeRequest& request) {
        std::lock_guard lock(m_mutex);
        const auto& p = request.params;
        if (!request.header("Content-Type").startsWith("application/x-www-form-urlencoded"))
            m_problems << "token request not a form";
        if (p.value("client_id") != clientId || p.value("client_secret") != clientSecret) {
            m_problems << "token request with another registration";
            return HttpsFakeReply::json(replyText(QJsonObject{{"error", "invalid_client"},
                                                              {"error_description", "The client credentials are invalid"}}),
                                        400);
        }
        if (p.value("grant_type") == "authorization_code") {
            if (m_code.isEmpty() || p.value("code") != m_code) {
                m_problems << "a code exchanged that was not issued (or twice)";
                return HttpsFakeReply::json(replyText(QJsonObject{{"error", "invalid_grant"},
                                                                  {"error_description", "Auth code doesn't exist or is invalid for the client"}}),
                                            400);
            }
            m_code.clear();
            ++m_exchanges;
            return tokens();
        }
        if (p.value("grant_type") == "refresh_token") {
            ++m_refreshes;
            if (m_refreshServerError)
                return serverErrorPage(503);
            if (!m_refreshError.isEmpty())
                return HttpsFakeReply::json(replyText(QJsonObject{{"error", m_refreshError},
                                                                  {"error_description", "Refresh token has expired"}}),
                                            m_refreshErrorStatus);
            if (p.value("refresh_token") != m_refresh) {
                m_problems << "refresh with a token that was not issued";
                return HttpsFakeReply::json(replyText(QJsonObject{{"error", "invalid_grant"},
                                                                  {"error_description", "Invalid refresh token"}}),
                                            400);
            }
            HttpsFakeReply reply = tokens();
            reply.delayMs = m_refreshDelay;
            return reply;
        }
        m_problems << "token request with grant type " + p.value("grant_type");
        return HttpsFakeReply::json(replyText(QJsonObject{{"error", "unsupported_grant_type"}}), 400);
    });
    server.on("GET", "/box-api/2.0/users/me", [this](const HttpsFakeRequest& request) {
        std::lock_guard lock(m_mutex);
        if (auto refused = refusedToken(request))
            return *refused;
        return HttpsFakeReply::json(
            replyText(QJsonObject{{"type", "user"}, {"id", "11446498"}, {"name", userName}, {"login", "grace@example.test"}}));
    });
    server.onPrefix("GET", "/box-api/2.0/folders/", [this](const HttpsFakeRequest& request) {
        std::lock_guard lock(m_mutex);
        ++m_folderRequests;
        if (auto refused = refusedToken(request))
            return *refused;
        QString rest = request.path.mid(QStringLiteral("/box-api/2.0/folders/").size());
        const bool items = rest.endsWith("/items");
        if (items)
            rest.chop(6);
        if (!m_folders.contains(rest))
            return boxError(404, "not_found", "Not Found");
        const Folder folder = m_folders.value(rest);
        if (items) {
            if (m_itemsStatus) {
                HttpsFakeReply reply;
                reply.status = m_itemsStatus;
                reply.body = m_itemsBody;
                reply.contentType = "text/html";
                return reply;
            }
            QJsonArray entries;
            for (auto it = m_folders.begin(); it != m_folders.end(); ++it)
                if (it.key() != "0" && it->parentId == rest)
                    entries.append(QJsonObject{{"type", "folder"}, {"id", it.key()}, {"name", it->name}});
            for (const File& file : m_files)
                if (file.parentId == rest)
                    entries.append(QJsonObject{{"type", "file"}, {"id", file.id}, {"name", file.name}});
            return HttpsFakeReply::json(replyText(QJsonObject{
                {"total_count", entries.size()}, {"entries", entries}, {"offset", 0}, {"limit", 1000}}));
        }
        QJsonObject reply{{"type", "folder"}, {"id", rest}, {"name", folder.name}};
        if (rest == "0")
            reply.insert("parent", QJsonValue::Null);
        else
            reply.insert("parent", QJsonObject{{"type", "folder"}, {"id", folder.parentId},
                                               {"name", m_folders.value(folder.parentId).name}});
        return HttpsFakeReply::json(replyText(reply));
    });
    server.on("POST", "/box-upload/api/2.0/files/content", [this](const HttpsFakeRequest& request) {
        HttpsFakeReply reply;
        {
            std::lock_guard lock(m_mutex);
            ++m_uploads;
            if (auto refused = refusedToken(request))
                return *refused;
            if (m_uploadError)
                return m_uploadError >= 500 ? serverErrorPage(m_uploadError)
                                            : boxError(m_uploadError, "bad_request", "Bad request");
            if (request.parts.size() != 2 || request.parts[0].name != "attributes" || request.parts[1].name != "file") {
                m_problems << "upload parts not attributes then file";
                return boxError(400, "metadata_after_file_contents", "Metadata must come before the file");
            }
            const QJsonObject attributes = QJsonDocument::fromJson(request.parts[0].content).object();
            const QString name = attributes.value("name").toString();
            const QString parent = attributes.value("parent").toObject().value("id").toString();
            if (name.isEmpty())
                m_problems << "upload without a name";
            if (!m_folders.contains(parent))
                return boxError(404, "not_found", "Parent folder not found");
            for (const File& file : m_files)
                if (file.parentId == parent && file.name == name)
                    return boxError(409, "item_name_in_use", "Item with the same name already exists");
            const QString id = QString::number(++m_counter + 900000);
            m_files.append({id, name, parent, request.parts[1].content, false});
            reply = HttpsFakeReply::json(
                replyText(QJsonObject{{"total_count", 1},
                                      {"entries", QJsonArray{QJsonObject{{"type", "file"}, {"id", id}, {"name", name},
                                                                         {"parent", QJsonObject{{"type", "folder"}, {"id", parent}}}}}}}),
                201);
            reply.delayMs = m_uploadDelay;
        }
        return reply;
    });
    server.onPrefix("PUT", "/box-api/2.0/files/", [this](const HttpsFakeRequest& request) {
        std::lock_guard lock(m_mutex);
        if (auto refused = refusedToken(request))
            return *refused;
        const QString id = request.path.mid(QStringLiteral("/box-api/2.0/files/").size());
        if (request.params.value("fields") != "shared_link")
            m_problems << "shared link asked without fields=shared_link";
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        if (body.value("shared_link").toObject().value("access").toString() != "open")
            m_problems << "shared link not open: " + QString::fromUtf8(request.body);
        if (m_sharedLinkError)
            return m_sharedLinkError >= 500 ? serverErrorPage(m_sharedLinkError)
                                            : boxError(m_sharedLinkError, "bad_request", "Incorrect permission combination");
        for (File& file : m_files)
            if (file.id == id) {
                file.shared = true;
                return HttpsFakeReply::json(replyText(QJsonObject{
                    {"type", "file"},
                    {"id", id},
                    {"shared_link", QJsonObject{{"url", sharedUrl(id)}, {"download_url", downloadUrl(id)},
                                                {"access", "open"}, {"effective_access", "open"}}}}));
            }
        return boxError(404, "not_found", "Not Found");
    });
}

QMap<QString, QUrl> FakeBox::endpoints() const
{
    return {{"box.api", m_server.url("/box-api/2.0")},
            {"box.upload", m_server.url("/box-upload/api/2.0")},
            {"box.oauth", m_server.url("/box-account/api/oauth2")},
            {"box.token", m_server.url("/box-api/oauth2")}};
}

HttpsFakeReply FakeBox::tokens()
{
    ++m_counter;
    m_access = QStringLiteral("box-access+%1/tok=").arg(m_counter);
    m_refresh = QStringLiteral("box-refresh+%1/tok=").arg(m_counter);
    m_expired = false;
    return HttpsFakeReply::json(replyText(QJsonObject{{"access_token", m_access},
                                                      {"expires_in", 3600},
                                                      {"restricted_to", QJsonArray{}},
                                                      {"refresh_token", m_refresh},
                                                      {"token_type", "bearer"}}));
}

std::optional<HttpsFakeReply> FakeBox::refusedToken(const HttpsFakeRequest& request)
{
    if (m_access.isEmpty() || m_expired || request.header("Authorization") != "Bearer " + m_access.toUtf8()) {
        HttpsFakeReply reply;
        reply.status = 401;
        reply.contentType = "text/plain";
        reply.headers.append({QByteArray("WWW-Authenticate"), QByteArray("Bearer realm=\"Service\", error=\"invalid_token\"")});
        return reply;
    }
    return std::nullopt;
}

void FakeBox::issueTokens()
{
    std::lock_guard lock(m_mutex);
    tokens();
}

QString FakeBox::accessToken() const
{
    std::lock_guard lock(m_mutex);
    return m_access;
}

QString FakeBox::refreshToken() const
{
    std::lock_guard lock(m_mutex);
    return m_refresh;
}

void FakeBox::expireAccessToken()
{
    std::lock_guard lock(m_mutex);
    m_expired = true;
}

void FakeBox::setRefreshError(const QString& error, int status)
{
    std::lock_guard lock(m_mutex);
    m_refreshError = error;
    m_refreshErrorStatus = status;
}

void FakeBox::setRefreshServerError(bool on)
{
    std::lock_guard lock(m_mutex);
    m_refreshServerError = on;
}

void FakeBox::setRefreshDelay(int ms)
{
    std::lock_guard lock(m_mutex);
    m_refreshDelay = ms;
}

int FakeBox::refreshes() const
{
    std::lock_guard lock(m_mutex);
    return m_refreshes;
}

int FakeBox::exchanges() const
{
    std::lock_guard lock(m_mutex);
    return m_exchanges;
}

void FakeBox::setDenySignIn(bool deny)
{
    std::lock_guard lock(m_mutex);
    m_denySignIn = deny;
}

void FakeBox::setForgeState(bool forge)
{
    std::lock_guard lock(m_mutex);
    m_forgeState = forge;
}

QString FakeBox::addFolder(const QString& parentId, const QString& name)
{
    std::lock_guard lock(m_mutex);
    const QString id = QString::number(++m_counter + 500000);
    m_folders.insert(id, {name, parentId});
    return id;
}

void FakeBox::removeFolder(const QString& id)
{
    std::lock_guard lock(m_mutex);
    m_folders.remove(id);
}

void FakeBox::setItemsReply(int status, const QByteArray& body)
{
    std::lock_guard lock(m_mutex);
    m_itemsStatus = status;
    m_itemsBody = body;
}

void FakeBox::setUploadError(int status)
{
    std::lock_guard lock(m_mutex);
    m_uploadError = status;
}

void FakeBox::setUploadDelay(int ms)
{
    std::lock_guard lock(m_mutex);
    m_uploadDelay = ms;
}

void FakeBox::setSharedLinkError(int status)
{
    std::lock_guard lock(m_mutex);
    m_sharedLinkError = status;
}

QList<FakeBox::File> FakeBox::files() const
{
    std::lock_guard lock(m_mutex);
    return m_files;
}

QString FakeBox::folderPath(const QString& id) const
{
    QString path;
    QString current = id;
    for (int depth = 0; current != "0" && m_folders.contains(current) && depth < 64; ++depth) {
        path.prepend("/" + m_folders.value(current).name);
        current = m_folders.value(current).parentId;
    }
    return path;
}

QString FakeBox::pathOf(const File& file) const
{
    std::lock_guard lock(m_mutex);
    return folderPath(file.parentId) + "/" + file.name;
}

QString FakeBox::sharedUrl(const QString& id)
{
    return "https://app.box.test/s/shared" + id;
}

QString FakeBox::downloadUrl(const QString& id)
{
    return "https://app.box.test/shared/static/shared" + id + ".png";
}

int FakeBox::uploadRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_uploads;
}

int FakeBox::folderRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_folderRequests;
}

QStringList FakeBox::problems() const
{
    std::lock_guard lock(m_mutex);
    return m_problems;
}

} // namespace tavrilen::test

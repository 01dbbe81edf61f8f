#include "support/FakeBox.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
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
            if (request.parts[1].content.size() > directUploadLimit) {
                // Box takes no more in one request: such files go through an upload session.
                m_problems << QStringLiteral("a direct upload of %1 bytes, over Box's limit").arg(request.parts[1].content.size());
                return boxError(413, "request_entity_too_large", "Request Entity Too Large");
            }
            const QJsonObject attributes = QJsonDocument::fromJson(request.parts[0].content).object();
            const QString name = attributes.value("name").toString();
            const QString parent = attributes.value("parent").toObject().value("id").toString();
            if (name.isEmpty())
                m_problems << "upload without a name";
            if (!m_folders.contains(parent))
                return boxError(404, "not_found", "Parent folder not found");
            if (auto taken = nameTaken(parent, name))
                return *taken;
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
    server.on("POST", "/box-upload/api/2.0/files/upload_sessions",
              [this](const HttpsFakeRequest& request) { return createSession(request); });
    server.onPrefix("PUT", "/box-upload/api/2.0/files/upload_sessions/",
                    [this](const HttpsFakeRequest& request) { return sessionPart(request); });
    server.onPrefix("POST", "/box-upload/api/2.0/files/upload_sessions/",
                    [this](const HttpsFakeRequest& request) { return commitSession(request); });
    server.onPrefix("DELETE", "/box-upload/api/2.0/files/upload_sessions/", [this](const HttpsFakeRequest& request) {
        std::lock_guard lock(m_mutex);
        if (auto refused = refusedToken(request))
            return *refused;
        const QString id = request.path.mid(QStringLiteral("/box-upload/api/2.0/files/upload_sessions/").size());
        if (!m_sessions.remove(id))
            return boxError(404, "not_found", "Upload session not found");
        ++m_sessionsAborted;
        HttpsFakeReply reply;
        reply.status = 204;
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

std::optional<HttpsFakeReply> FakeBox::nameTaken(const QString& parentId, const QString& name) const
{
    for (const File& file : m_files)
        if (file.parentId == parentId && file.name == name)
            return boxError(409, "item_name_in_use", "Item with the same name already exists");
    return std::nullopt;
}

HttpsFakeReply FakeBox::createSession(const HttpsFakeRequest& request)
{
    std::lock_guard lock(m_mutex);
    if (auto refused = refusedToken(request))
        return *refused;
    if (!request.header("Content-Type").startsWith("application/json"))
        m_problems << "an upload session asked for without JSON";
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    UploadSession session;
    session.name = body.value("file_name").toString();
    session.parentId = body.value("folder_id").toString();
    session.size = qint64(body.value("file_size").toDouble(-1));
    if (session.name.isEmpty())
        return boxError(400, "missing_file_name", "file_name was not provided");
    if (session.size < 0)
        return boxError(400, "missing_file_size", "file_size was not provided");
    if (session.size < sessionMinimum) {
        m_problems << QStringLiteral("an upload session for %1 bytes, under Box's minimum").arg(session.size);
        return boxError(400, "file_size_too_small", "file_size is below minimum file size for uploads via this API");
    }
    if (!m_folders.contains(session.parentId))
        return boxError(404, "not_found", "Parent folder not found");
    if (auto taken = nameTaken(session.parentId, session.name))
        return *taken;
    const QString id = QStringLiteral("F97196474%1CD0C001BBE4E58196BFD").arg(++m_counter);
    m_sessions.insert(id, session);
    ++m_sessionsCreated;
    const QString base = m_server.url("/box-upload/api/2.0/files/upload_sessions/" + id).toString();
    return HttpsFakeReply::json(
        replyText(QJsonObject{{"id", id},
                              {"type", "upload_session"},
                              {"part_size", double(partSize)},
                              {"total_parts", double((session.size + partSize - 1) / partSize)},
                              {"num_parts_processed", 0},
                              {"session_endpoints", QJsonObject{{"upload_part", base},
                                                                {"commit", base + "/commit"},
                                                                {"abort", base},
                                                                {"list_parts", base + "/parts"},
                                                                {"status", base}}}}),
        201);
}

HttpsFakeReply FakeBox::sessionPart(const HttpsFakeRequest& request)
{
    std::lock_guard lock(m_mutex);
    if (auto refused = refusedToken(request))
        return *refused;
    const QString id = request.path.mid(QStringLiteral("/box-upload/api/2.0/files/upload_sessions/").size());
    if (!m_sessions.contains(id)) {
        m_problems << "a part for an unknown upload session";
        return boxError(404, "not_found", "Upload session not found");
    }
    UploadSession& session = m_sessions[id];
    if (m_failParts > 0) {
        --m_failParts;
        return m_failPartStatus >= 500 ? serverErrorPage(m_failPartStatus)
                                       : boxError(m_failPartStatus, "bad_request", "Bad request");
    }
    if (request.header("Content-Type") != "application/octet-stream")
        m_problems << "a part that is not application/octet-stream";
    const QByteArray sha1 = QCryptographicHash::hash(request.body, QCryptographicHash::Sha1);
    if (request.header("Digest") != "sha=" + sha1.toBase64()) {
        m_problems << "a part whose Digest is not its SHA-1: " + QString::fromLatin1(request.header("Digest"));
        return boxError(412, "sha1_mismatch", "The digest does not match the part");
    }
    static const QRegularExpression range(QStringLiteral("^bytes (\\d+)-(\\d+)/(\\d+)$"));
    const auto match = range.match(QString::fromLatin1(request.header("Content-Range")));
    if (!match.hasMatch()) {
        m_problems << "a part without a Content-Range: " + QString::fromLatin1(request.header("Content-Range"));
        return boxError(400, "invalid_range", "Content-Range is missing or not valid");
    }
    const qint64 first = match.captured(1).toLongLong();
    const qint64 last = match.captured(2).toLongLong();
    const qint64 length = last - first + 1;
    if (match.captured(3).toLongLong() != session.size)
        m_problems << "a part whose range names another file size";
    const bool lastPart = last + 1 == session.size;
    if (first % partSize != 0 || (!lastPart && length != partSize) || length > partSize || last >= session.size) {
        m_problems << QStringLiteral("a part %1-%2 that is not one of the session's parts of %3").arg(first).arg(last).arg(partSize);
        return boxError(416, "range_not_satisfiable", "The part does not fit the session's part size");
    }
    if (request.body.size() != length) {
        m_problems << "a part whose body is not its range";
        return boxError(400, "invalid_range", "The body does not match the range");
    }
    if (session.parts.contains(first)) {
        m_problems << QStringLiteral("the part at %1 sent twice").arg(first);
        return boxError(416, "range_not_satisfiable", "The range overlaps a part already uploaded");
    }
    const QString partId = QString::number(0x6F2D3400 + ++m_counter, 16).toUpper();
    session.parts.insert(first, {partId, request.body, QString::fromLatin1(sha1.toHex())});
    ++m_partsTaken;
    return HttpsFakeReply::json(replyText(QJsonObject{
        {"part", QJsonObject{{"part_id", partId}, {"offset", double(first)}, {"size", double(length)},
                             {"sha1", QString::fromLatin1(sha1.toHex())}}}}));
}

HttpsFakeReply FakeBox::commitSession(const HttpsFakeRequest& request)
{
    std::lock_guard lock(m_mutex);
    if (auto refused = refusedToken(request))
        return *refused;
    QString id = request.path.mid(QStringLiteral("/box-upload/api/2.0/files/upload_sessions/").size());
    if (!id.endsWith("/commit"))
        return boxError(404, "not_found", "Not Found");
    id.chop(7);
    if (!m_sessions.contains(id)) {
        m_problems << "a commit of an unknown upload session";
        return boxError(404, "not_found", "Upload session not found");
    }
    ++m_commitRequests;
    const UploadSession session = m_sessions.value(id);
    if (!request.header("Content-Type").startsWith("application/json"))
        m_problems << "a commit without JSON";
    // The parts as the client lists them: each as Box acknowledged it, in order, the whole file.
    const QJsonArray listed = QJsonDocument::fromJson(request.body).object().value("parts").toArray();
    QByteArray whole;
    bool partsOk = listed.size() == session.parts.size();
    int i = 0;
    for (auto it = session.parts.begin(); partsOk && it != session.parts.end(); ++it, ++i) {
        const QJsonObject part = listed.at(i).toObject();
        partsOk = part.value("part_id").toString() == it->id && qint64(part.value("offset").toDouble(-1)) == it.key()
                  && qint64(part.value("size").toDouble(-1)) == it->bytes.size()
                  && part.value("sha1").toString() == it->sha1 && it.key() == whole.size();
        whole += it->bytes;
    }
    if (!partsOk || whole.size() != session.size) {
        m_problems << "a commit whose parts list is not the parts uploaded: " + QString::fromUtf8(request.body.left(300));
        return boxError(400, "bad_request", "The parts do not make the file");
    }
    const QByteArray digest = "sha=" + QCryptographicHash::hash(whole, QCryptographicHash::Sha1).toBase64();
    if (request.header("Digest") != digest) {
        m_problems << "a commit whose Digest is not the whole file's SHA-1";
        return boxError(412, "sha1_mismatch", "The digest does not match the file");
    }
    if (m_commitsNotReady > 0) {
        --m_commitsNotReady;
        HttpsFakeReply reply = HttpsFakeReply::json("", 202);
        reply.headers.append({QByteArray("Retry-After"), QByteArray("1")});
        return reply;
    }
    if (auto taken = nameTaken(session.parentId, session.name))
        return *taken;
    m_sessions.remove(id);
    const QString fileId = QString::number(++m_counter + 900000);
    m_files.append({fileId, session.name, session.parentId, whole, false});
    return HttpsFakeReply::json(
        replyText(QJsonObject{{"total_count", 1},
                              {"entries", QJsonArray{QJsonObject{{"type", "file"}, {"id", fileId}, {"name", session.name},
                                                                 {"parent", QJsonObject{{"type", "folder"}, {"id", session.parentId}}}}}}}),
        201);
}

void FakeBox::failParts(int status, int n)
{
    std::lock_guard lock(m_mutex);
    m_failPartStatus = status;
    m_failParts = n;
}

void FakeBox::setCommitsNotReady(int n)
{
    std::lock_guard lock(m_mutex);
    m_commitsNotReady = n;
}

int FakeBox::sessionsCreated() const
{
    std::lock_guard lock(m_mutex);
    return m_sessionsCreated;
}

int FakeBox::partsTaken() const
{
    std::lock_guard lock(m_mutex);
    return m_partsTaken;
}

int FakeBox::commitRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_commitRequests;
}

int FakeBox::sessionsAborted() const
{
    std::lock_guard lock(m_mutex);
    return m_sessionsAborted;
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

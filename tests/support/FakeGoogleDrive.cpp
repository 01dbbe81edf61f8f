#include "support/FakeGoogleDrive.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrlQuery>

namespace tavrilen::test {

namespace {

const QString folderMime = QStringLiteral("application/vnd.google-apps.folder");

HttpsFakeReply googleError(int status, const QString& message)
{
    return HttpsFakeReply::json(
        replyText(QJsonObject{{"error", QJsonObject{{"code", status}, {"message", message}}}}), status);
}

} // namespace

FakeGoogleDrive::FakeGoogleDrive(HttpsFake& server)
    : m_server(server)
    , m_uploadBase(server.url())
{
    server.on("GET", "/o/oauth2/v2/auth", [this](const HttpsFakeRequest& request) { return authorize(request); });
    server.on("POST", "/token", [this](const HttpsFakeRequest& request) { return token(request); });
    server.on("GET", "/drive/v3/about", [this](const HttpsFakeRequest& request) {
        if (!bearerOk(request))
            return unauthorized();
        if (request.params.value("fields") != "user(emailAddress)")
            problem("about.get without fields=user(emailAddress): " + request.params.value("fields"));
        return HttpsFakeReply::json(replyText(QJsonObject{{"user", QJsonObject{{"emailAddress", email}}}}));
    });
    server.on("POST", "/upload/drive/v3/files", [this](const HttpsFakeRequest& request) { return startUpload(request); });
    server.on("PUT", "/upload/drive/v3/files", [this](const HttpsFakeRequest& request) { return uploadChunk(request); });
    server.on("GET", "/userinfo", [this](const HttpsFakeRequest& request) {
        if (!bearerOk(request))
            return unauthorized();
        return HttpsFakeReply::json(replyText(QJsonObject{{"sub", "1098765"}, {"email", email}, {"email_verified", true}}));
    });
    server.on("POST", "/upload/youtube/v3/videos",
              [this](const HttpsFakeRequest& request) { return startVideoUpload(request); });
    server.on("PUT", "/upload/youtube/v3/videos", [this](const HttpsFakeRequest& request) { return uploadChunk(request); });
    server.on("GET", "/drive/v3/files", [this](const HttpsFakeRequest& request) { return listFiles(request); });
    server.onPrefix("GET", "/drive/v3/files/", [this](const HttpsFakeRequest& request) { return fileRequest(request); });
    server.onPrefix("POST", "/drive/v3/files/", [this](const HttpsFakeRequest& request) { return fileRequest(request); });
}

QMap<QString, QUrl> FakeGoogleDrive::endpoints() const
{
    return {{QStringLiteral("google.oauth"), m_server.url("/o/oauth2/v2/auth")},
            {QStringLiteral("google.token"), m_server.url("/token")},
            {QStringLiteral("google.drive"), m_server.url("/drive/v3")},
            {QStringLiteral("google.upload"), m_server.url("/upload")},
            {QStringLiteral("google.docs"), QUrl(QStringLiteral("https://docs.google.test"))},
            {QStringLiteral("google.userinfo"), m_server.url("/userinfo")},
            {QStringLiteral("youtube.watch"), QUrl(QStringLiteral("https://www.youtube.test/watch"))}};
}

void FakeGoogleDrive::setUploadBase(const QUrl& base)
{
    std::lock_guard lock(m_mutex);
    m_uploadBase = base;
}

QString FakeGoogleDrive::accessToken() const
{
    std::lock_guard lock(m_mutex);
    return m_access;
}

QString FakeGoogleDrive::refreshToken() const
{
    std::lock_guard lock(m_mutex);
    return m_refresh;
}

QString FakeGoogleDrive::issueTokens()
{
    std::lock_guard lock(m_mutex);
    m_access = QStringLiteral("ya29.access-%1+/=").arg(++m_counter);
    m_refresh = QStringLiteral("1//refresh-%1").arg(++m_counter);
    return m_access;
}

void FakeGoogleDrive::expireAccessToken()
{
    std::lock_guard lock(m_mutex);
    m_expired << m_access;
}

void FakeGoogleDrive::setRefuseRefresh(bool refuse)
{
    std::lock_guard lock(m_mutex);
    m_refuseRefresh = refuse;
}

void FakeGoogleDrive::failChunks(int status, int n)
{
    std::lock_guard lock(m_mutex);
    m_failStatus = status;
    m_failChunks = n;
}

void FakeGoogleDrive::setUploadDelay(int ms)
{
    std::lock_guard lock(m_mutex);
    m_uploadDelay = ms;
}

void FakeGoogleDrive::setRefusePermission(bool refuse)
{
    std::lock_guard lock(m_mutex);
    m_refusePermission = refuse;
}

void FakeGoogleDrive::setKeepCutPieces(bool keep)
{
    std::lock_guard lock(m_mutex);
    m_keepCutPieces = keep;
}

void FakeGoogleDrive::setFailFolderReads(bool fail)
{
    std::lock_guard lock(m_mutex);
    m_failFolderReads = fail;
}

void FakeGoogleDrive::setDenySignIn(bool deny)
{
    std::lock_guard lock(m_mutex);
    m_denySignIn = deny;
}

QString FakeGoogleDrive::addFolder(const QString& name, const QString& parent, bool shared, bool ownedByMe)
{
    std::lock_guard lock(m_mutex);
    File folder;
    folder.id = QStringLiteral("folder%1").arg(++m_counter);
    folder.name = name;
    folder.parents = {parent};
    folder.mimeType = folderMime;
    folder.shared = shared;
    folder.ownedByMe = ownedByMe;
    m_files << folder;
    return folder.id;
}

void FakeGoogleDrive::trash(const QString& id)
{
    std::lock_guard lock(m_mutex);
    for (File& file : m_files)
        if (file.id == id)
            file.trashed = true;
}

QList<FakeGoogleDrive::File> FakeGoogleDrive::uploads() const
{
    std::lock_guard lock(m_mutex);
    QList<File> files;
    // The permission may arrive after the upload: the stored file is the one to read.
    for (const File& upload : m_uploads)
        for (const File& file : m_files)
            if (file.id == upload.id)
                files << file;
    return files;
}

int FakeGoogleDrive::refreshes() const
{
    std::lock_guard lock(m_mutex);
    return m_refreshes;
}

int FakeGoogleDrive::statusQuestions() const
{
    std::lock_guard lock(m_mutex);
    return m_statusQuestions;
}

QList<qint64> FakeGoogleDrive::pieceStarts() const
{
    std::lock_guard lock(m_mutex);
    return m_pieceStarts;
}

int FakeGoogleDrive::chunkRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_chunkRequests;
}

qint64 FakeGoogleDrive::bytesReceived() const
{
    std::lock_guard lock(m_mutex);
    return m_bytesReceived;
}

QStringList FakeGoogleDrive::problems() const
{
    std::lock_guard lock(m_mutex);
    return m_problems;
}

void FakeGoogleDrive::problem(const QString& text) const
{
    m_problems << text;
}

HttpsFakeReply FakeGoogleDrive::unauthorized() const
{
    return googleError(401, QStringLiteral("Request had invalid authentication credentials."));
}

bool FakeGoogleDrive::bearerOk(const HttpsFakeRequest& request) const
{
    std::lock_guard lock(m_mutex);
    const QByteArray header = request.header("Authorization");
    if (!header.startsWith("Bearer ")) {
        problem(QStringLiteral("%1 %2 without a bearer token").arg(request.method, request.path));
        return false;
    }
    const QString token = QString::fromUtf8(header.mid(7));
    return !m_access.isEmpty() && token == m_access && !m_expired.contains(token);
}

HttpsFakeReply FakeGoogleDrive::authorize(const HttpsFakeRequest& request)
{
    std::lock_guard lock(m_mutex);
    const auto& p = request.params;
    if (p.value("client_id") != clientId)
        problem("authorisation with client id " + p.value("client_id"));
    if (p.value("response_type") != "code")
        problem("authorisation without response_type=code");
    if (p.value("code_challenge_method") != "S256" || p.value("code_challenge").size() < 43)
        problem("authorisation without an S256 code challenge");
    const QStringList scopes = p.value("scope").split(' ');
    if (!scopes.contains("https://www.googleapis.com/auth/drive")
        && !(scopes.contains("https://www.googleapis.com/auth/youtube.upload") && scopes.contains("email")))
        problem("authorisation without the Drive scope or YouTube's upload and e-mail scopes: " + p.value("scope"));
    if (p.value("state").size() < 16)
        problem("authorisation without a state");
    const QUrl redirect(p.value("redirect_uri"));
    if (redirect.scheme() != "http" || redirect.host() != "127.0.0.1" || redirect.port() <= 0)
        problem("authorisation with a redirect that is not a loopback address: " + p.value("redirect_uri"));
    m_challenge = p.value("code_challenge");
    m_redirect = p.value("redirect_uri");
    m_code = QStringLiteral("4/code-%1").arg(++m_counter);
    QUrl target(m_redirect);
    QUrlQuery query;
    if (m_denySignIn)
        query.addQueryItem("error", "access_denied");
    else
        query.addQueryItem("code", QString::fromLatin1(QUrl::toPercentEncoding(m_code)));
    query.addQueryItem("state", QString::fromLatin1(QUrl::toPercentEncoding(p.value("state"))));
    query.addQueryItem("scope", QString::fromLatin1(QUrl::toPercentEncoding(p.value("scope"))));
    target.setQuery(query);
    HttpsFakeReply reply;
    reply.status = 302;
    reply.contentType = "text/html";
    reply.headers.append({"Location", target.toString(QUrl::FullyEncoded).toUtf8()});
    return reply;
}

HttpsFakeReply FakeGoogleDrive::token(const HttpsFakeRequest& request)
{
    std::lock_guard lock(m_mutex);
    const auto& p = request.params;
    if (!request.header("Content-Type").startsWith("application/x-www-form-urlencoded"))
        problem("token request that is not a form");
    if (p.value("client_id") != clientId)
        problem("token request with client id " + p.value("client_id"));
    if (p.value("client_secret") != clientSecret)
        problem("token request without the client secret");
    const QString grant = p.value("grant_type");
    if (grant == "authorization_code") {
        const QString challenge = QString::fromLatin1(
            QCryptographicHash::hash(p.value("code_verifier").toLatin1(), QCryptographicHash::Sha256)
                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        if (m_code.isEmpty() || p.value("code") != m_code || challenge != m_challenge
            || p.value("redirect_uri") != m_redirect) {
            problem("code exchange that does not match the authorisation");
            return HttpsFakeReply::json(replyText(QJsonObject{{"error", "invalid_grant"}}), 400);
        }
        m_code.clear();
        m_access = QStringLiteral("ya29.access-%1+/=").arg(++m_counter);
        m_refresh = QStringLiteral("1//refresh-%1").arg(++m_counter);
        return HttpsFakeReply::json(replyText(QJsonObject{{"access_token", m_access},
                                                          {"expires_in", 3599},
                                                          {"refresh_token", m_refresh},
                                                          {"scope", "https://www.googleapis.com/auth/drive"},
                                                          {"token_type", "Bearer"}}));
    }
    if (grant == "refresh_token") {
        ++m_refreshes;
        if (m_refuseRefresh || p.value("refresh_token") != m_refresh || m_refresh.isEmpty())
            return HttpsFakeReply::json(replyText(QJsonObject{{"error", "invalid_grant"},
                                                              {"error_description", "Token has been expired or revoked."}}),
                                        400);
        m_access = QStringLiteral("ya29.access-%1+/=").arg(++m_counter);
        return HttpsFakeReply::json(
            replyText(QJsonObject{{"access_token", m_access}, {"expires_in", 3599}, {"token_type", "Bearer"}}));
    }
    problem("token request with grant " + grant);
    return HttpsFakeReply::json(replyText(QJsonObject{{"error", "unsupported_grant_type"}}), 400);
}

HttpsFakeReply FakeGoogleDrive::startUpload(const HttpsFakeRequest& request)
{
    if (!bearerOk(request))
        return unauthorized();
    std::lock_guard lock(m_mutex);
    if (request.params.value("uploadType") != "resumable")
        problem("upload without uploadType=resumable");
    if (request.params.value("fields") != "name,webViewLink,id")
        problem("upload with fields " + request.params.value("fields"));
    if (!request.header("Content-Type").startsWith("application/json"))
        problem("upload metadata that is not JSON");
    const QJsonObject metadata = QJsonDocument::fromJson(request.body).object();
    Session session;
    session.name = metadata.value("name").toString();
    for (const QJsonValue& parent : metadata.value("parents").toArray())
        session.parents << parent.toString();
    if (session.name.isEmpty())
        problem("upload without a name");
    session.mimeType = QString::fromUtf8(request.header("X-Upload-Content-Type"));
    bool known = false;
    session.total = request.header("X-Upload-Content-Length").toLongLong(&known);
    if (!known)
        problem("upload without X-Upload-Content-Length");
    const QString id = QStringLiteral("session%1").arg(++m_counter);
    m_sessions.insert(id, session);
    QUrl location = m_uploadBase;
    location.setPath("/upload/drive/v3/files");
    location.setQuery("uploadType=resumable&upload_id=" + id);
    HttpsFakeReply reply = HttpsFakeReply::json("");
    reply.headers.append({"Location", location.toString(QUrl::FullyEncoded).toUtf8()});
    reply.delayMs = m_uploadDelay;
    return reply;
}

HttpsFakeReply FakeGoogleDrive::startVideoUpload(const HttpsFakeRequest& request)
{
    if (!bearerOk(request))
        return unauthorized();
    std::lock_guard lock(m_mutex);
    if (request.params.value("uploadType") != "resumable")
        problem("video upload without uploadType=resumable");
    if (request.params.value("part") != "snippet,status")
        problem("video upload with part " + request.params.value("part"));
    if (!request.header("Content-Type").startsWith("application/json"))
        problem("video resource that is not JSON");
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        problem("video resource that does not parse");
    Session session;
    session.video = true;
    session.resource = document.object();
    session.name = session.resource.value("snippet").toObject().value("title").toString();
    if (session.name.isEmpty())
        problem("video without a title");
    session.mimeType = QString::fromUtf8(request.header("X-Upload-Content-Type"));
    if (session.mimeType.isEmpty())
        problem("video upload without X-Upload-Content-Type");
    bool known = false;
    session.total = request.header("X-Upload-Content-Length").toLongLong(&known);
    if (!known)
        problem("video upload without X-Upload-Content-Length");
    const QString id = QStringLiteral("session%1").arg(++m_counter);
    m_sessions.insert(id, session);
    QUrl location = m_uploadBase;
    location.setPath("/upload/youtube/v3/videos");
    location.setQuery("uploadType=resumable&part=snippet,status&upload_id=" + id);
    HttpsFakeReply reply = HttpsFakeReply::json("");
    reply.headers.append({"Location", location.toString(QUrl::FullyEncoded).toUtf8()});
    reply.delayMs = m_uploadDelay;
    return reply;
}

HttpsFakeReply FakeGoogleDrive::uploadChunk(const HttpsFakeRequest& request)
{
    std::lock_guard lock(m_mutex);
    ++m_chunkRequests;
    m_bytesReceived += request.body.size();
    const QString id = request.params.value("upload_id");
    if (!m_sessions.contains(id)) {
        problem("a piece for an unknown session");
        return googleError(404, "No such upload session.");
    }
    if (!request.header("Authorization").isEmpty())
        problem("a piece that carries the token to the session address");
    Session& session = m_sessions[id];
    auto answer = [&](HttpsFakeReply reply) {
        reply.delayMs = m_uploadDelay;
        return reply;
    };
    auto incomplete = [&] {
        HttpsFakeReply reply = HttpsFakeReply::json("", 308);
        if (!session.received.isEmpty())
            reply.headers.append({"Range", "bytes=0-" + QByteArray::number(session.received.size() - 1)});
        return answer(reply);
    };
    auto complete = [&] {
        if (!session.done) {
            session.done = true;
            File file;
            file.id = QStringLiteral("file%1").arg(++m_counter);
            file.name = session.name;
            file.parents = session.parents.isEmpty() ? QStringList{"root"} : session.parents;
            file.mimeType = session.mimeType;
            file.content = session.received;
            file.resource = session.resource;
            m_files << file;
            m_uploads << file;
            session.fileId = file.id;
        }
        if (session.video) {
            QJsonObject video = session.resource;
            video.insert("kind", "youtube#video");
            video.insert("id", session.fileId);
            return answer(HttpsFakeReply::json(replyText(video)));
        }
        return answer(HttpsFakeReply::json(replyText(QJsonObject{
            {"id", session.fileId},
            {"name", session.name},
            {"webViewLink", "https://drive.google.test/file/d/" + session.fileId + "/view?usp=drivesdk"}})));
    };
    const QString range = QString::fromLatin1(request.header("Content-Range"));
    static const QRegularExpression status(QStringLiteral("^bytes \\*/(\\d+)$"));
    static const QRegularExpression piece(QStringLiteral("^bytes (\\d+)-(\\d+)/(\\d+)$"));
    if (const auto match = status.match(range); match.hasMatch()) {
        ++m_statusQuestions;
        session.interrupted = false;
        if (match.captured(1).toLongLong() != session.total)
            problem("a status question with another length");
        if (session.total == 0 && request.body.isEmpty())
            return complete();
        return session.done ? complete() : incomplete();
    }
    const auto match = piece.match(range);
    if (!match.hasMatch()) {
        problem("a piece without a Content-Range: " + range);
        return googleError(400, "Bad Content-Range.");
    }
    if (m_failChunks > 0) {
        --m_failChunks;
        return answer(googleError(m_failStatus, "Backend Error"));
    }
    const qint64 first = match.captured(1).toLongLong();
    const qint64 last = match.captured(2).toLongLong();
    if (match.captured(3).toLongLong() != session.total)
        problem("a piece with another length");
    if (last - first + 1 != request.header("Content-Length").toLongLong())
        problem(QStringLiteral("a piece of %1 bytes whose range says %2")
                    .arg(QString::fromLatin1(request.header("Content-Length")))
                    .arg(last - first + 1));
    if (session.interrupted) {
        problem(QStringLiteral("a piece from byte %1 sent after an interruption without asking the status").arg(first));
        return answer(googleError(400, "Failed to parse Content-Range header."));
    }
    if (first != session.received.size()) {
        // Drive takes a piece only where its bytes end: a client that guesses is refused.
        problem(QStringLiteral("a piece from byte %1 where the session holds %2").arg(first).arg(session.received.size()));
        return answer(googleError(400, QStringLiteral("Invalid request. The upload offset is %1 byte(s), but %2 "
                                                      "byte(s) were received.")
                                           .arg(first)
                                           .arg(session.received.size())));
    }
    const bool final = last + 1 == session.total;
    if (!final && (last - first + 1) % (256 * 1024) != 0)
        problem("a piece that is not a multiple of 256 KiB");
    const bool cut = request.body.size() < request.header("Content-Length").toLongLong();
    session.interrupted = cut;
    m_pieceStarts << first;
    if (cut && !m_keepCutPieces)
        return incomplete();
    session.received += request.body;
    if (cut)
        return incomplete();
    if (session.received.size() == session.total)
        return complete();
    return incomplete();
}

QJsonObject FakeGoogleDrive::fileJson(const File& file, const QString& fields) const
{
    const QStringList wanted = fields.split(',');
    QJsonObject json;
    const QJsonObject all{{"id", file.id},
                          {"name", file.name},
                          {"kind", "drive#file"},
                          {"mimeType", file.mimeType},
                          {"parents", QJsonArray::fromStringList(file.parents)},
                          {"shared", file.shared},
                          {"ownedByMe", file.ownedByMe},
                          {"trashed", file.trashed}};
    for (const QString& field : wanted)
        if (all.contains(field))
            json.insert(field, all.value(field));
    return json;
}

HttpsFakeReply FakeGoogleDrive::listFiles(const HttpsFakeRequest& request)
{
    if (!bearerOk(request))
        return unauthorized();
    std::lock_guard lock(m_mutex);
    if (m_failFolderReads)
        return googleError(500, "Internal Error");
    const QString q = request.params.value("q");
    const QString fields = request.params.value("fields");
    if (fields != "files(mimeType,id,kind,name,parents,shared,ownedByMe)")
        problem("files.list with fields " + fields);
    static const QRegularExpression children(
        QStringLiteral("^'((?:[^'\\\\]|\\\\.)*)' in parents and not trashed and mimeType = "
                       "'application/vnd.google-apps.folder'$"));
    static const QRegularExpression top(QStringLiteral(
        "^mimeType = 'application/vnd.google-apps.folder' and \\(sharedWithMe or 'root' in parents\\) and not trashed "
        "and \\('((?:[^'\\\\]|\\\\.)*)' in writers\\)$"));
    QJsonArray files;
    if (const auto match = children.match(q); match.hasMatch()) {
        for (const File& file : m_files)
            if (file.mimeType == folderMime && !file.trashed && file.parents.contains(match.captured(1)))
                files.append(fileJson(file, "mimeType,id,kind,name,parents,shared,ownedByMe"));
    } else if (const auto match = top.match(q); match.hasMatch()) {
        if (match.captured(1) != email)
            problem("the top list for another writer: " + match.captured(1));
        for (const File& file : m_files)
            if (file.mimeType == folderMime && !file.trashed && (file.parents.contains("root") || file.shared))
                files.append(fileJson(file, "mimeType,id,kind,name,parents,shared,ownedByMe"));
    } else {
        problem("files.list with the query " + q);
    }
    return HttpsFakeReply::json(replyText(QJsonObject{{"files", files}}));
}

HttpsFakeReply FakeGoogleDrive::fileRequest(const HttpsFakeRequest& request)
{
    if (!bearerOk(request))
        return unauthorized();
    std::lock_guard lock(m_mutex);
    QString rest = request.path.mid(QStringLiteral("/drive/v3/files/").size());
    const bool permission = request.method == "POST" && rest.endsWith("/permissions");
    if (permission)
        rest.chop(QStringLiteral("/permissions").size());
    File* found = nullptr;
    for (File& file : m_files)
        if (file.id == rest)
            found = &file;
    if (permission) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        if (body.value("type") != "anyone" || body.value("role") != "reader" || body.value("allowFileDiscovery") != true)
            problem("a permission other than anyone/reader/discoverable: " + QString::fromUtf8(request.body));
        if (!found)
            return googleError(404, "File not found: " + rest + ".");
        if (m_refusePermission)
            return googleError(403, "The user does not have sufficient permissions for this file.");
        found->publicRead = true;
        return HttpsFakeReply::json(replyText(QJsonObject{{"kind", "drive#permission"}, {"id", "anyoneWithLink"},
                                                          {"type", "anyone"}, {"role", "reader"}}));
    }
    if (request.method != "GET") {
        problem("unexpected " + request.method + " " + request.path);
        return googleError(405, "Method not allowed.");
    }
    if (m_failFolderReads)
        return googleError(500, "Internal Error");
    if (rest == "root") {
        File root;
        root.id = "rootid";
        root.name = "My Drive";
        root.mimeType = folderMime;
        return HttpsFakeReply::json(replyText(fileJson(root, request.params.value("fields"))));
    }
    if (!found)
        return googleError(404, "File not found: " + rest + ".");
    return HttpsFakeReply::json(replyText(fileJson(*found, request.params.value("fields"))));
}

} // namespace tavrilen::test

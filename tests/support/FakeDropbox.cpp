#include "support/FakeDropbox.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

namespace tavrilen::test {

namespace {

QString parentOf(const QString& lowerPath)
{
    const int slash = lowerPath.lastIndexOf('/');
    return slash <= 0 ? QString() : lowerPath.left(slash);
}

QString nameOf(const QString& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

} // namespace

FakeDropbox::FakeDropbox(HttpsFake& server)
    : m_server(server)
    , m_contentBase(server.url())
{
    server.on("GET", "/oauth2/authorize", [this](const HttpsFakeRequest& request) {
        std::lock_guard lock(m_mutex);
        const auto& p = request.params;
        const QString redirect = "db-" + appKey + "://oauth2redirect";
        if (p.value("client_id") != appKey)
            m_problems << "authorisation with client id " + p.value("client_id");
        if (p.value("response_type") != "code")
            m_problems << "authorisation without response_type=code";
        if (p.value("code_challenge_method") != "S256" || p.value("code_challenge").size() < 43)
            m_problems << "authorisation without an S256 challenge";
        if (p.value("redirect_uri") != redirect)
            m_problems << "authorisation with redirect " + p.value("redirect_uri");
        if (p.value("token_access_type") != "offline")
            m_problems << "authorisation without offline access (no refresh token)";
        if (p.value("state").size() < 16)
            m_problems << "authorisation without a state";
        QUrlQuery query;
        if (m_denySignIn) {
            query.addQueryItem("error", "access_denied");
            query.addQueryItem("error_description", "The user chose not to give your app access");
        } else {
            const QString code = QStringLiteral("fakecode%1xyz").arg(++m_counter);
            m_codes << code;
            m_challenges.insert(code, p.value("code_challenge"));
            query.addQueryItem("code", code);
        }
        query.addQueryItem("state", m_forgeState ? QStringLiteral("forged-state-0123456789") : p.value("state"));
        HttpsFakeReply reply;
        reply.status = 302;
        reply.contentType = "text/html";
        reply.headers.append({"Location", (redirect + "?" + query.query(QUrl::FullyEncoded)).toUtf8()});
        return reply;
    });
    server.on("POST", "/oauth2/token", [this](const HttpsFakeRequest& request) {
        std::lock_guard lock(m_mutex);
        const auto& p = request.params;
        if (p.value("client_id") != appKey)
            m_problems << "token request with client id " + p.value("client_id");
        if (!p.value("client_secret").isEmpty())
            m_problems << "a client secret was sent";
        if (p.value("grant_type") == "authorization_code") {
            const QString code = p.value("code");
            if (!m_challenges.contains(code))
                return HttpsFakeReply::json(replyText({{"error", "invalid_grant"}, {"error_description", "code doesn't exist or has expired"}}), 400);
            const QString challenge = m_challenges.take(code);
            const QString expected = QString::fromLatin1(
                QCryptographicHash::hash(p.value("code_verifier").toLatin1(), QCryptographicHash::Sha256)
                    .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
            if (expected != challenge) {
                m_problems << "the verifier does not match the challenge";
                return HttpsFakeReply::json(replyText({{"error", "invalid_grant"}, {"error_description", "invalid code verifier"}}), 400);
            }
            if (p.value("redirect_uri") != "db-" + appKey + "://oauth2redirect")
                m_problems << "code exchange with another redirect";
            m_revoked = false;
            return HttpsFakeReply::json(replyText({{"access_token", m_access},
                                                   {"token_type", "bearer"},
                                                   {"expires_in", 14400},
                                                   {"refresh_token", m_refresh},
                                                   {"scope", "files.content.write sharing.write"},
                                                   {"uid", "12345"},
                                                   {"account_id", "dbid:AAH4f99T0taONIb-OurWxbNQ6ywGRopQngc"}}));
        }
        if (p.value("grant_type") == "refresh_token") {
            ++m_refreshes;
            if (m_refreshStatus)
                return HttpsFakeReply::json(replyText({{"error", "server_error"}}), m_refreshStatus);
            if (m_refuseRefresh || p.value("refresh_token") != m_refresh)
                return HttpsFakeReply::json(replyText({{"error", "invalid_grant"}, {"error_description", "refresh token is invalid or revoked"}}), 400);
            m_access = QStringLiteral("sl.fake-access+/=%1").arg(++m_generation, 4, 10, QLatin1Char('0'));
            return HttpsFakeReply::json(replyText({{"access_token", m_access}, {"token_type", "bearer"}, {"expires_in", 14400}}));
        }
        m_problems << "token request with grant " + p.value("grant_type");
        return HttpsFakeReply::json(replyText({{"error", "unsupported_grant_type"}}), 400);
    });
    server.on("POST", "/api/2/users/get_current_account", [this](const HttpsFakeRequest& request) {
        std::lock_guard lock(m_mutex);
        if (HttpsFakeReply refused = unauthorised(request); refused.status != 200)
            return refused;
        if (request.body.trimmed() != "null" && !request.body.trimmed().isEmpty())
            m_problems << "get_current_account with a body " + QString::fromUtf8(request.body.left(40));
        return HttpsFakeReply::json(replyText({{"account_id", "dbid:AAH4f99T0taONIb-OurWxbNQ6ywGRopQngc"},
                                               {"name", QJsonObject{{"display_name", "Ada Lovelace"}}},
                                               {"email", email},
                                               {"email_verified", true}}));
    });
    server.on("POST", "/api/2/auth/token/revoke", [this](const HttpsFakeRequest& request) {
        std::lock_guard lock(m_mutex);
        if (HttpsFakeReply refused = unauthorised(request); refused.status != 200)
            return refused;
        m_revoked = true;
        return HttpsFakeReply::json("null");
    });
    server.on("POST", "/api/2/files/list_folder", [this](const HttpsFakeRequest& request) {
        std::lock_guard lock(m_mutex);
        if (HttpsFakeReply refused = unauthorised(request); refused.status != 200)
            return refused;
        const QJsonObject arg = argument(request, false);
        const QString path = lower(arg.value("path").toString());
        if (!path.isEmpty() && !path.startsWith('/'))
            m_problems << "list_folder of " + path;
        if (!m_folders.contains(path))
            return routeError("path/not_found/..", {{".tag", "path"}, {"path", QJsonObject{{".tag", "not_found"}}}});
        QJsonArray entries;
        for (const QString& folder : std::as_const(m_folders))
            if (!folder.isEmpty() && parentOf(folder) == path)
                entries.append(QJsonObject{{".tag", "folder"}, {"name", nameOf(m_names.value(folder, folder))},
                                           {"path_lower", folder}, {"path_display", m_names.value(folder, folder)},
                                           {"id", "id:folder" + QString::number(qHash(folder))}});
        for (auto it = m_files.begin(); it != m_files.end(); ++it)
            if (parentOf(it.key()) == path)
                entries.append(QJsonObject{{".tag", "file"}, {"name", nameOf(m_names.value(it.key()))},
                                           {"path_lower", it.key()}, {"size", double(it.value().size())}});
        return HttpsFakeReply::json(replyText({{"entries", entries}, {"cursor", "ZtkX9_EHj3x7PMkVuFIhwKYXEpwpLwyxp9vMKomUhllil9q7eWiAu"}, {"has_more", false}}));
    });
    server.on("POST", "/content/2/files/upload", [this](const HttpsFakeRequest& request) {
        std::lock_guard lock(m_mutex);
        if (HttpsFakeReply refused = unauthorised(request); refused.status != 200)
            return refused;
        const QJsonObject arg = argument(request, true);
        if (m_contentError)
            return HttpsFakeReply::json("{}", m_contentError);
        if (request.body.size() < request.header("Content-Length").toLongLong())
            return HttpsFakeReply::json("", 400);
        HttpsFakeReply reply = store(arg.value("path").toString(), request.body, arg);
        reply.delayMs = m_contentDelay;
        return reply;
    });
    server.on("POST", "/content/2/files/upload_session/start", [this](const HttpsFakeRequest& request) {
        std::lock_guard lock(m_mutex);
        if (HttpsFakeReply refused = unauthorised(request); refused.status != 200)
            return refused;
        argument(request, true);
        if (m_contentError)
            return HttpsFakeReply::json("{}", m_contentError);
        if (request.body.size() < request.header("Content-Length").toLongLong())
            return HttpsFakeReply::json("", 400);
        const QString id = QStringLiteral("pid_upload_session:%1").arg(++m_counter);
        m_sessions.insert(id, request.body);
        HttpsFakeReply reply = HttpsFakeReply::json(replyText({{"session_id", id}}));
        reply.delayMs = m_contentDelay;
        return reply;
    });
    server.on("POST", "/content/2/files/upload_session/append_v2", [this](const HttpsFakeRequest& request) {
        std::lock_guard lock(m_mutex);
        if (HttpsFakeReply refused = unauthorised(request); refused.status != 200)
            return refused;
        ++m_appends;
        const QJsonObject cursor = argument(request, true).value("cursor").toObject();
        const QString id = cursor.value("session_id").toString();
        if (!m_sessions.contains(id))
            return routeError("not_found/..", {{".tag", "not_found"}});
        if (m_contentError)
            return HttpsFakeReply::json("{}", m_contentError);
        // A part whose connection was cut adds nothing.
        if (request.body.size() < request.header("Content-Length").toLongLong())
            return HttpsFakeReply::json("", 400);
        QByteArray& held = m_sessions[id];
        if (qint64(cursor.value("offset").toDouble()) != held.size())
            return routeError("incorrect_offset/..", {{".tag", "incorrect_offset"}, {"correct_offset", double(held.size())}});
        held.append(request.body);
        if (m_failAppends > 0) {
            --m_failAppends;
            if (!m_keepFailedAppends)
                held.chop(request.body.size());
            return HttpsFakeReply::json(replyText({{"error_summary", "internal_error/.."}}), 500);
        }
        HttpsFakeReply reply = HttpsFakeReply::json("null");
        reply.delayMs = m_contentDelay;
        return reply;
    });
    server.on("POST", "/content/2/files/upload_session/finish", [this](const HttpsFakeRequest& request) {
        std::lock_guard lock(m_mutex);
        if (HttpsFakeReply refused = unauthorised(request); refused.status != 200)
            return refused;
        const QJsonObject arg = argument(request, true);
        const QJsonObject cursor = arg.value("cursor").toObject();
        const QString id = cursor.value("session_id").toString();
        if (!m_sessions.contains(id))
            return routeError("lookup_failed/not_found/..", {{".tag", "lookup_failed"}});
        if (m_contentError)
            return HttpsFakeReply::json("{}", m_contentError);
        QByteArray held = m_sessions.value(id) + request.body;
        if (qint64(cursor.value("offset").toDouble()) != m_sessions.value(id).size())
            return routeError("lookup_failed/incorrect_offset/..",
                              {{".tag", "lookup_failed"}, {"lookup_failed", QJsonObject{{".tag", "incorrect_offset"}, {"correct_offset", double(m_sessions.value(id).size())}}}});
        m_sessions.remove(id);
        return store(arg.value("commit").toObject().value("path").toString(), held, arg.value("commit").toObject());
    });
    server.on("POST", "/api/2/sharing/create_shared_link_with_settings", [this](const HttpsFakeRequest& request) {
        std::lock_guard lock(m_mutex);
        if (HttpsFakeReply refused = unauthorised(request); refused.status != 200)
            return refused;
        ++m_linkRequests;
        const QJsonObject arg = argument(request, false);
        const QString path = lower(arg.value("path").toString());
        // The audience, as a plain tag or a tagged object; requested_visibility is deprecated.
        const QJsonObject settings = arg.value("settings").toObject();
        const QJsonValue audience = settings.value("audience");
        const QString audienceTag = audience.isObject() ? audience.toObject().value(".tag").toString() : audience.toString();
        if (settings.contains("requested_visibility"))
            m_problems << "a shared link asked with the deprecated requested_visibility";
        if (audienceTag != "public")
            m_problems << "a shared link that is not public was asked for";
        if (m_sharedLinkStatus)
            return HttpsFakeReply::json(replyText({{"error_summary", "email_not_verified/.."}, {"error", QJsonObject{{".tag", "email_not_verified"}}}}), m_sharedLinkStatus);
        if (!m_files.contains(path))
            return routeError("path/not_found/..", {{".tag", "path"}, {"path", QJsonObject{{".tag", "not_found"}}}});
        if (m_links.contains(path)) {
            QJsonObject error{{".tag", "shared_link_already_exists"}};
            if (m_existingLinkInError)
                error.insert("shared_link_already_exists",
                             QJsonObject{{".tag", "metadata"}, {"metadata", QJsonObject{{".tag", "file"}, {"url", m_links.value(path)}}}});
            return routeError("shared_link_already_exists/..", error);
        }
        const QString url = QStringLiteral("https://www.dropbox.com/scl/fi/fk%1/%2?rlkey=r%1key&dl=0")
                                .arg(++m_counter)
                                .arg(QString::fromLatin1(QUrl::toPercentEncoding(nameOf(m_names.value(path)))));
        m_links.insert(path, url);
        return HttpsFakeReply::json(replyText({{".tag", "file"}, {"url", url}, {"name", nameOf(m_names.value(path))},
                                               {"path_lower", path}, {"link_permissions", QJsonObject{{"can_revoke", true}}}}));
    });
    server.on("POST", "/api/2/sharing/list_shared_links", [this](const HttpsFakeRequest& request) {
        std::lock_guard lock(m_mutex);
        if (HttpsFakeReply refused = unauthorised(request); refused.status != 200)
            return refused;
        const QJsonObject arg = argument(request, false);
        const QString path = lower(arg.value("path").toString());
        QJsonArray links;
        if (m_links.contains(path))
            links.append(QJsonObject{{".tag", "file"}, {"url", m_links.value(path)}, {"path_lower", path}});
        return HttpsFakeReply::json(replyText({{"links", links}, {"has_more", false}}));
    });
}

HttpsFakeReply FakeDropbox::routeError(const QString& summary, const QJsonObject& error)
{
    return HttpsFakeReply::json(replyText({{"error_summary", summary}, {"error", error}}), 409);
}

QString FakeDropbox::lower(const QString& path) const
{
    return path.toLower();
}

HttpsFakeReply FakeDropbox::unauthorised(const HttpsFakeRequest& request)
{
    if (request.header("Authorization") != "Bearer " + m_access.toUtf8() || m_revoked)
        return HttpsFakeReply::json(
            replyText({{"error_summary", "expired_access_token/.."}, {"error", QJsonObject{{".tag", "expired_access_token"}}}}), 401);
    return HttpsFakeReply::json("", 200);
}

QJsonObject FakeDropbox::argument(const HttpsFakeRequest& request, bool content)
{
    if (!content) {
        if (!request.header("Content-Type").startsWith("application/json"))
            m_problems << "an RPC call without a JSON body: " + request.path;
        if (request.header("Dropbox-API-Arg").size())
            m_problems << "an RPC call with an argument header";
        return QJsonDocument::fromJson(request.body).object();
    }
    const QByteArray header = request.header("Dropbox-API-Arg");
    for (const char c : header)
        if (uchar(c) >= 0x80) {
            m_problems << "a Dropbox-API-Arg header that is not ASCII";
            break;
        }
    if (request.header("Content-Type") != "application/octet-stream")
        m_problems << "a content call with Content-Type " + QString::fromLatin1(request.header("Content-Type"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(header, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        m_problems << "a content call without its argument: " + request.path;
    return document.object();
}

HttpsFakeReply FakeDropbox::store(const QString& path, const QByteArray& bytes, const QJsonObject& commit)
{
    if (commit.value("mode").toString() != "add" || !commit.value("autorename").toBool() || commit.value("mute").toBool())
        m_problems << "a commit other than add, autorename, not muted";
    if (!path.startsWith('/') || path.contains("//"))
        m_problems << "an upload to " + path;
    QString named = path;
    QString key = lower(named);
    // Autorename: "name (1).ext" while the name is taken.
    for (int n = 1; m_files.contains(key); ++n) {
        const int dot = path.lastIndexOf('.');
        named = dot > path.lastIndexOf('/') ? path.left(dot) + QStringLiteral(" (%1)").arg(n) + path.mid(dot)
                                            : path + QStringLiteral(" (%1)").arg(n);
        key = lower(named);
    }
    // Dropbox makes the folders on the way.
    for (QString folder = parentOf(key); !folder.isEmpty(); folder = parentOf(folder))
        if (!m_folders.contains(folder))
            m_folders << folder;
    m_files.insert(key, bytes);
    m_names.insert(key, named);
    return HttpsFakeReply::json(replyText({{"name", nameOf(named)},
                                           {"path_lower", key},
                                           {"path_display", named},
                                           {"id", "id:file" + QString::number(++m_counter)},
                                           {"size", double(bytes.size())},
                                           {"rev", "a1c10ce0dd78"}}));
}

QMap<QString, QUrl> FakeDropbox::endpoints() const
{
    QUrl content = m_contentBase;
    content.setPath("/content/2");
    return {{"dropbox.api", m_server.url("/api/2")},
            {"dropbox.content", content},
            {"dropbox.oauth", m_server.url("/oauth2")},
            {"dropbox.token", m_server.url("/oauth2/token")}};
}

void FakeDropbox::setContentBase(const QUrl& base)
{
    std::lock_guard lock(m_mutex);
    m_contentBase = base;
}

QString FakeDropbox::accessToken() const { std::lock_guard lock(m_mutex); return m_access; }
QString FakeDropbox::refreshToken() const { std::lock_guard lock(m_mutex); return m_refresh; }
void FakeDropbox::expireAccessToken()
{
    std::lock_guard lock(m_mutex);
    m_access = QStringLiteral("sl.fake-access+/=%1").arg(++m_generation, 4, 10, QLatin1Char('0'));
}
void FakeDropbox::refuseRefresh(bool refuse) { std::lock_guard lock(m_mutex); m_refuseRefresh = refuse; }
void FakeDropbox::setRefreshStatus(int status) { std::lock_guard lock(m_mutex); m_refreshStatus = status; }
void FakeDropbox::setContentError(int status) { std::lock_guard lock(m_mutex); m_contentError = status; }
void FakeDropbox::setContentDelay(int ms) { std::lock_guard lock(m_mutex); m_contentDelay = ms; }
void FakeDropbox::failAppends(int count, bool keep)
{
    std::lock_guard lock(m_mutex);
    m_failAppends = count;
    m_keepFailedAppends = keep;
}
void FakeDropbox::setForgeState(bool forge) { std::lock_guard lock(m_mutex); m_forgeState = forge; }
void FakeDropbox::setDenySignIn(bool deny) { std::lock_guard lock(m_mutex); m_denySignIn = deny; }
void FakeDropbox::setSharedLinkStatus(int status) { std::lock_guard lock(m_mutex); m_sharedLinkStatus = status; }
void FakeDropbox::setExistingLinkInError(bool named) { std::lock_guard lock(m_mutex); m_existingLinkInError = named; }
void FakeDropbox::addSharedLink(const QString& pathLower)
{
    std::lock_guard lock(m_mutex);
    m_links.insert(pathLower, QStringLiteral("https://www.dropbox.com/scl/fi/old%1/%2?rlkey=oldkey&dl=0")
                                  .arg(++m_counter)
                                  .arg(nameOf(pathLower)));
}
void FakeDropbox::addFolder(const QString& path)
{
    std::lock_guard lock(m_mutex);
    for (QString folder = path; !folder.isEmpty(); folder = folder.left(folder.lastIndexOf('/'))) {
        if (!m_folders.contains(lower(folder)))
            m_folders << lower(folder);
        if (!m_names.contains(lower(folder)))
            m_names.insert(lower(folder), folder);
    }
}
void FakeDropbox::addFile(const QString& path, const QByteArray& bytes)
{
    std::lock_guard lock(m_mutex);
    m_files.insert(lower(path), bytes);
    m_names.insert(lower(path), path);
}
QMap<QString, QByteArray> FakeDropbox::files() const
{
    std::lock_guard lock(m_mutex);
    QMap<QString, QByteArray> named;
    for (auto it = m_files.begin(); it != m_files.end(); ++it)
        named.insert(m_names.value(it.key()), it.value());
    return named;
}
QString FakeDropbox::sharedLink(const QString& pathLower) const { std::lock_guard lock(m_mutex); return m_links.value(pathLower); }
bool FakeDropbox::revoked() const { std::lock_guard lock(m_mutex); return m_revoked; }
int FakeDropbox::refreshes() const { std::lock_guard lock(m_mutex); return m_refreshes; }
int FakeDropbox::sessionAppends() const { std::lock_guard lock(m_mutex); return m_appends; }
int FakeDropbox::sharedLinkRequests() const { std::lock_guard lock(m_mutex); return m_linkRequests; }
QStringList FakeDropbox::issuedCodes() const { std::lock_guard lock(m_mutex); return m_codes; }
QStringList FakeDropbox::problems() const { std::lock_guard lock(m_mutex); return m_problems; }

} // namespace tavrilen::test

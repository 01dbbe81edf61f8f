#include "support/FakeZemla.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace tavrilen::test {

namespace {
HttpsFakeReply ok(QJsonObject reply)
{
    reply.insert(QStringLiteral("result"), true);
    return HttpsFakeReply::json(replyText(reply));
}

HttpsFakeReply refused(const QString& why)
{
    return HttpsFakeReply::json(replyText({{"result", false}, {"statusCode", 400}, {"error", "Bad request"}, {"message", why}}));
}

// The text fields of a multipart body; fields sent twice are a problem of their own.
QMap<QString, QString> textFields(const HttpsFakeRequest& request, QStringList* twice)
{
    QMap<QString, QString> fields;
    for (const auto& part : request.parts) {
        if (!part.filename.isEmpty() || !part.contentType.isEmpty())
            continue;
        if (fields.contains(part.name))
            *twice << part.name;
        fields.insert(part.name, QString::fromUtf8(part.content));
    }
    return fields;
}
} // namespace

QByteArray FakeZemla::Multipart::bytes() const
{
    QByteArray all;
    for (auto it = parts.begin(); it != parts.end(); ++it)
        all += it.value();
    return all;
}

FakeZemla::FakeZemla(HttpsFake& server)
    : m_server(server)
{
    const auto bind = [this](const QString& method, const QString& path,
                             HttpsFakeReply (FakeZemla::*handler)(const HttpsFakeRequest&)) {
        m_server.on(method, path, [this, handler](const HttpsFakeRequest& request) { return (this->*handler)(request); });
    };
    bind("POST", "/zemla/oauth/start", &FakeZemla::oauthStart);
    bind("GET", "/slack/authorize", &FakeZemla::authorize);
    bind("POST", "/zemla/oauth", &FakeZemla::oauthFinish);
    bind("POST", "/zemla/slack/channels/get", &FakeZemla::channels);
    bind("POST", "/zemla/file/upload", &FakeZemla::simpleUpload);
    bind("POST", "/zemla/file/multipart_upload/create", &FakeZemla::create);
    bind("POST", "/zemla/file/multipart_upload/confirm_part", &FakeZemla::part);
    bind("POST", "/zemla/file/multipart_upload/confirm", &FakeZemla::confirm);
    bind("POST", "/zemla/file/multipart_upload/abort", &FakeZemla::abort);
    bind("POST", "/zemla/client/file/info", &FakeZemla::fileInfo);
}

QMap<QString, QUrl> FakeZemla::endpoints() const
{
    return {{QStringLiteral("zemla.api"), m_server.url(QStringLiteral("/zemla"))},
            {QStringLiteral("zemla.site"), m_server.url(QStringLiteral("/site"))}};
}

QString FakeZemla::tokenFor(const QString& teamId)
{
    // Characters a form must encode, so that an unencoded token shows.
    return QStringLiteral("xoxp-%1+tok/en=1").arg(teamId);
}

void FakeZemla::setSignInTeam(const Team& team)
{
    std::lock_guard lock(m_mutex);
    m_signInTeam = team;
    m_tokens.insert(tokenFor(team.id), team);
}

void FakeZemla::addToken(const QString& token, const Team& team)
{
    std::lock_guard lock(m_mutex);
    m_tokens.insert(token, team);
}

void FakeZemla::refuseToken(const QString& token)
{
    std::lock_guard lock(m_mutex);
    m_refused.insert(token);
}

void FakeZemla::dropPart(int number, int times)
{
    std::lock_guard lock(m_mutex);
    m_drops.insert(number, times);
}

void FakeZemla::failConfirmWith500(bool fail)
{
    std::lock_guard lock(m_mutex);
    m_confirm500 = fail;
}

void FakeZemla::problem(const QString& text)
{
    m_problems << text;
}

HttpsFakeReply FakeZemla::oauthStart(const HttpsFakeRequest& request)
{
    std::lock_guard lock(m_mutex);
    ++m_starts;
    if (!request.header("Content-Type").startsWith("application/x-www-form-urlencoded"))
        problem("oauth/start is not a form: " + QString::fromUtf8(request.header("Content-Type")));
    if (request.params != QMap<QString, QString>{{"service", "slack"}})
        problem("oauth/start fields: " + QStringList(request.params.keys()).join(","));
    QUrl page = m_server.url(QStringLiteral("/slack/authorize"));
    page.setQuery(QStringLiteral("client_id=zemla&state=%1").arg(state()));
    HttpsFakeReply reply = ok({{"url", page.toString()}, {"redirectUrl", m_redirect}});
    reply.delayMs = m_startDelay;
    return reply;
}

HttpsFakeReply FakeZemla::authorize(const HttpsFakeRequest& request)
{
    std::lock_guard lock(m_mutex);
    const QString given = request.params.value("state");
    if (given != state())
        problem("the authorisation page was opened with state " + given);
    QUrl back(m_redirect);
    QUrlQuery query;
    query.addQueryItem("code", code());
    query.addQueryItem("state", m_returnedState.isEmpty() ? given : m_returnedState);
    back.setQuery(query);
    HttpsFakeReply reply;
    reply.status = 302;
    reply.contentType = "text/html";
    reply.headers.append({"Location", back.toEncoded()});
    return reply;
}

HttpsFakeReply FakeZemla::oauthFinish(const HttpsFakeRequest& request)
{
    std::lock_guard lock(m_mutex);
    if (request.header("Content-Type") != "application/json")
        problem("oauth is not JSON: " + QString::fromUtf8(request.header("Content-Type")));
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    m_finalSteps << body;
    const QJsonObject os = body.value("device").toObject().value("os").toObject();
    if (body.value("code").toString() != code() || body.value("state").toString() != state())
        return refused("unknown code or state");
    if (os.value("type").toString() != "linux" || os.value("version").toString().isEmpty()
        || !os.contains("locale") || !body.value("device").toObject().contains("app_version"))
        problem("device block: " + QString::fromUtf8(QJsonDocument(body.value("device").toObject()).toJson(QJsonDocument::Compact)));
    const Team& team = m_signInTeam;
    return ok({{"token", tokenFor(team.id)},
               {"user", QJsonObject{{"name", team.userName}, {"email", team.email}, {"user_id", team.userId},
                                    {"real_name", team.realName}}},
               {"team", QJsonObject{{"id", team.id}, {"name", team.name}, {"image_url", QString()}}}});
}

HttpsFakeReply FakeZemla::channels(const HttpsFakeRequest& request)
{
    std::lock_guard lock(m_mutex);
    const auto tokensPart = request.part("tokens");
    if (!tokensPart || tokensPart->contentType != "application/json") {
        problem("listing without a JSON tokens part");
        return refused("no tokens");
    }
    if (!tokensPart->content.contains('\n'))
        problem("the tokens part is not pretty-printed");
    const QJsonArray tokens = QJsonDocument::fromJson(tokensPart->content).array();
    QStringList sent;
    QJsonArray accounts;
    for (const QJsonValue& value : tokens) {
        const QString token = value.toString();
        sent << token;
        if (!m_tokens.contains(token) || m_refused.contains(token)) {
            accounts.append(QJsonObject{{"is_valid", false}, {"token", token}});
            continue;
        }
        const Team& team = m_tokens[token];
        accounts.append(QJsonObject{{"is_valid", true},
                                    {"token", token},
                                    {"item", QJsonObject{{"team", QJsonObject{{"id", team.id}, {"name", team.name}}},
                                                         {"channels", team.channels}}}});
    }
    for (const QJsonObject& element : m_extraElements)
        accounts.append(element);
    m_listings << sent;
    return ok({{"accounts", accounts}});
}

HttpsFakeReply FakeZemla::simpleUpload(const HttpsFakeRequest& request)
{
    std::lock_guard lock(m_mutex);
    QStringList twice;
    Upload upload;
    upload.fields = textFields(request, &twice);
    if (!twice.isEmpty())
        problem("upload fields sent twice: " + twice.join(","));
    const auto file = request.part("file");
    const auto preview = request.part("preview");
    if (!file || !preview) {
        problem("upload without its file or preview part");
        return refused("no file");
    }
    if (preview->filename != "image.png" || preview->contentType != "application/octet-stream")
        problem("preview part: " + preview->filename + " " + preview->contentType);
    upload.file = file->content;
    upload.fileName = file->filename;
    upload.fileType = file->contentType;
    upload.preview = preview->content;
    if (!m_tokens.contains(upload.fields.value("token")) || m_refused.contains(upload.fields.value("token")))
        return HttpsFakeReply::json(replyText({{"result", false}, {"code", 401}, {"reason", "invalid token"},
                                               {"statusCode", 401}, {"error", "Unauthorized"}, {"message", "Invalid token"}}));
    upload.fileId = QStringLiteral("F%1").arg(m_uploads.size() + 1);
    m_uploads << upload;
    return ok({{"file_id", upload.fileId}, {"open_in_slack_link", "slack://file?id=" + upload.fileId}});
}

FakeZemla::Multipart* FakeZemla::multipartFor(const QString& uploadId)
{
    for (auto& multipart : m_multiparts)
        if (multipart.uploadId == uploadId)
            return &multipart;
    return nullptr;
}

HttpsFakeReply FakeZemla::create(const HttpsFakeRequest& request)
{
    std::lock_guard lock(m_mutex);
    if (!request.header("Content-Type").startsWith("application/x-www-form-urlencoded"))
        problem("create is not a URL-encoded form");
    if (!m_tokens.contains(request.params.value("token")))
        return refused("invalid token");
    Multipart multipart;
    multipart.uploadId = QStringLiteral("U%1").arg(m_multiparts.size() + 1);
    multipart.createFields = request.params;
    multipart.createBody = request.body;
    m_multiparts << multipart;
    return ok({{"upload_id", multipart.uploadId}});
}

HttpsFakeReply FakeZemla::part(const HttpsFakeRequest& request)
{
    std::lock_guard lock(m_mutex);
    QStringList twice;
    const auto fields = textFields(request, &twice);
    Multipart* multipart = multipartFor(fields.value("upload_id"));
    const auto file = request.part("file");
    if (fields.contains("token"))
        problem("a part carries the token");
    if (!multipart || !file) {
        problem("part without a known upload id or its file");
        return refused("unknown upload");
    }
    if (file->filename != "image.png" || file->contentType != "application/octet-stream")
        problem("part file: " + file->filename + " " + file->contentType);
    bool isNumber = false;
    const int number = fields.value("file_part_number").toInt(&isNumber);
    if (!isNumber)
        problem("part number: " + fields.value("file_part_number"));
    multipart->partNumbers << number;
    if (m_drops.value(number) > 0) {
        m_drops[number] -= 1;
        HttpsFakeReply reply = HttpsFakeReply::json(replyText({{"result", true}}));
        reply.body += QByteArray(4096, ' ');
        reply.cutAfter = 2;
        return reply;
    }
    multipart->parts.insert(number, file->content);
    return ok({});
}

HttpsFakeReply FakeZemla::confirm(const HttpsFakeRequest& request)
{
    std::lock_guard lock(m_mutex);
    QStringList twice;
    QString uploadId = request.params.value("upload_id");
    if (!request.parts.isEmpty())
        uploadId = textFields(request, &twice).value("upload_id");
    if (request.params.contains("token"))
        problem("confirm carries the token");
    Multipart* multipart = multipartFor(uploadId);
    if (!multipart) {
        problem("confirm of an unknown upload " + uploadId);
        return refused("unknown upload");
    }
    if (m_confirm500)
        return HttpsFakeReply::json(replyText(
            {{"result", false},
             {"error", QJsonObject{{"code", 500},
                                   {"description", "Storage unavailable"},
                                   {"message", QJsonObject{{"en", "The file could not be stored."},
                                                           {"ru", "Файл не удалось сохранить."}}}}}}));
    multipart->confirmed = true;
    multipart->fileId = QStringLiteral("MF%1").arg(uploadId);
    return ok({{"file_id", multipart->fileId}});
}

HttpsFakeReply FakeZemla::abort(const HttpsFakeRequest& request)
{
    std::lock_guard lock(m_mutex);
    Multipart* multipart = multipartFor(request.params.value("upload_id"));
    if (!multipart) {
        problem("abort of an unknown upload");
        return refused("unknown upload");
    }
    multipart->aborted = true;
    return ok({});
}

HttpsFakeReply FakeZemla::fileInfo(const HttpsFakeRequest& request)
{
    std::lock_guard lock(m_mutex);
    QStringList twice;
    const auto fields = textFields(request, &twice);
    const auto tokensPart = request.part("tokens");
    if (!tokensPart || tokensPart->contentType != "application/json") {
        problem("file information without a JSON tokens part");
        return refused("no tokens");
    }
    QStringList tokens;
    for (const QJsonValue& value : QJsonDocument::fromJson(tokensPart->content).array())
        tokens << value.toString();
    m_fileInfos.append({fields.value("file_id"), tokens});
    return ok({{"file_id", fields.value("file_id")},
               {"url", "https://files.example/" + fields.value("file_id")},
               {"destination", QJsonObject{{"channels", QJsonArray()}, {"groups", QJsonArray{"G5", "G6"}}}},
               {"owner", QJsonObject{{"id", "U1"}, {"name", "ada"}}},
               {"title", "Shot.png"},
               {"team", QJsonObject{{"id", "T1"}}}});
}

QList<QPair<QString, QStringList>> FakeZemla::fileInfos() const
{
    std::lock_guard lock(m_mutex);
    return m_fileInfos;
}

QList<QJsonObject> FakeZemla::finalSteps() const
{
    std::lock_guard lock(m_mutex);
    return m_finalSteps;
}

QList<QStringList> FakeZemla::listings() const
{
    std::lock_guard lock(m_mutex);
    return m_listings;
}

QList<FakeZemla::Upload> FakeZemla::uploads() const
{
    std::lock_guard lock(m_mutex);
    return m_uploads;
}

QList<FakeZemla::Multipart> FakeZemla::multiparts() const
{
    std::lock_guard lock(m_mutex);
    return m_multiparts;
}

int FakeZemla::startRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_starts;
}

QStringList FakeZemla::problems() const
{
    std::lock_guard lock(m_mutex);
    return m_problems;
}

} // namespace tavrilen::test

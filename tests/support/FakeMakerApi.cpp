/*
 * Registers handlers on an HttpsFake for uploads, folders, short links, previews and feedback, and
 * keeps what they receive for tests to read back. A request is checked first, and the findings go
 * to the problem list through note(). Then a replacement handler, if one is set, gives the answer;
 * otherwise the default logic does, updating the stored files, uploads or links. Uploads in parts
 * also lean on a FakeObjectStore, which signs part addresses and holds the bytes. One
 * non-recursive mutex guards the shared state, so replacement handlers and note() are called
 * without it held.
 */
#include "support/FakeMakerApi.h"

#include "support/FakeObjectStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>

namespace tavrilen::test {

namespace {
const QString apiBase = QStringLiteral("/v1");
const QString shortBase = QStringLiteral("/s");

} // namespace

// The registered handlers capture this, so the object must stay alive at the same address for as
// long as the server can still pass it requests.
FakeMakerApi::FakeMakerApi(HttpsFake& server, const QString& token)
    : m_server(server)
    , m_token(token)
{
    m_server.on("POST", apiBase + "/rpc/file/create",
                [this](const HttpsFakeRequest& request) { return file(request); });
    m_server.on("POST", apiBase + "/folder/list", [this](const HttpsFakeRequest& request) { return folders(request); });
    m_server.on("POST", apiBase + "/short_link/create",
                [this](const HttpsFakeRequest& request) { return shortLink(request, true); });
    m_server.on("POST", shortBase + "/create",
                [this](const HttpsFakeRequest& request) { return shortLink(request, false); });
    // One handler serves each of the five steps. The lambda captures name by value because the
    // loop variable is gone by the time a request arrives.
    for (const char* step : {"create", "confirm_part", "resign_part", "confirm", "cancel"}) {
        const QString name = QString::fromLatin1(step);
        m_server.on("POST", apiBase + "/rpc/file/multipart_upload/" + name,
                    [this, name](const HttpsFakeRequest& request) {
                        HttpsFakeReply reply = multipart(name, request);
                        // Locked only after multipart() has returned, since that method takes the
                        // same mutex itself.
                        std::lock_guard lock(m_mutex);
                        // The longer delay wins: a reply asking for 50 ms with a step delay of 200
                        // waits 200. A step without an entry reads as 0 and keeps the reply's own
                        // delay.
                        reply.delayMs = std::max(reply.delayMs, m_stepDelays.value(name));
                        return reply;
                    });
    }
    m_server.on("POST", apiBase + "/rpc/file/preview/add",
                [this](const HttpsFakeRequest& request) { return preview(request); });
    m_server.on("POST", apiBase + "/feedback",
                [this](const HttpsFakeRequest& request) { return feedbackReply(request); });
}

// The pointer is kept and never deleted here. The steps after "create" use it without a null
// check, so the store must stay set and alive while uploads are open.
void FakeMakerApi::setObjectStore(FakeObjectStore* store)
{
    std::lock_guard lock(m_mutex);
    m_store = store;
}

void FakeMakerApi::setStepDelay(const QString& step, int ms)
{
    std::lock_guard lock(m_mutex);
    m_stepDelays.insert(step, ms);
}

void FakeMakerApi::setMultipartReply(const QString& step, Handler handler)
{
    std::lock_guard lock(m_mutex);
    // The lookups use value(), which gives an empty handler for a name not in the map, so removing
    // the entry brings the default answer back.
    if (handler)
        m_multipartReplies.insert(step, std::move(handler));
    else
        m_multipartReplies.remove(step);
}

QList<FakeMakerApi::MultipartUpload> FakeMakerApi::multipartUploads() const
{
    std::lock_guard lock(m_mutex);
    return m_multipart;
}

QList<QJsonObject> FakeMakerApi::feedback() const
{
    std::lock_guard lock(m_mutex);
    return m_feedback;
}

QList<QByteArray> FakeMakerApi::feedbackBodies() const
{
    std::lock_guard lock(m_mutex);
    return m_feedbackBodies;
}

// Runs one step of an upload in parts. The request is checked and its findings noted before
// anything else, so a replaced answer does not hide a malformed request. A replaced answer does
// skip the default logic: no upload is created, advanced or cancelled.
HttpsFakeReply FakeMakerApi::multipart(const QString& step, const HttpsFakeRequest& request)
{
    QStringList found = checkUserAgent(request);
    const auto query = formQuery(request, found);
    note(found);
    // The handler is copied out under the lock and called after its release. It can then call this
    // fake's own methods, such as files(), which would deadlock if the mutex were still held.
    Handler custom;
    {
        std::lock_guard lock(m_mutex);
        custom = m_multipartReplies.value(step);
    }
    if (custom)
        return custom(request);
    if (!query)
        return HttpsFakeReply::json(replyText({{"result", false}, {"error", 1}, {"error_description", "no query"}}));
    auto refused = [](int code, const QString& text) {
        return HttpsFakeReply::json(replyText({{"result", false}, {"error", code}, {"error_description", text}}));
    };

    // Held to the end of the step, so finding the upload, changing it and signing the next address
    // are one unit. Problems are therefore appended to m_problems directly below; note() would
    // lock a second time.
    std::lock_guard lock(m_mutex);
    // Moves the upload to its next key and signs an address for part number confirmedParts,
    // counted from 0. The number after the last 'k' goes up by one, so "mu1.k0" becomes "mu1.k1"
    // and the old key stops matching. Must run with the mutex held.
    auto address = [this](MultipartUpload& upload) {
        upload.key
            = QStringLiteral("%1.k%2").arg(upload.id).arg(QString::number(upload.key.section('k', -1).toInt() + 1));
        const FakeObjectStore::Address signedAddress = m_store->sign(upload.id, upload.confirmedParts);
        QJsonArray headers;
        for (const auto& [name, value] : signedAddress.headers)
            headers.append(QJsonObject{{"name", name}, {"value", value}});
        return HttpsFakeReply::json(replyText({{"result", true},
                                               {"upload_key", upload.key},
                                               {"upload_url", signedAddress.url.toString()},
                                               {"headers", headers}}));
    };

    if (step == QLatin1String("create")) {
        if (query->value(QStringLiteral("access_token")).toString() != m_token)
            return refused(103, QStringLiteral("Access token is refused"));
        // A wrong size, title or type is recorded as a problem but does not stop the upload from
        // being created.
        if (!query->value(QStringLiteral("size")).isDouble())
            m_problems << QStringLiteral("multipart create: size is not a number");
        for (const char* field : {"title", "mime_type"})
            if (query->value(QLatin1String(field)).toString().isEmpty())
                m_problems << QStringLiteral("multipart create: no %1").arg(QLatin1String(field));
        if (!m_store) {
            m_problems << QStringLiteral("multipart create: the fake has no object store");
            return refused(1, QStringLiteral("no store"));
        }
        MultipartUpload upload;
        // Cancelled uploads stay in the list, so its length gives a fresh id each time until
        // reset(): "mu1", then "mu2".
        upload.id = QStringLiteral("mu%1").arg(m_multipart.size() + 1);
        upload.key = upload.id + QStringLiteral(".k0");
        upload.query = *query;
        m_multipart.append(upload);
        // Works on the list's own copy. Passing the local upload would leave the stored key at k0,
        // and the next step would then be refused as using an unknown key.
        return address(m_multipart.last());
    }

    // The other steps name the upload by the newest key (cancel by any of its keys).
    const QString key = query->value(QStringLiteral("upload_key")).toString();
    MultipartUpload* upload = nullptr;
    // The dot in the prefix keeps ids apart: for "cancel", the key "mu10.k2" starts with "mu10."
    // but not with "mu1.". For the other steps an outdated key such as "mu1.k1" finds nothing once
    // "mu1.k2" has been handed out.
    for (auto& candidate : m_multipart)
        if (candidate.key == key || (step == QLatin1String("cancel") && key.startsWith(candidate.id + '.')))
            upload = &candidate;
    if (!upload) {
        m_problems << QStringLiteral("multipart %1: unknown or old upload key \"%2\"").arg(step, key);
        return refused(2, QStringLiteral("unknown upload key"));
    }
    // Comes before the steps are told apart, so a second "cancel" gets error 3 as well.
    if (upload->cancelled)
        return refused(3, QStringLiteral("the upload was cancelled"));
    if (step == QLatin1String("cancel")) {
        upload->cancelled = true;
        m_store->dropUpload(upload->id);
        return HttpsFakeReply::json(replyText({{"result", true}}));
    }
    // The part count is unchanged, so the same part gets a new address and a new key.
    if (step == QLatin1String("resign_part"))
        return address(*upload);
    if (step == QLatin1String("confirm_part")) {
        const QString etag = query->value(QStringLiteral("etag")).toString();
        // The part being confirmed has the index confirmedParts: with two parts confirmed, the
        // ETag is compared with that of part 2, the third one.
        const auto stored = m_store->part(upload->id, upload->confirmedParts);
        if (!stored || QString::fromLatin1(stored->etag) != etag) {
            m_problems << QStringLiteral("multipart confirm_part: ETag \"%1\" is not that of part %2")
                              .arg(etag)
                              .arg(upload->confirmedParts);
            return refused(4, QStringLiteral("wrong etag"));
        }
        upload->etags << etag;
        // Must come before address(), which signs for the part this counter names. Otherwise the
        // client would be sent back to the part it has just confirmed.
        ++upload->confirmedParts;
        return address(*upload);
    }
    // confirm
    if (query->value(QStringLiteral("access_token")).toString() != m_token)
        return refused(103, QStringLiteral("Access token is refused"));
    // The object is assembled at the first successful confirm. The key does not change here, so a
    // repeated confirm finds the same upload and gets the same file id again.
    if (upload->fileId.isEmpty()) {
        const auto whole = m_store->assemble(upload->id, upload->confirmedParts);
        const qint64 size = qint64(upload->query.value(QStringLiteral("size")).toDouble());
        const qint64 received = [&] {
            qint64 total = 0;
            for (const qint64 part : m_store->partSizes(upload->id))
                total += part;
            return total;
        }();
        // The stored bytes must add up to the size given in the create step. For an item of 10
        // bytes, parts of 6 and 4 pass; parts of 6 and 3 are noted as a problem and refused with
        // error 5.
        if (!whole || received != size) {
            m_problems << QStringLiteral("multipart confirm: %1 bytes in %2 parts, the item has %3")
                              .arg(received)
                              .arg(upload->confirmedParts)
                              .arg(size);
            return refused(5, QStringLiteral("the parts do not make the item"));
        }
        upload->content = *whole;
        // Drops the "mu" of the id, so "mu3" gives the file "m3". The "m" keeps it apart from the
        // "f3" style of ids that file() hands out.
        upload->fileId = QStringLiteral("m%1").arg(upload->id.mid(2));
    }
    return HttpsFakeReply::json(replyText({{"result", true}, {"file_id", upload->fileId}}));
}

// Attaches an image to a confirmed upload in parts, found by its file id. Files stored by file()
// are not searched, so their ids get error 6. Without a "query" part the object stays empty and
// the token reads as an empty string.
HttpsFakeReply FakeMakerApi::preview(const HttpsFakeRequest& request)
{
    QStringList found = checkUserAgent(request);
    if (!request.header("Content-Type").startsWith("multipart/form-data; boundary="))
        found << QStringLiteral("preview/add: not multipart");
    QJsonObject query;
    if (const auto part = request.part(QStringLiteral("query")))
        query = QJsonDocument::fromJson(part->content).object();
    else
        found << QStringLiteral("preview/add: no query");
    const auto image = request.part(QStringLiteral("preview"));
    if (!image)
        found << QStringLiteral("preview/add: no preview");
    note(found);
    Handler custom;
    {
        std::lock_guard lock(m_mutex);
        custom = m_multipartReplies.value(QStringLiteral("preview"));
    }
    if (custom)
        return custom(request);
    std::lock_guard lock(m_mutex);
    if (query.value(QStringLiteral("access_token")).toString() != m_token)
        return HttpsFakeReply::json(replyText({{"result", false}, {"error", 103}}));
    for (auto& upload : m_multipart) {
        // An unconfirmed upload has an empty file id. Without the first test, a request that lacks
        // "file_id" would match it.
        if (!upload.fileId.isEmpty() && upload.fileId == query.value(QStringLiteral("file_id")).toString()) {
            upload.preview = image;
            return HttpsFakeReply::json(replyText({{"result", true}}));
        }
    }
    return HttpsFakeReply::json(replyText({{"result", false}, {"error", 6}, {"error_description", "no such file"}}));
}

HttpsFakeReply FakeMakerApi::feedbackReply(const HttpsFakeRequest& request)
{
    QStringList found = checkUserAgent(request);
    const auto query = formQuery(request, found);
    note(found);
    Handler custom;
    {
        std::lock_guard lock(m_mutex);
        custom = m_multipartReplies.value(QStringLiteral("feedback"));
        // Recorded before a replacement handler is asked, so replaced answers still leave a trace.
        // The body is kept even when the query could not be read, so the two lists can differ in
        // length and their indexes need not match.
        if (query)
            m_feedback << *query;
        m_feedbackBodies << request.body;
    }
    if (custom)
        return custom(request);
    return HttpsFakeReply::json(replyText({{"result", bool(query)}}));
}

QMap<QString, QUrl> FakeMakerApi::endpoints() const
{
    return {{QStringLiteral("maker.api"), m_server.url(apiBase)},
            {QStringLiteral("maker.shortlinks"), m_server.url(shortBase)},
            {QStringLiteral("maker.site"), siteUrl()}};
}

void FakeMakerApi::setToken(const QString& token)
{
    std::lock_guard lock(m_mutex);
    m_token = token;
}

// With a handler set, file() still checks the request and notes problems, but it compares no token
// and adds nothing to files().
void FakeMakerApi::setFileReply(Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_fileReply = std::move(handler);
}

void FakeMakerApi::setFolderReply(Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_folderReply = std::move(handler);
}

void FakeMakerApi::setShortLinkReply(Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_shortLinkReply = std::move(handler);
}

void FakeMakerApi::setShortServiceReply(Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_shortServiceReply = std::move(handler);
}

// Returns a copy made under the lock, so the caller can walk it while further requests are
// answered.
QList<FakeMakerApi::StoredFile> FakeMakerApi::files() const
{
    std::lock_guard lock(m_mutex);
    return m_files;
}

QStringList FakeMakerApi::problems() const
{
    std::lock_guard lock(m_mutex);
    return m_problems;
}

QMap<QString, QString> FakeMakerApi::shortLinks() const
{
    std::lock_guard lock(m_mutex);
    return m_shortLinks;
}

// Forgets what was received and all replacement handlers, so ids count from 1 again. The token,
// the object store and the step delays stay as they were set.
void FakeMakerApi::reset()
{
    std::lock_guard lock(m_mutex);
    m_files.clear();
    m_problems.clear();
    m_shortLinks.clear();
    m_fileReply = m_folderReply = m_shortLinkReply = m_shortServiceReply = {};
    m_multipartReplies.clear();
    m_multipart.clear();
    m_feedback.clear();
    m_feedbackBodies.clear();
}

// Takes the mutex itself, so it must not be called by code that already holds it.
void FakeMakerApi::note(const QStringList& found)
{
    if (found.isEmpty())
        return;
    std::lock_guard lock(m_mutex);
    m_problems += found;
}

// Returns its finding instead of recording it, which lets FakeMakerSignIn use the same check with
// its own problem list. Both versions need exactly three numbers: "Linux 6.8.0 (Tavrilen 1.4.2)"
// passes, while "Linux 6.8 (Tavrilen 1.4.2)" does not.
QStringList FakeMakerApi::checkUserAgent(const HttpsFakeRequest& request)
{
    static const QRegularExpression form(
        QStringLiteral("^Linux \\d+\\.\\d+\\.\\d+ \\(Tavrilen \\d+\\.\\d+\\.\\d+\\)$"));
    const QString agent = QString::fromUtf8(request.header("User-Agent"));
    if (!form.match(agent).hasMatch())
        return {QStringLiteral("%1: User-Agent \"%2\" is not of the form \"Linux 1.2.3 (Tavrilen 1.2.3)\"")
                    .arg(request.path, agent)};
    return {};
}

// A wrong method, content type or encoding is added to problems and reading goes on. A missing
// "query" field, or one that holds no JSON object, ends it with nullopt, so callers must test the
// result before using it.
std::optional<QJsonObject> FakeMakerApi::formQuery(const HttpsFakeRequest& request, QStringList& problems)
{
    if (request.method != QLatin1String("POST"))
        problems << QStringLiteral("%1: method %2, not POST").arg(request.path, request.method);
    if (!request.header("Content-Type").startsWith("application/x-www-form-urlencoded"))
        problems << QStringLiteral("%1: content type \"%2\" is not a form")
                        .arg(request.path, QString::fromUtf8(request.header("Content-Type")));
    // A form body holds only "key=value" pairs of unreserved and percent-encoded characters.
    static const QRegularExpression encoded(
        QStringLiteral("^([A-Za-z0-9._~%-]+=[A-Za-z0-9._~%-]*)(&[A-Za-z0-9._~%-]+=[A-Za-z0-9._~%-]*)*$"));
    // A space sent as "+" fails here: "a b" has to arrive as "a%20b". Reading the body as Latin-1
    // turns each byte into one character, so raw UTF-8 bytes fail too.
    if (!encoded.match(QString::fromLatin1(request.body)).hasMatch())
        problems << QStringLiteral("%1: the form body is not percent-encoded").arg(request.path);
    if (!request.params.contains(QStringLiteral("query"))) {
        problems << QStringLiteral("%1: no \"query\" field").arg(request.path);
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(request.params.value(QStringLiteral("query")).toUtf8(), &error);
    if (!json.isObject()) {
        problems << QStringLiteral("%1: \"query\" is not a JSON object: %2").arg(request.path, error.errorString());
        return std::nullopt;
    }
    return json.object();
}

// Takes a whole file in one request. Layout faults are collected and noted but do not change the
// answer; by default, only a wrong token leads to a refusal.
HttpsFakeReply FakeMakerApi::file(const HttpsFakeRequest& request)
{
    QStringList found = checkUserAgent(request);
    if (!request.header("Content-Type").startsWith("multipart/form-data; boundary="))
        found << QStringLiteral("file/create: content type \"%1\" is not multipart")
                     .arg(QString::fromUtf8(request.header("Content-Type")));
    QStringList names;
    for (const auto& part : request.parts)
        names << part.name;
    // The comparison includes order, so an attachment sent ahead of the query is noted even when
    // all parts are there.
    if (names != QStringList{"query", "attachment"} && names != QStringList{"query", "attachment", "preview"})
        found << QStringLiteral("file/create: parts %1, not query, attachment[, preview]").arg(names.join(", "));

    StoredFile stored;
    QString token;
    if (const auto query = request.part(QStringLiteral("query"))) {
        if (!query->filename.isEmpty())
            found << QStringLiteral("file/create: \"query\" has a file name");
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(query->content, &error);
        if (!json.isObject())
            found << QStringLiteral("file/create: \"query\" is not JSON: %1").arg(error.errorString());
        // If the JSON is not an object this is empty, so the missing title is noted as well and
        // the token stays empty.
        stored.query = json.object();
        token = stored.query.value(QStringLiteral("access_token")).toString();
        if (!stored.query.value(QStringLiteral("title")).isString()
            || stored.query.value(QStringLiteral("title")).toString().isEmpty())
            found << QStringLiteral("file/create: no title");
        // Both fields may be left out, but when present they must be JSON numbers: 640 passes,
        // "640" is noted.
        for (const char* number : {"width", "height"})
            if (stored.query.contains(QLatin1String(number)) && !stored.query.value(QLatin1String(number)).isDouble())
                found << QStringLiteral("file/create: %1 is not a number").arg(QLatin1String(number));
    }
    if (const auto attachment = request.part(QStringLiteral("attachment"))) {
        stored.filename = attachment->filename;
        stored.contentType = attachment->contentType;
        stored.content = attachment->content;
        if (attachment->filename.isEmpty())
            found << QStringLiteral("file/create: the attachment has no file name");
        if (attachment->contentType.isEmpty())
            found << QStringLiteral("file/create: the attachment has no content type");
    }
    if (const auto preview = request.part(QStringLiteral("preview"))) {
        stored.preview = preview;
        if (preview->filename != QLatin1String("preview.png"))
            found << QStringLiteral("file/create: preview named \"%1\"").arg(preview->filename);
        if (preview->contentType != QLatin1String("image/png") && preview->contentType != QLatin1String("image/jpeg"))
            found << QStringLiteral("file/create: preview of type \"%1\"").arg(preview->contentType);
    }
    note(found);

    Handler custom;
    QString expected;
    {
        std::lock_guard lock(m_mutex);
        custom = m_fileReply;
        expected = m_token;
    }
    if (custom)
        return custom(request);
    // Answered with error 103 but not added to problems(), so a test can send a bad token on
    // purpose and still find that list empty.
    if (token != expected)
        return HttpsFakeReply::json(replyText(
            {{"result", false}, {"error", 103}, {"error_description", QStringLiteral("Access token is refused")}}));
    // Held over both the count and the append, so two uploads at once cannot get the same id. The
    // first file is "f1".
    std::lock_guard lock(m_mutex);
    stored.fileId = QStringLiteral("f%1").arg(m_files.size() + 1);
    m_files.append(stored);
    return HttpsFakeReply::json(replyText({{"result", true}, {"file_id", stored.fileId}}));
}

HttpsFakeReply FakeMakerApi::folders(const HttpsFakeRequest& request)
{
    QStringList found = checkUserAgent(request);
    const auto query = formQuery(request, found);
    note(found);
    Handler custom;
    QString expected;
    {
        std::lock_guard lock(m_mutex);
        custom = m_folderReply;
        expected = m_token;
    }
    if (custom)
        return custom(request);
    // An unreadable query gets the same refusal as a wrong token.
    if (!query || query->value(QStringLiteral("access_token")).toString() != expected)
        return HttpsFakeReply::json(replyText({{"result", false}, {"error", 103}, {"error_description", "refused"}}));
    // The second folder has no title, so a client meets an entry with that field missing.
    return HttpsFakeReply::json(
        replyText({{"result", true},
                   {"folders", QJsonArray{QJsonObject{{"id", "d1"}, {"title", "Work"}}, QJsonObject{{"id", "d2"}}}}}));
}

// Serves both link endpoints. signedIn picks the replacement handler, the token rule and the
// letter in the link.
HttpsFakeReply FakeMakerApi::shortLink(const HttpsFakeRequest& request, bool signedIn)
{
    QStringList found = checkUserAgent(request);
    const auto query = formQuery(request, found);
    Handler custom;
    QString expected;
    {
        std::lock_guard lock(m_mutex);
        custom = signedIn ? m_shortLinkReply : m_shortServiceReply;
        expected = m_token;
    }
    if (query) {
        // The rules are opposite: the signed-in endpoint needs the current token, the other must
        // get none. A breach is noted, and the default answer still hands out a link.
        if (signedIn && query->value(QStringLiteral("access_token")).toString() != expected)
            found << QStringLiteral("short_link/create: wrong token");
        if (!signedIn && query->contains(QStringLiteral("access_token")))
            found << QStringLiteral("short-link service: a token was sent");
    }
    note(found);
    if (custom)
        return custom(request);
    const QString longURL = query ? query->value(QStringLiteral("url")).toString() : QString();
    if (longURL.isEmpty())
        return HttpsFakeReply::json(replyText({{"result", false}, {"error", 1}, {"error_description", "no url"}}));
    std::lock_guard lock(m_mutex);
    // Both kinds share one count: a first signed-in link ends in "u1", and a link then made
    // without a token for another address ends in "a2".
    const QString shortURL
        = QStringLiteral("https://tvrln.test/%1%2").arg(signedIn ? "u" : "a").arg(m_shortLinks.size() + 1);
    m_shortLinks.insert(longURL, shortURL);
    return HttpsFakeReply::json(replyText({{"result", true}, {"short_url", shortURL}}));
}

} // namespace tavrilen::test

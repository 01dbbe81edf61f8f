#include "support/FakeCloudApp.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QUrlQuery>

namespace tavrilen::test {

namespace {

QByteArray md5Hex(const QByteArray& text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

// The name="value" (or name=value) pairs of a digest Authorization header.
QMap<QString, QString> digestFields(const QByteArray& header)
{
    QMap<QString, QString> fields;
    static const QRegularExpression pair(QStringLiteral("(\\w+)=(?:\"([^\"]*)\"|([^,\\s]+))"));
    auto it = pair.globalMatch(QString::fromLatin1(header.mid(7)));
    while (it.hasNext()) {
        const auto match = it.next();
        fields.insert(match.captured(1).toLower(), match.captured(2).isEmpty() ? match.captured(3) : match.captured(2));
    }
    return fields;
}

} // namespace

FakeCloudApp::FakeCloudApp(HttpsFake& server)
    : m_server(server)
{
    server.on("GET", "/account", [this](const HttpsFakeRequest& request) { return account(request); });
    server.on("GET", "/items/new", [this](const HttpsFakeRequest& request) { return newItem(request); });
    server.on("POST", "/storage", [this](const HttpsFakeRequest& request) { return storagePost(request); });
    server.on("GET", "/items/s3", [this](const HttpsFakeRequest& request) { return itemCheck(request); });
}

QMap<QString, QUrl> FakeCloudApp::endpoints() const
{
    return {{QStringLiteral("cloudapp.api"), m_server.url()}};
}

void FakeCloudApp::setAccount(const QString& email, const QString& password)
{
    std::lock_guard lock(m_mutex);
    m_email = email;
    m_password = password;
}

void FakeCloudApp::setAllowanceUsedUp(bool usedUp)
{
    std::lock_guard lock(m_mutex);
    m_usedUp = usedUp;
}

void FakeCloudApp::setSchemelessLinks(bool schemeless)
{
    std::lock_guard lock(m_mutex);
    m_schemeless = schemeless;
}

void FakeCloudApp::setFormWithoutKey(bool without)
{
    std::lock_guard lock(m_mutex);
    m_withoutKey = without;
}

void FakeCloudApp::setStorageRedirect(const QUrl& address)
{
    std::lock_guard lock(m_mutex);
    m_storageRedirect = address;
}

void FakeCloudApp::setStorageBase(const QUrl& base)
{
    std::lock_guard lock(m_mutex);
    m_storageBase = base;
}

void FakeCloudApp::setStorageStatus(int status)
{
    std::lock_guard lock(m_mutex);
    m_storageStatus = status;
}

void FakeCloudApp::setDelay(int ms)
{
    std::lock_guard lock(m_mutex);
    m_delay = ms;
}

QList<FakeCloudApp::Item> FakeCloudApp::items() const
{
    std::lock_guard lock(m_mutex);
    return m_items;
}

int FakeCloudApp::digestAnswers() const
{
    std::lock_guard lock(m_mutex);
    return m_answers;
}

int FakeCloudApp::acceptedAnswers() const
{
    std::lock_guard lock(m_mutex);
    return m_accepted;
}

QString FakeCloudApp::linkOf(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_links.value(key);
}

QStringList FakeCloudApp::problems() const
{
    std::lock_guard lock(m_mutex);
    return m_problems;
}

void FakeCloudApp::problem(const QString& text) const
{
    m_problems << text;
}

std::optional<HttpsFakeReply> FakeCloudApp::challenge(const HttpsFakeRequest& request)
{
    if (request.header("Accept") != "application/json")
        problem(request.path + " without Accept: application/json");
    const QByteArray header = request.header("Authorization");
    if (header.startsWith("Digest ")) {
        ++m_answers;
        const auto f = digestFields(header);
        const QByteArray ha1 = md5Hex((f.value("username") + ':' + realm + ':' + m_password).toUtf8());
        const QByteArray ha2 = md5Hex((request.method + ':' + f.value("uri")).toUtf8());
        const QByteArray expected = md5Hex(ha1 + ':' + f.value("nonce").toUtf8() + ':' + f.value("nc").toUtf8() + ':'
                                           + f.value("cnonce").toUtf8() + ':' + f.value("qop").toUtf8() + ':' + ha2);
        if (f.value("realm") != realm)
            problem("a digest answer for realm " + f.value("realm"));
        if (f.value("username").compare(m_email, Qt::CaseInsensitive) == 0 && f.value("response").toUtf8() == expected) {
            ++m_accepted;
            return std::nullopt;
        }
    } else if (!header.isEmpty()) {
        problem("an Authorization header that is not a digest answer");
    }
    HttpsFakeReply reply = HttpsFakeReply::json(R"({"error":"HTTP Digest: Access denied."})", 401);
    reply.headers.append({"WWW-Authenticate", QStringLiteral("Digest realm=\"%1\", qop=\"auth\", algorithm=MD5, "
                                                             "nonce=\"%2\", opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"")
                                                  .arg(realm, QString::fromLatin1(md5Hex(QByteArray::number(++m_nonces))))
                                                  .toLatin1()});
    return reply;
}

HttpsFakeReply FakeCloudApp::account(const HttpsFakeRequest& request)
{
    std::lock_guard lock(m_mutex);
    if (auto refused = challenge(request))
        return *refused;
    return HttpsFakeReply::json(replyText(QJsonObject{{"id", 42}, {"email", m_email}, {"private_items", true}}));
}

HttpsFakeReply FakeCloudApp::newItem(const HttpsFakeRequest& request)
{
    std::lock_guard lock(m_mutex);
    if (auto refused = challenge(request))
        return *refused;
    if (m_usedUp)
        return HttpsFakeReply::json(replyText(QJsonObject{{"uploads_remaining", 0}, {"max_upload_size", 26214400}}));
    QUrl storage = m_storageBase.isEmpty() ? m_server.url() : m_storageBase;
    storage.setPath("/storage");
    QJsonObject params{{"AWSAccessKeyId", "AKIAIDPUZISHSBEOFS6Q"},
                       {"acl", "public-read"},
                       {"policy", "eyJleHBpcmF0aW9uIjoiMjAyNi0xMi0xOFQwOTowMDowMFoifQ=="},
                       {"signature", "2vRWmaSy46WXqCKHkp8Uu3fQb8E="},
                       {"success_action_redirect", m_server.url("/items/s3").toString()}};
    if (!m_withoutKey)
        params.insert("key", "items/qL1k/${filename}");
    return HttpsFakeReply::json(replyText(QJsonObject{{"uploads_remaining", 9},
                                                      {"max_upload_size", 26214400},
                                                      {"url", storage.toString()},
                                                      {"params", params}}));
}

HttpsFakeReply FakeCloudApp::storagePost(const HttpsFakeRequest& request)
{
    std::lock_guard lock(m_mutex);
    if (!request.header("Authorization").isEmpty())
        problem("the storage post carries credentials");
    if (m_storageStatus != 0) {
        HttpsFakeReply failed = HttpsFakeReply::json("<Error><Code>InternalError</Code></Error>", m_storageStatus);
        failed.contentType = "application/xml";
        failed.delayMs = m_delay;
        return failed;
    }
    Item item;
    for (const auto& part : request.parts)
        if (part.name != "file")
            item.fields.insert(part.name, QString::fromUtf8(part.content));
    const auto file = request.part("file");
    if (!file) {
        problem("a storage post without the file part");
        return HttpsFakeReply::json("<Error>no file</Error>", 400);
    }
    if (!request.parts.isEmpty() && request.parts.last().name != "file")
        problem("the file part is not the last one");
    for (const char* field : {"AWSAccessKeyId", "acl", "policy", "signature", "success_action_redirect"})
        if (!item.fields.contains(field))
            problem(QStringLiteral("a storage post without %1").arg(field));
    item.key = item.fields.value("key");
    item.contentType = file->contentType;
    item.content = file->content;
    m_items << item;
    const QString key = item.key.isEmpty() ? QStringLiteral("items/nokey/%1").arg(m_items.size()) : item.key;
    m_links.insert(key, (m_schemeless ? QStringLiteral("//cl.test/") : QStringLiteral("https://cl.test/"))
                            + QString::number(m_items.size(), 36) + QStringLiteral("x9"));
    QUrl next = m_storageRedirect.isEmpty() ? QUrl(item.fields.value("success_action_redirect")) : m_storageRedirect;
    QUrlQuery query;
    query.addQueryItem("bucket", "f.cl.test");
    query.addQueryItem("key", QString::fromLatin1(QUrl::toPercentEncoding(key)));
    query.addQueryItem("etag", QString::fromLatin1(md5Hex(item.content)));
    next.setQuery(query);
    HttpsFakeReply reply;
    reply.delayMs = m_delay;
    reply.status = 303;
    reply.contentType = "text/html";
    reply.headers.append({"Location", next.toString(QUrl::FullyEncoded).toUtf8()});
    return reply;
}

HttpsFakeReply FakeCloudApp::itemCheck(const HttpsFakeRequest& request)
{
    std::lock_guard lock(m_mutex);
    if (auto refused = challenge(request))
        return *refused;
    const QString key = request.params.value("key");
    if (!m_links.contains(key)) {
        problem("an item check for an unknown key " + key);
        return HttpsFakeReply::json(R"({"error":"not found"})", 404);
    }
    return HttpsFakeReply::json(replyText(
        QJsonObject{{"url", m_links.value(key)}, {"name", key.section('/', -1)}, {"item_type", "image"}}));
}

} // namespace tavrilen::test

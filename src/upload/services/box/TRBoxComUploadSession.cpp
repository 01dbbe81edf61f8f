#include "upload/services/box/TRBoxComUploadSession.h"

#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRWorkThreads.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadObject.h"
#include "upload/TRUploadPartReader.h"
#include "upload/services/TRCloudHTTP.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <algorithm>

namespace {
// Box's Retry-After for a commit it is not ready for, at most this long.
constexpr int trBoxLongestCommitWaitSeconds = 30;

QByteArray trBoxDigestHeader(const QByteArray& sha1)
{
    return "sha=" + sha1.toBase64();
}
} // namespace

TRBoxComUploadSession::TRBoxComUploadSession(const TRUploadEnvironment& environment, QString token, Progress progress,
                                             Done done)
    : m_environment(environment)
    , m_token(std::move(token))
    , m_progress(std::move(progress))
    , m_done(std::move(done))
    , m_wholeHash(std::make_shared<QCryptographicHash>(QCryptographicHash::Sha1))
{
}

TRBoxComUploadSession::~TRBoxComUploadSession()
{
    m_done = {};
    m_progress = {};
    if (QNetworkReply* reply = m_reply.data()) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    abortAtBox();
}

QUrl TRBoxComUploadSession::sessionUrl(const QString& tail) const
{
    // Built from the upload host the program knows, never from an address in a reply: the
    // token goes only there.
    return m_environment.endpoints->url(
        TREndpoints::boxUpload,
        QStringLiteral("/files/upload_sessions/") + QString::fromLatin1(QUrl::toPercentEncoding(m_sessionId)) + tail);
}

QNetworkReply* TRBoxComUploadSession::send(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                                           const QList<QPair<QByteArray, QByteArray>>& headers)
{
    QNetworkRequest request = TRCloudHTTP::request(m_environment, url, "Bearer " + m_token.toUtf8());
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply* reply = m_environment.network->sendCustomRequest(request, verb, body);
    m_reply = reply;
    return reply;
}

void TRBoxComUploadSession::start(const TRUploadObject& object, const QString& name, const QString& folderId)
{
    m_reader = std::make_unique<TRUploadPartReader>(object);
    if (const auto unreadable = m_reader->open()) {
        QTimer::singleShot(0, this, [this, why = unreadable->description] { finish({Result::Failed, {}, why, false}); });
        return;
    }
    m_total = qint64(m_reader->size());
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("folder_id"), folderId},
                                                      {QStringLiteral("file_size"), double(m_total)},
                                                      {QStringLiteral("file_name"), name}})
                                .toJson(QJsonDocument::Compact);
    QNetworkReply* reply
        = send("POST", m_environment.endpoints->url(TREndpoints::boxUpload, QStringLiteral("/files/upload_sessions")),
               body, {{"Content-Type", "application/json"}});
    connect(reply, &QNetworkReply::finished, this, [this, reply] { created(reply); });
}

void TRBoxComUploadSession::created(QNetworkReply* reply)
{
    reply->deleteLater();
    const QByteArray body = reply->readAll();
    const int status = TRCloudHTTP::status(reply);
    const auto json = TRCloudHTTP::object(body);
    const QString id = json ? json->value(QStringLiteral("id")).toString() : QString();
    const qint64 partSize = json ? qint64(json->value(QStringLiteral("part_size")).toDouble()) : 0;
    if ((status == 201 || status == 200) && !id.isEmpty() && partSize > 0) {
        m_sessionId = id;
        m_partSize = partSize;
        m_environment.log->addActivity(QStringLiteral("Box.com: upload session of %1 bytes in parts of %2")
                                           .arg(m_total)
                                           .arg(m_partSize),
                                       TR_LOG_ORIGIN);
        nextPart();
        return;
    }
    if (status == 409) {
        finish({Result::NameTaken, {}, TRCloudHTTP::failureText(reply, body), true});
        return;
    }
    finish({Result::Failed, {}, TRCloudHTTP::failureText(reply, body), status != 0});
}

void TRBoxComUploadSession::nextPart()
{
    if (m_offset >= m_total) {
        commit();
        return;
    }
    const qint64 length = std::min(m_partSize, m_total - m_offset);
    TRUploadPart part = m_reader->part(std::uint64_t(m_offset), std::uint64_t(length));
    QPointer<TRBoxComUploadSession> self(this);
    // Read and hashed away from the main thread: the parts of a large file add up.
    TRWorkThreads::start([self, part = std::move(part), whole = m_wholeHash]() {
        TRError error;
        auto bytes = part.bytes(&error);
        QByteArray digest;
        if (bytes) {
            whole->addData(*bytes);
            digest = QCryptographicHash::hash(*bytes, QCryptographicHash::Sha1);
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, bytes = std::move(bytes), digest, why = error.description]() mutable {
                if (!self)
                    return;
                if (!bytes) {
                    self->finish({Result::Failed, {}, why, false});
                    return;
                }
                self->m_partBytes = std::move(*bytes);
                self->m_partDigest = digest;
                self->sendPart();
            },
            Qt::QueuedConnection);
    });
}

void TRBoxComUploadSession::sendPart()
{
    const qint64 last = m_offset + m_partBytes.size() - 1;
    QNetworkReply* reply = send("PUT", sessionUrl(), m_partBytes,
                                {{"Digest", trBoxDigestHeader(m_partDigest)},
                                 {"Content-Range", QStringLiteral("bytes %1-%2/%3")
                                                       .arg(m_offset)
                                                       .arg(last)
                                                       .arg(m_total)
                                                       .toLatin1()},
                                 {"Content-Type", "application/octet-stream"}});
    const qint64 base = m_offset;
    connect(reply, &QNetworkReply::uploadProgress, this, [this, base](qint64 sent, qint64) {
        if (m_progress)
            m_progress(std::min(m_total, base + sent), m_total);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { partAnswered(reply); });
}

void TRBoxComUploadSession::partAnswered(QNetworkReply* reply)
{
    reply->deleteLater();
    const QByteArray body = reply->readAll();
    const int status = TRCloudHTTP::status(reply);
    const auto json = TRCloudHTTP::object(body);
    const QJsonObject part = json ? json->value(QStringLiteral("part")).toObject() : QJsonObject();
    if (status == 200 && !part.value(QStringLiteral("part_id")).toString().isEmpty()) {
        m_parts.append(part);
        m_offset += m_partBytes.size();
        m_partBytes.clear();
        m_retries = 0;
        if (m_progress)
            m_progress(m_offset, m_total);
        nextPart();
        return;
    }
    if (status == 0 || status >= 500) {
        retryPart(TRCloudHTTP::failureText(reply, body));
        return;
    }
    finish({Result::Failed, {}, TRCloudHTTP::failureText(reply, body), true});
}

void TRBoxComUploadSession::retryPart(const QString& reason)
{
    if (++m_retries > maximumRetries) {
        finish({Result::Failed, {}, reason, true});
        return;
    }
    m_environment.log->addActivity(
        QStringLiteral("Box.com: the part at %1 is sent again (%2)").arg(m_offset).arg(reason), TR_LOG_ORIGIN);
    QTimer::singleShot(250 * m_retries, this, [this] { sendPart(); });
}

void TRBoxComUploadSession::commit()
{
    ++m_commits;
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("parts"), m_parts}}).toJson(QJsonDocument::Compact);
    QNetworkReply* reply = send("POST", sessionUrl(QStringLiteral("/commit")), body,
                                {{"Digest", trBoxDigestHeader(m_wholeHash->result())},
                                 {"Content-Type", "application/json"}});
    connect(reply, &QNetworkReply::finished, this, [this, reply] { committed(reply); });
}

void TRBoxComUploadSession::committed(QNetworkReply* reply)
{
    reply->deleteLater();
    const QByteArray body = reply->readAll();
    const int status = TRCloudHTTP::status(reply);
    if (status == 201 || status == 200) {
        const auto json = TRCloudHTTP::object(body);
        const QJsonArray entries = json ? json->value(QStringLiteral("entries")).toArray() : QJsonArray();
        const QString id = entries.isEmpty() ? QString()
                                             : entries.first().toObject().value(QStringLiteral("id")).toString();
        m_committed = !id.isEmpty();
        if (id.isEmpty())
            finish({Result::Failed, {}, QStringLiteral("Box named no uploaded file"), true});
        else
            finish({Result::Uploaded, id, {}, true});
        return;
    }
    if (status == 202 && m_commits < maximumCommits) {
        // Box still puts the parts together: asked again when it says.
        bool given = false;
        const int seconds = reply->rawHeader("Retry-After").trimmed().toInt(&given);
        const int wait = std::clamp(given ? seconds : 1, 0, trBoxLongestCommitWaitSeconds);
        QTimer::singleShot(wait * 1000, this, [this] { commit(); });
        return;
    }
    if (status == 409) {
        finish({Result::NameTaken, {}, TRCloudHTTP::failureText(reply, body), true});
        return;
    }
    finish({Result::Failed, {}, TRCloudHTTP::failureText(reply, body), status != 0});
}

void TRBoxComUploadSession::abortAtBox()
{
    if (m_sessionId.isEmpty() || m_committed)
        return;
    // Box would keep the parts until the session expires; nobody waits for the answer.
    QNetworkRequest request = TRCloudHTTP::request(m_environment, sessionUrl(), "Bearer " + m_token.toUtf8());
    QNetworkReply* reply = m_environment.network->deleteResource(request);
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    m_sessionId.clear();
}

void TRBoxComUploadSession::finish(Outcome outcome)
{
    m_reply = nullptr;
    m_partBytes.clear();
    if (outcome.result != Result::Uploaded)
        abortAtBox();
    // Last: the owner may drop the session from inside.
    if (Done done = std::exchange(m_done, {}))
        done(outcome);
}

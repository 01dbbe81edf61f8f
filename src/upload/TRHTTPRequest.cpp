#include "upload/TRHTTPRequest.h"

#include "foundation/StringHelpers.h"
#include "foundation/TRFolders.h"
#include "foundation/TRScheduler.h"
#include "foundation/TRStrings.h"
#include "foundation/TRWorkThreads.h"
#include "image/TRFileManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSysInfo>

#include <array>

namespace {
const QString trHttpDefaultPartName = QStringLiteral("image.png");
const QString trHttpOctetStream = QStringLiteral("application/octet-stream");
const QByteArray trHttpFormType = QByteArrayLiteral("application/x-www-form-urlencoded");
constexpr auto trHttpConflictDelay = std::chrono::seconds(5);
constexpr qint64 trHttpReadBuffer = 256 * 1024;

bool trHttpIsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
} // namespace

TRHTTPRequest::TRHTTPRequest(const TRUploadEnvironment& environment, const QUrl& url, QObject* parent)
    : QObject(parent)
    , m_environment(environment)
    , m_url(url)
{
}

void TRHTTPRequestDeleter::operator()(TRHTTPRequest* request) const
{
    if (!request)
        return;
    request->cancel();
    request->deleteLater();
}

TRHTTPRequestPtr TRHTTPRequest::make(const TRUploadEnvironment& environment, const QUrl& url)
{
    return TRHTTPRequestPtr(new TRHTTPRequest(environment, url));
}

TRHTTPRequest::~TRHTTPRequest()
{
    cancel();
}

void TRHTTPRequest::setValue(const QString& value, const QString& forHTTPHeaderField)
{
    for (auto& header : m_headers) {
        if (header.first.compare(forHTTPHeaderField, Qt::CaseInsensitive) == 0) {
            header.second = value;
            return;
        }
    }
    m_headers.append({forHTTPHeaderField, value});
}

void TRHTTPRequest::setPostValue(const QString& value, const QString& forKey)
{
    for (auto& field : m_postValues) {
        if (field.key == forKey) {
            field.value = value;
            return;
        }
    }
    m_postValues.append({forKey, value});
}

void TRHTTPRequest::setPostData(const QByteArray& data, const QString& forKey, const QString& withMime,
                                const QString& filename)
{
    // Parts keep the order they were added in, a file between them included.
    m_postData.append({data, forKey, withMime, filename, !m_postFiles.isEmpty()});
}

void TRHTTPRequest::setPostDataWithEmptyFilename(const QByteArray& data, const QString& forKey,
                                                 const QString& withMime)
{
    m_postData.append({data, forKey, withMime, QString(), !m_postFiles.isEmpty(), true});
}

void TRHTTPRequest::setPostData(const QByteArray& data, const QString& forKey, const QString& filename)
{
    setPostData(data, forKey, trHttpOctetStream, filename);
}

void TRHTTPRequest::setPostData(const QByteArray& data, const QString& forKey)
{
    setPostData(data, forKey, trHttpOctetStream, trHttpDefaultPartName);
}

void TRHTTPRequest::setPostDataWithMime(const QByteArray& data, const QString& forKey, const QString& withMime)
{
    setPostData(data, forKey, withMime, trHttpDefaultPartName);
}

void TRHTTPRequest::setPostFileWithMime(const QString& path, const QString& forKey, const QString& withMime)
{
    m_postFiles.append({path, forKey, withMime, trHttpDefaultPartName});
}

void TRHTTPRequest::setPostFilename(const QString& path, const QString& forKey, const QString& withMime)
{
    m_postFiles.append({path, forKey, withMime});
}

void TRHTTPRequest::setPostFilename(const QString& path, const QString& forKey)
{
    setPostFilename(path, forKey, TRFileManager::mimeForPath(path).value_or(trHttpOctetStream));
}

TRHTTPRequest::Kind TRHTTPRequest::kind() const
{
    if (!m_postData.isEmpty() || !m_postFiles.isEmpty() || m_forceMultipartFormData)
        return Kind::Multipart;
    if (!m_postValues.isEmpty() || m_body)
        return Kind::Form;
    if (m_method == QLatin1String("POST") || m_method == QLatin1String("PUT"))
        return Kind::Form;
    return Kind::Get;
}

QByteArray TRHTTPRequest::formBody() const
{
    if (m_body)
        return *m_body;
    QByteArray body;
    for (const auto& field : m_postValues) {
        if (!body.isEmpty())
            body += '&';
        body += TRString::urlEncoded(field.key).toLatin1() + '=' + TRString::urlEncoded(field.value).toLatin1();
    }
    return body;
}

bool TRHTTPRequest::startWithSuccess(Success success, Progress progress, Failure error)
{
    if (m_started)
        return true;
    m_started = true;
    m_success = std::move(success);
    m_progress = std::move(progress);
    m_error = std::move(error);

    switch (kind()) {
    case Kind::Get:
        send({}, {});
        break;
    case Kind::Form: {
        bool typed = false;
        for (const auto& header : m_headers)
            typed = typed || header.first.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0;
        send(formBody(), typed || m_body ? QByteArray() : trHttpFormType);
        break;
    }
    case Kind::Multipart: {
        // Files are read and every byte copied away from the main thread.
        TRMultipartBody parts(m_postValues, m_postData, m_postFiles);
        QPointer<TRHTTPRequest> self(this);
        TRWorkThreads::start([parts = std::move(parts), self]() mutable {
            TRError error;
            auto built = parts.build(&error);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, built = std::move(built), error]() mutable {
                    if (!self || self->m_done)
                        return;
                    if (!built) {
                        self->fail(TRError{errorDomain, BodyUnavailable, error.description, {}});
                        return;
                    }
                    self->send(std::exchange(built->body, {}), TRMultipartBody::contentType(built->boundary));
                },
                Qt::QueuedConnection);
        });
        break;
    }
    }
    return true;
}

void TRHTTPRequest::send(const QByteArray& body, const QByteArray& contentType)
{
    QNetworkRequest request(m_url);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, m_shouldFollowRedirect
                                                                       ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                                       : QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(static_cast<int>(m_environment.requestTimeout.count()));
    if (!contentType.isEmpty())
        request.setRawHeader("Content-Type", contentType);
    for (const auto& header : m_headers)
        request.setRawHeader(header.first.toUtf8(), header.second.toUtf8());
    // The program's own User-Agent, whatever the caller set.
    request.setRawHeader("User-Agent", userAgent());

    QNetworkAccessManager* network = m_environment.network.manager();
    QNetworkReply* reply = nullptr;
    switch (kind()) {
    case Kind::Get:
        reply = network->get(request);
        break;
    case Kind::Form:
        reply = m_method == QLatin1String("PUT") ? network->put(request, body)
                : m_method.isEmpty() || m_method == QLatin1String("POST")
                    ? network->post(request, body)
                    : network->sendCustomRequest(request, m_method.toLatin1(), body);
        break;
    case Kind::Multipart:
        reply = network->post(request, body);
        break;
    }
    connectReply(reply);
}

void TRHTTPRequest::connectReply(QNetworkReply* reply)
{
    m_reply = reply;
    // Without a bound Qt's network thread reads all the server sends into memory, telling of it
    // only once the server pauses: the reply is read in steps, so its length is checked as it
    // grows. A request with a body starts only after this event, and a bound set before it starts
    // would be counted wrong: it is set then.
    if (kind() == Kind::Get)
        reply->setReadBufferSize(trHttpReadBuffer);
    else
        QMetaObject::invokeMethod(
            reply, [reply] { reply->setReadBufferSize(trHttpReadBuffer); }, Qt::QueuedConnection);
    // A reply whose content Qt gives up on (a compressed answer that unpacks to far more than it
    // holds) is told as an error while the server may go on sending: it ends here. HTTP error
    // statuses stay answers.
    connect(reply, &QNetworkReply::errorOccurred, this, [this](QNetworkReply::NetworkError code) {
        // Content errors only: a broken or timed-out connection ends the reply itself.
        if (m_done || !m_reply || !m_reply->isRunning() || code < QNetworkReply::ContentAccessDenied
            || code > QNetworkReply::UnknownContentError)
            return;
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid() || status.toInt() >= 400)
            return;
        const QString why = withoutSecrets(m_reply->errorString(), m_url);
        abandonReply();
        fail(TRError{QStringLiteral("QNetworkReply"), static_cast<int>(code),
                     QStringLiteral("The server's answer could not be read: %1").arg(why), {}});
    });
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        if (total <= 0 || m_allSent)
            return;
        m_allSent = sent >= total;
        QPointer<TRHTTPRequest> self(this);
        reportProgress(true, 100.0 * double(sent) / double(total));
        if (self && m_allSent)
            reportProgress(false, 0.0);
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] { responseArrived(); });
    connect(reply, &QNetworkReply::readyRead, this, [this] {
        if (m_done || !m_reply)
            return;
        const qint64 received = qint64(m_data.size()) + m_reply->bytesAvailable();
        if (received > maxReplyBytes) {
            refuseLongReply(received);
            return;
        }
        m_data += m_reply->readAll();
        reportProgress(false, m_responseLength > 0 ? 100.0 * double(m_data.size()) / double(m_responseLength) : 0.0);
    });
    connect(reply, &QNetworkReply::finished, this, [this] { finished(); });
}

void TRHTTPRequest::reportProgress(bool uploading, double percent)
{
    // A copy: the block may cancel or end the request.
    if (Progress progress = m_progress)
        progress(*this, uploading, percent);
}

void TRHTTPRequest::responseArrived()
{
    if (m_done || !m_reply)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    m_statusCode = status.toInt();
    // Refused as soon as it is announced: nothing of it is read.
    const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (announced > maxReplyBytes) {
        refuseLongReply(announced);
        return;
    }
    if (m_statusCode == 200) {
        m_responseLength = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (m_reply->rawHeader("Content-Encoding").trimmed().compare("gzip", Qt::CaseInsensitive) == 0)
            m_responseLength = estimatedUncompressedLength(m_responseLength);
    } else if (m_statusCode == 409) {
        showConflictMessageLater(m_environment);
    }
}

void TRHTTPRequest::showConflictMessageLater(const TRUploadEnvironment& environment)
{
    const auto notices = environment.notices;
    environment.scheduler->singleShot(trHttpConflictDelay, [notices] {
        if (TRUploadNotices* shown = notices ? notices() : nullptr) {
            shown->hide();
            shown->showTextMessage(
                TRStrings::text(QStringLiteral("Server"), QStringLiteral("BoxcomConflictErrorString")));
        }
    });
}

void TRHTTPRequest::finished()
{
    if (m_done || !m_reply)
        return;
    QNetworkReply* reply = m_reply;
    if (reply->isOpen()) {
        if (const qint64 received = qint64(m_data.size()) + reply->bytesAvailable(); received > maxReplyBytes) {
            refuseLongReply(received);
            return;
        }
        m_data += reply->readAll();
    }
    const QNetworkReply::NetworkError code = reply->error();
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    reply->deleteLater();
    m_reply = nullptr;

    // An HTTP error status is an answer; a connection that broke, timed out or never came is not.
    if (code != QNetworkReply::NoError && (!answered || code < QNetworkReply::ContentAccessDenied)) {
        if (code == QNetworkReply::OperationCanceledError || code == QNetworkReply::TimeoutError) {
            fail(TRError{errorDomain, TimedOut, QStringLiteral("The server did not answer in time"), {}});
            return;
        }
        fail(TRError{
            QStringLiteral("QNetworkReply"), static_cast<int>(code), withoutSecrets(reply->errorString(), m_url), {}});
        return;
    }
    QByteArray body = m_data;
    if (!m_shouldFollowRedirect && m_statusCode >= 300 && m_statusCode < 400 && reply->hasRawHeader("Location"))
        body = reply->rawHeader("Location");
    m_done = true;
    Success success = std::move(m_success);
    m_progress = {};
    m_error = {};
    if (success)
        success(*this, body);
}

void TRHTTPRequest::fail(const TRError& error)
{
    if (m_done)
        return;
    m_done = true;
    Failure failure = std::move(m_error);
    m_success = {};
    m_progress = {};
    if (failure)
        failure(*this, m_data, error);
}

void TRHTTPRequest::abandonReply()
{
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    // What came of it is given back at once, not handed on.
    m_data = QByteArray();
}

void TRHTTPRequest::refuseLongReply(qint64 length)
{
    abandonReply();
    fail(TRError{errorDomain,
                 ReplyTooLarge,
                 QStringLiteral("The server's answer (%1) is larger than any answer of the service (%2); it was not "
                                "taken")
                     .arg(TRString::prettyVolume(std::uint64_t(length)), TRString::prettyVolume(std::uint64_t(maxReplyBytes))),
                 {}});
}

void TRHTTPRequest::cancel()
{
    m_done = true;
    m_success = {};
    m_progress = {};
    m_error = {};
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

QByteArray TRHTTPRequest::userAgent()
{
    return userAgentFor(QSysInfo::kernelVersion());
}

QByteArray TRHTTPRequest::userAgentFor(const QString& kernelVersion)
{
    // The system's version as its first three runs of digits: "6.1.0-18-amd64" gives 6.1.0. Read
    // by hand: a regular expression here would map its engine on the first request.
    std::array<long, 3> parts{0, 0, 0};
    std::size_t found = 0;
    for (qsizetype at = 0; at < kernelVersion.size() && found < parts.size();) {
        if (!trHttpIsAsciiDigit(kernelVersion.at(at))) {
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < kernelVersion.size() && trHttpIsAsciiDigit(kernelVersion.at(end)))
            ++end;
        parts[found++] = QStringView(kernelVersion).mid(at, end - at).toLong();
        at = end;
    }
    const QString version = QStringLiteral("%1.%2.%3").arg(parts[0]).arg(parts[1]).arg(parts[2]);
    return QStringLiteral("%1 %2 (%3)")
        .arg(QStringLiteral("Linux"), version,
             QStringLiteral("%1 %2").arg(TRFolders::productName(), QStringLiteral(TAVRILEN_VERSION)))
        .toUtf8();
}

qint64 TRHTTPRequest::estimatedUncompressedLength(qint64 compressed)
{
    // Measured pairs of compressed and uncompressed reply lengths.
    static constexpr std::array<double, 4> packed{183, 1412, 5505, 9046};
    static constexpr std::array<double, 4> unpacked{290, 3873, 26321, 44183};
    auto ratio = [](std::size_t i) { return unpacked[i] / packed[i]; };
    const double length = double(compressed);
    double factor = ratio(3);
    if (length <= packed[0]) {
        factor = ratio(0);
    } else if (length < packed[3]) {
        for (std::size_t i = 0; i < 3; ++i) {
            if (packed[i] <= length && length < packed[i + 1]) {
                const double x = (length - packed[i]) / (packed[i + 1] - packed[i]);
                factor = ratio(i) * (1.0 - x) + ratio(i + 1) * x;
                break;
            }
        }
    }
    return static_cast<qint64>(length * factor);
}

QString TRHTTPRequest::withoutSecrets(const QString& text, const QUrl& url)
{
    QString safe = text;
    const QString bare = TRString::stringWithoutQuery(url);
    for (const QString& form : {url.toString(), url.toString(QUrl::FullyEncoded), url.toDisplayString()})
        if (!form.isEmpty())
            safe.replace(form, bare);
    if (url.hasQuery())
        safe.replace(url.query(QUrl::FullyEncoded), QStringLiteral("…")).replace(url.query(), QStringLiteral("…"));
    return safe;
}

#include "teamsharing/TRUploadZemlaMultipart.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRScheduler.h"
#include "foundation/TRStrings.h"
#include "teamsharing/TRZemlaServerManager.h"

#include <algorithm>

TRUploadZemlaMultipart::TRUploadZemlaMultipart(const TRZemlaEnvironment& environment)
    : TRZemlaUploadBase(environment)
{
}

TRUploadZemlaMultipart::~TRUploadZemlaMultipart()
{
    if (m_resignTimer)
        env().scheduler->cancel(m_resignTimer);
}

std::chrono::milliseconds TRUploadZemlaMultipart::retryDelay(std::uint64_t failures)
{
    return std::chrono::seconds(4 * failures * failures);
}

void TRUploadZemlaMultipart::start()
{
    TRZemlaHandler::start();
    if (!m_object) {
        finish();
        return;
    }
    if (m_object->data) {
        m_data = *m_object->data;
        m_bytes = m_data.constData();
        m_length = static_cast<std::uint64_t>(m_data.size());
    } else {
        // Mapped, not read: the whole file stays reachable without a copy in memory.
        m_file.setFileName(m_object->filepath);
        uchar* mapped = nullptr;
        if (m_file.open(QIODevice::ReadOnly) && m_file.size() > 0)
            mapped = m_file.map(0, m_file.size());
        if (!mapped) {
            env().log->addError(QStringLiteral("QFile"),
                                QStringLiteral("%1 could not be read: %2").arg(m_object->filepath, m_file.errorString()),
                                std::nullopt, TR_LOG_ORIGIN);
            finish();
            return;
        }
        m_bytes = reinterpret_cast<const char*>(mapped);
        m_length = static_cast<std::uint64_t>(m_file.size());
    }
    startCreate();
}

void TRUploadZemlaMultipart::startCreate()
{
    setActive(true);
    if (m_resignTimer) {
        env().scheduler->cancel(m_resignTimer);
        m_resignTimer = 0;
    }
    const auto token = usableToken();
    if (!token) {
        m_waitingForToken = true;
        TRZemlaHandler::pause();
        if (manager())
            manager()->handlerNotAuthorized(*this);
        return;
    }
    m_waitingForToken = false;
    m_chunkSize = chunkSizeForFileSize(m_length);
    m_chunkCount = (m_length + m_chunkSize - 1) / m_chunkSize;
    m_curChunk = 0;
    m_chunkNumb = 0;
    m_progress = 0;

    const TRZemlaUploadItem& item = *m_object;
    TRZemlaCall call;
    call.url = serviceURL(QStringLiteral("file/multipart_upload/create"));
    // The length of what is sent, whether it is in memory or in a file.
    call.field(QStringLiteral("size"), QString::number(m_length));
    // The transport encodes every value once.
    call.field(QStringLiteral("token"), *token);
    if (m_isPublic)
        call.field(QStringLiteral("is_public"), QStringLiteral("true"));
    if (!item.comments.isEmpty())
        call.field(QStringLiteral("comment"), item.comments);
    if (!item.originalId.isEmpty())
        call.field(QStringLiteral("resnap_id"), item.originalId);
    if (!item.resnapOwnerID.isEmpty())
        call.field(QStringLiteral("answer_id"), item.resnapOwnerID);
    call.field(QStringLiteral("show_links"), item.attachLinks ? QStringLiteral("true") : QStringLiteral("false"));
    call.field(QStringLiteral("title"), titleField());
    call.field(QStringLiteral("mimetype"), item.mime);
    if (const auto destination = destinations())
        call.field(QStringLiteral("destinations"), *destination);
    post(
        call, Step::Create,
        [this](const QJsonObject& reply) {
            m_uploadId = reply.value(QStringLiteral("upload_id")).toVariant().toString();
            m_errCount = 0;
            uploadPart();
        },
        {}, {},
        [this](const TRZemlaTransport::Error& error) {
            if (error.code != TRZemlaTransport::noInternet)
                return false;
            env().outlets->lostInternetConnection();
            stop();
            return true;
        });
}

void TRUploadZemlaMultipart::uploadPart()
{
    setActive(true);
    m_progress = 0;
    const std::uint64_t offset = m_chunkSize * m_curChunk;
    const std::uint64_t length = m_curChunk + 1 == m_chunkCount ? m_length - offset : m_chunkSize;
    TRZemlaCall call;
    call.url = serviceURL(QStringLiteral("file/multipart_upload/confirm_part"));
    call.forceMultipart = true;
    call.field(QStringLiteral("upload_id"), m_uploadId);
    call.field(QStringLiteral("file_part_number"), QString::number(m_curChunk));
    call.parts.append({QStringLiteral("file"), QByteArray(m_bytes + offset, static_cast<qsizetype>(length)),
                       QStringLiteral("application/octet-stream"), QStringLiteral("image.png")});
    post(
        call, Step::Part,
        [this](const QJsonObject&) {
            ++m_curChunk;
            m_chunkNumb += 1;
            m_progress = 0;
            m_errCount = 0;
            postProgressNumber(total());
            if (m_curChunk == m_chunkCount)
                confirm();
            else
                uploadPart();
        },
        [this](bool sending, double percent) { progressed(sending, percent); });
}

void TRUploadZemlaMultipart::confirm()
{
    setActive(true);
    TRZemlaCall call;
    call.url = serviceURL(QStringLiteral("/file/multipart_upload/confirm"));
    if (!m_object->previewData.isEmpty())
        call.parts.append({QStringLiteral("preview"), m_object->previewData, QStringLiteral("application/octet-stream"),
                           QStringLiteral("image.png")});
    call.field(QStringLiteral("upload_id"), m_uploadId);
    post(
        call, Step::Confirm,
        [this](const QJsonObject& reply) {
            succeeded(reply.value(QStringLiteral("file_id")).toVariant().toString(),
                      reply.value(QStringLiteral("open_in_slack_link")).toString(), false);
            m_errCount = 0;
            end();
        },
        {},
        [this](const QJsonObject& reply) {
            // The service's own error: it is shown, and the upload ends without retries.
            const QJsonObject error = reply.value(QStringLiteral("error")).toObject();
            if (error.value(QStringLiteral("code")).toVariant().toInt() != 500)
                return false;
            const QString language = TRStrings::getSystemLanguage() == 1 ? QStringLiteral("ru") : QStringLiteral("en");
            env().outlets->showError(error.value(QStringLiteral("description")).toString(),
                                     error.value(QStringLiteral("message")).toObject().value(language).toString());
            stop();
            return true;
        });
}

void TRUploadZemlaMultipart::abort()
{
    if (m_uploadId.isEmpty()) {
        baseStop();
        return;
    }
    setActive(true);
    TRZemlaCall call;
    call.url = serviceURL(QStringLiteral("/file/multipart_upload/abort"));
    call.field(QStringLiteral("upload_id"), m_uploadId);
    post(call, Step::Abort, [this](const QJsonObject&) {
        m_errCount = 0;
        end();
    });
}

void TRUploadZemlaMultipart::post(const TRZemlaCall& call, Step step,
                                  std::function<void(const QJsonObject& reply)> accepted,
                                  TRZemlaTransport::Progress progress,
                                  std::function<bool(const QJsonObject& reply)> refused,
                                  std::function<bool(const TRZemlaTransport::Error& error)> unreachable)
{
    m_request = env().transport->post(
        call,
        [this, step, accepted = std::move(accepted), refused = std::move(refused)](const QByteArray& body) {
            const auto reply = parseReply(body);
            if (!reply) {
                finish();
                return;
            }
            if (isSuccess(*reply)) {
                accepted(reply->toObject());
                return;
            }
            if (!refused || !refused(reply->toObject()))
                failed(step);
        },
        std::move(progress),
        [this, step, unreachable = std::move(unreachable)](const TRZemlaTransport::Error& error) {
            if (!unreachable || !unreachable(error))
                failed(step);
        });
}

void TRUploadZemlaMultipart::failed(Step step)
{
    m_request.reset();
    const std::uint64_t before = m_errCount++;
    const std::uint64_t limit = step == Step::Create ? createLimit : stepLimit;
    if (before <= limit) {
        later(step);
        return;
    }
    if (step == Step::Abort)
        baseStop();
    else
        stop();
}

void TRUploadZemlaMultipart::later(Step step)
{
    setActive(false);
    notifyProgress();
    if (m_resignTimer)
        env().scheduler->cancel(m_resignTimer);
    m_resignTimer = env().scheduler->singleShot(retryDelay(m_errCount), [this, step] {
        m_resignTimer = 0;
        run(step);
    });
}

void TRUploadZemlaMultipart::run(Step step)
{
    if (m_ended)
        return;
    switch (step) {
    case Step::Create:
        startCreate();
        break;
    case Step::Part:
        uploadPart();
        break;
    case Step::Confirm:
        confirm();
        break;
    case Step::Abort:
        abort();
        break;
    }
}

void TRUploadZemlaMultipart::stop()
{
    if (m_ended || m_aborting)
        return;
    setActive(false);
    m_request.reset();
    if (m_resignTimer) {
        env().scheduler->cancel(m_resignTimer);
        m_resignTimer = 0;
    }
    dropData();
    // The upload stays queued until the service heard the abort.
    m_aborting = true;
    abort();
}

void TRUploadZemlaMultipart::end()
{
    m_request.reset();
    setActive(false);
    dropData();
    // Only this upload's progress goes: the other queues' uploads carry on.
    baseStop();
}

void TRUploadZemlaMultipart::finish()
{
    dropData();
    baseStop();
}

void TRUploadZemlaMultipart::baseStop()
{
    if (m_ended)
        return;
    m_ended = true;
    m_request.reset();
    if (m_resignTimer) {
        env().scheduler->cancel(m_resignTimer);
        m_resignTimer = 0;
    }
    TRZemlaHandler::stop();
}

void TRUploadZemlaMultipart::dropData()
{
    m_bytes = nullptr;
    m_data = QByteArray();
    if (m_file.isOpen())
        m_file.close(); // unmaps
    m_object.reset();
}

void TRUploadZemlaMultipart::pause()
{
    TRZemlaHandler::pause();
}

void TRUploadZemlaMultipart::resume()
{
    if (m_ended)
        return;
    if (m_waitingForToken) {
        startCreate();
        notifyProgress();
        return;
    }
    setActive(true);
}

void TRUploadZemlaMultipart::progressed(bool sending, double percent)
{
    const double fraction = sending ? percent / 100.0 : 1.0;
    if (fraction == m_progress)
        return;
    m_progress = fraction;
    postProgressNumber(total());
    notifyProgress();
}

double TRUploadZemlaMultipart::total() const
{
    if (m_chunkCount == 0)
        return 0;
    // A share kept as a fraction: uploads of more than 100 parts move too.
    const double share = 1.0 / static_cast<double>(m_chunkCount);
    return share * m_chunkNumb + share * m_progress;
}

TRZemlaProgress TRUploadZemlaMultipart::currentProgress() const
{
    if (!showsProgress())
        return TRZemlaProgress::noProgress();
    if (!isActive())
        return TRZemlaProgress::noProgress();
    const double value = total();
    if ((m_progress > 0 && m_progress < 1) || value < 1)
        return TRZemlaProgress::single(value, QStringLiteral("Uploading"), objectWord());
    return TRZemlaProgress::indeterminate(QStringLiteral("Waiting"), QStringLiteral("response"));
}

/*
 * Uploads one item in parts: a create call returns an upload key and the first part's address,
 * each part is put there and confirmed, and the confirm reply brings the next address. Once the
 * parts are in, a final confirm gives the file id, a preview may follow, and finish builds the
 * link and passes it on. m_uploadKey, m_curChunk and m_fileId record how far the upload has come,
 * and resume picks its step from them. Lost connections are retried through later and backOff with
 * one shared failure counter, while error replies to create, confirm and resign calls end the
 * upload.
 */
#include "upload/TRUploadTavrilenComplex.h"

#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRHTTPMultipartTransport.h"
#include "upload/TRLastUpload.h"
#include "upload/TRQueueDelegate.h"
#include "upload/TRTavrilenAPI.h"
#include "upload/TRURLHandler.h"
#include "upload/TRUploadConnectionDelegate.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"
#include "upload/TRUploadObject.h"
#include "upload/TRUploadPartReader.h"
#include "upload/TRVideoUploadLink.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {
const QString trComplexTable = QStringLiteral("TRNotification");
const QString trComplexDestination = QStringLiteral("Tavrilen");
const QString trComplexServerError = QStringLiteral("Tavrilen JSON server error");
const QString trCreatePath = QStringLiteral("rpc/file/multipart_upload/create");
const QString trConfirmPartPath = QStringLiteral("rpc/file/multipart_upload/confirm_part");
const QString trResignPartPath = QStringLiteral("rpc/file/multipart_upload/resign_part");
const QString trConfirmPath = QStringLiteral("rpc/file/multipart_upload/confirm");
const QString trCancelPath = QStringLiteral("rpc/file/multipart_upload/cancel");
const QString trPreviewPath = QStringLiteral("rpc/file/preview/add");

// How many failures in a row a step takes before it gives up (counted before the new one).
constexpr std::uint64_t trCreateLimit = 4;
constexpr std::uint64_t trPutLimit = 4;
// Compared with the same m_errCount as trPutLimit, so refusals and lost connections of a part add
// up: after three lost connections and one refusal, a second refusal finds the count at 4 and ends
// the upload.
constexpr std::uint64_t trRefusedPartLimit = 3;
constexpr std::uint64_t trConfirmPartLimit = 5;
constexpr std::uint64_t trResignLimit = 5;
constexpr std::uint64_t trConfirmLimit = 5;
constexpr std::uint64_t trPreviewLimit = 4;

// Gives an empty string for a missing or null value, so callers need just one isEmpty test, and
// turns a number into its digits: an id sent as 12345 becomes "12345".
QString trJsonText(const QJsonValue& value)
{
    return value.isUndefined() || value.isNull() ? QString() : value.toVariant().toString();
}

bool trRussian()
{
    return TRStrings::getSystemLanguage() == 1;
}
} // namespace

// Delegates to the constructor below with the HTTP transport; that one takes any
// TRMultipartTransport and owns it.
TRUploadTavrilenComplex::TRUploadTavrilenComplex(std::shared_ptr<TRUploadObject> object,
                                                 const TRUploadEnvironment& environment, TRURLHandler& links)
    : TRUploadTavrilenComplex(std::move(object), environment, links,
                              std::make_unique<TRHTTPMultipartTransport>(environment))
{
}

TRUploadTavrilenComplex::TRUploadTavrilenComplex(std::shared_ptr<TRUploadObject> object,
                                                 const TRUploadEnvironment& environment, TRURLHandler& links,
                                                 std::unique_ptr<TRMultipartTransport> transport)
    : TRUploadConnectionHandler(std::move(object))
    , m_environment(environment)
    , m_links(links)
    , m_transport(std::move(transport))
{
}

TRUploadTavrilenComplex::~TRUploadTavrilenComplex()
{
    // The timers' callbacks hold a bare this, so none may be left to fire after the handler is
    // gone.
    cancelTimers();
}

// Sizes and waits -------------------------------------------------------------------------------

std::uint64_t TRUploadTavrilenComplex::chunkSizeForFileSize(std::uint64_t size)
{
    // The part size grows with the logarithm of the file size: 1,000,000 bytes give ln(1000) *
    // 1000 = 6907 before the limits are applied. Below 1000 bytes the logarithm is negative, and
    // for 0 it is minus infinity.
    const double term = std::log(double(size) / 1000.0) * 1000.0;
    // The sign is tested before the cast because converting a negative or infinite double to an
    // unsigned integer is undefined; such sizes get minChunkSize.
    const std::uint64_t truncated = term > 0.0 ? static_cast<std::uint64_t>(term) : 0;
    return std::min(std::max(truncated, minChunkSize), maxChunkSize);
}

std::uint64_t TRUploadTavrilenComplex::chunkCountForFileSize(std::uint64_t size)
{
    const std::uint64_t chunk = chunkSizeForFileSize(size);
    // Rounds up, so a short remainder gets a part of its own: 250 bytes in chunks of 100 would be
    // 349 / 100 = 3 parts. An empty file still counts as one part of no bytes, which keeps the put
    // and confirm steps the same for it.
    return size == 0 ? 1 : (size + chunk - 1) / chunk;
}

std::chrono::milliseconds TRUploadTavrilenComplex::retryDelay(std::uint64_t failures)
{
    // Quadratic: 4 s after the first failure, then 16 s, 36 s and 64 s. countFailure has already
    // added the new failure when backOff asks, so the first wait is not zero.
    return std::chrono::milliseconds(4000 * failures * failures);
}

bool TRUploadTavrilenComplex::countFailure(std::uint64_t limit)
{
    // The count before this failure is compared, so a limit of 4 lets five failures in a row
    // through (0 to 4) and returns false on the sixth. The counter belongs to the handler, not to
    // a step, and goes back to 0 when a create, a part, the final confirm or a preview succeeds.
    const std::uint64_t before = m_errCount++;
    return before <= limit;
}

void TRUploadTavrilenComplex::later(std::function<void()> step)
{
    // The callback needs its own timer id to take itself off m_delays, but the id is known only
    // after singleShot returns; the shared cell carries it in.
    auto id = std::make_shared<TRScheduler::TimerId>(0);
    *id = m_environment.scheduler->singleShot(stepDelay, [this, id, step = std::move(step)] {
        // Taken off before the step runs, because the step may itself call cancelTimers or set a
        // new delay.
        m_delays.erase(*id);
        step();
    });
    m_delays.insert(*id);
}

void TRUploadTavrilenComplex::backOff(void (TRUploadTavrilenComplex::*step)())
{
    // There is one back-off timer at a time: a new wait replaces the old one, so two retries can't
    // run side by side. Zero means that none is set.
    if (m_resignTimer)
        m_environment.scheduler->cancel(m_resignTimer);
    m_resignTimer = m_environment.scheduler->singleShot(retryDelay(m_errCount), [this, step] {
        m_resignTimer = 0;
        (this->*step)();
    });
}

void TRUploadTavrilenComplex::cancelTimers()
{
    // The set is emptied before its timers are cancelled, so the loop walks over a copy that
    // nothing else changes.
    for (const TRScheduler::TimerId id : std::exchange(m_delays, {}))
        m_environment.scheduler->cancel(id);
    if (m_resignTimer)
        m_environment.scheduler->cancel(std::exchange(m_resignTimer, 0));
}

void TRUploadTavrilenComplex::startCreateDelayed()
{
    // The handler counts as inactive during the wait; startCreate makes it active again. The other
    // two delayed steps do the same.
    setActive(false);
    backOff(&TRUploadTavrilenComplex::startCreate);
}

void TRUploadTavrilenComplex::resignPartDelayed()
{
    setActive(false);
    backOff(&TRUploadTavrilenComplex::resignPart);
}

void TRUploadTavrilenComplex::addPreviewDelayed()
{
    setActive(false);
    backOff(&TRUploadTavrilenComplex::addPreview);
}

// Logs and texts -------------------------------------------------------------------------------

void TRUploadTavrilenComplex::logError(const QString& name, const QString& reason, const QString& from)
{
    m_environment.log->addError(name, reason, std::nullopt, from);
}

void TRUploadTavrilenComplex::logReplyError(const std::optional<QJsonObject>& reply, const TRError& parseError,
                                            const QString& from)
{
    // Without a parsed reply there are no server fields to log, so the parser's own error is
    // logged instead.
    if (!reply) {
        logError(parseError.domain, parseError.description, from);
        return;
    }
    logError(trJsonText(reply->value(QStringLiteral("error"))), trJsonText(reply->value(QStringLiteral("description"))),
             from);
}

QString TRUploadTavrilenComplex::connectionFailureText(const TRError& error) const
{
    if (trRussian())
        return QStringLiteral("Сбой соединения:\n%1").arg(error.description);
    return QStringLiteral("%1:\n%2").arg(TRStrings::text(trComplexTable, QStringLiteral("TRConnectionFailureString")),
                                         error.description);
}

QString TRUploadTavrilenComplex::partRefusedText() const
{
    // m_curChunk counts from 0 and the user's text from 1: with m_curChunk at 0 and three chunks
    // it says part 1 of 3.
    const auto part = m_curChunk + 1;
    if (trRussian())
        return QStringLiteral("Загрузка не удалась: хранилище не приняло часть %1 из %2").arg(part).arg(m_chunkCount);
    return QStringLiteral("%1: the storage did not accept part %2 of %3")
        .arg(TRStrings::text(trComplexTable, QStringLiteral("Upload Failed")))
        .arg(part)
        .arg(m_chunkCount);
}

QString TRUploadTavrilenComplex::fileFailureText(const TRError& error) const
{
    const auto object = uploadObj();
    const QString name = object ? QFileInfo(object->filepath()).fileName() : QString();
    const QString failed = TRStrings::text(trComplexTable, QStringLiteral("Upload Failed"));
    // A changed file and an unreadable one get different texts. The values go into arg in one
    // call, so a "%1" inside a file name is left as it is and not filled in by a later
    // replacement.
    if (error.code == TRUploadPart::Changed)
        return trRussian()
                   ? QStringLiteral("Загрузка не удалась: файл «%1» изменился во время загрузки").arg(name)
                   : QStringLiteral("%1: the file \"%2\" changed while it was being uploaded").arg(failed, name);
    return trRussian()
               ? QStringLiteral("Загрузка не удалась: файл «%1» не удалось прочитать (%2)").arg(name, error.description)
               : QStringLiteral("%1: the file \"%2\" could not be read (%3)").arg(failed, name, error.description);
}

QString TRUploadTavrilenComplex::linkForFile(const QString& fileId) const
{
    const auto object = uploadObj();
    // The direct path needs both the setting at 2 and an image; other items, or one that is
    // already gone, get the file page.
    const bool direct = m_environment.settings->afterUploadCopyLink() == 2 && object && object->isImage();
    // The id goes into the path as one segment: whatever it holds, the link stays on the site.
    const QUrl link = m_environment.endpoints->url(
        TREndpoints::makerSite, (direct ? QStringLiteral("/direct/") : QStringLiteral("/file/")) + fileId);
    return link.toString(QUrl::FullyEncoded);
}

// Gives a token that is not empty, or reports why there is none and returns nothing. The reporting
// is done here, so callers end the upload without a text of their own.
std::optional<QString> TRUploadTavrilenComplex::accessToken()
{
    const auto account = m_environment.settings->accounts()->tavrilen();
    const std::optional<QString> token = account->isNull() ? std::nullopt : account->token();
    if (token && !token->isEmpty())
        return token;
    // A keyring that is locked or absent is told apart from an account without a token: the first
    // shows the keyring's message, the second goes to the queue as a token not set.
    const auto keyring = account->credentials()->lastError();
    if (!account->isNull() && keyring
        && (keyring->status == TRKeychain::Status::KeyringLocked || keyring->status == TRKeychain::Status::NoKeyring)) {
        // The token is there but cannot be read now: that is no reason to sign in again.
        logError(QStringLiteral("Upload not started"), keyring->message, TR_LOG_ORIGIN);
        if (TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr)
            notices->showTextMessage(keyring->message);
    } else if (TRQueueDelegate* queue = queueDeleg()) {
        queue->queueTokenNotSet(this);
    }
    return std::nullopt;
}

void TRUploadTavrilenComplex::sendStep(const QString& path, const QJsonObject& parameters,
                                       const std::optional<TRMultipartTransport::Preview>& preview,
                                       TRMultipartTransport::StepReply reply, TRMultipartTransport::Failure failure)
{
    // Set before the send, so that a reply arriving within the call itself can still clear it for
    // good.
    m_stepInFlight = true;
    m_transport->sendStep(
        path, parameters, preview,
        [this, reply = std::move(reply)](const QByteArray& body) {
            // Cleared before the reply is handled, because handling it often sends the next step,
            // which sets the flag again. Clearing it afterwards would make resume think nothing is
            // in flight and start a second step beside the first.
            m_stepInFlight = false;
            reply(body);
        },
        [this, failure = std::move(failure)](const TRError& error) {
            m_stepInFlight = false;
            failure(error);
        });
}

// Life cycle -----------------------------------------------------------------------------------

void TRUploadTavrilenComplex::start()
{
    // Cleared before anything below can fail: with m_isCanceled or m_finished still set,
    // failUpload would return without telling the listener.
    m_isCanceled = false;
    m_finished = false;
    m_paused = false;
    TRUploadConnectionHandler::start();
    m_environment.log->addActivity(QStringLiteral("Starting Tavrilen multipart upload"), TR_LOG_ORIGIN);
    const auto object = uploadObj();
    if (!object) {
        failUpload(QString());
        return;
    }
    m_reader = std::make_unique<TRUploadPartReader>(*object);
    if (const auto error = m_reader->open()) {
        logError(error->domain, error->description, TR_LOG_ORIGIN);
        failUpload(fileFailureText(*error));
        return;
    }
    // The size comes from the opened reader. The part size, the part count, the offsets and the
    // size sent to the server are all worked out from this one value, so they agree with each
    // other.
    m_size = m_reader->size();
    startCreate();
}

void TRUploadTavrilenComplex::failUpload(const QString& userText)
{
    // Makes a failure count once: stop sets m_isCanceled, so a later failure of the same upload is
    // not reported again, and a finished upload can't turn into a failed one.
    if (m_isCanceled || m_finished)
        return;
    if (TRUploadConnectionDelegate* listener = delegate())
        listener->uploadFailed();
    // An empty text means that no notice is to be shown from here, for instance because the caller
    // has already shown the server's error.
    if (!userText.isEmpty())
        if (TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr)
            notices->showTextMessage(userText);
    // Comes last, since it may send the server a cancel and hands the handler over to the base
    // class's stop.
    stop();
}

void TRUploadTavrilenComplex::stop()
{
    if (m_isCanceled)
        return;
    m_isCanceled = true;
    cancelTimers();
    m_transport->cancelPart();
    // Has to come before sendCancel: the cancel request goes through the same transport as the
    // other steps and would otherwise be dropped with them.
    m_transport->cancelStep();
    // An upload opened on the server is cancelled there; the handler leaves the queue now and
    // winds down once the server has answered.
    m_stepInFlight = false;
    // The key is empty until a create reply has been stored, so there is nothing to name in a
    // cancel before that. After finish the file is complete and must not be cancelled.
    if (!m_uploadKey.isEmpty() && !m_finished)
        sendCancel();
    forceStop();
}

// Makes one attempt. A refusal or a lost connection is logged, and both callbacks still end in
// done, because m_cancelPending would otherwise stay set and the handler's winding down would
// never be reported.
void TRUploadTavrilenComplex::sendCancel()
{
    m_cancelPending = true;
    const auto done = [this] {
        m_cancelPending = false;
        reportWoundDown();
    };
    sendStep(
        trCancelPath, QJsonObject{{QStringLiteral("upload_key"), m_uploadKey}}, std::nullopt,
        [this, done](const QByteArray& body) {
            const auto reply = TRTavrilenAPI::parseReply(body);
            if (!reply || !TRTavrilenAPI::succeeded(*reply))
                logError(QStringLiteral("Failed to cancel Tavrilen multipart upload"), QString(), TR_LOG_ORIGIN);
            done();
        },
        [this, done](const TRError&) {
            logError(QStringLiteral("Failed on Tavrilen multipart upload"), QString(), TR_LOG_ORIGIN);
            done();
        });
}

void TRUploadTavrilenComplex::forceStop()
{
    // Only the part is cancelled here, not the step: when stop gets this far, the step in the
    // transport may be the cancel request it has just sent.
    m_transport->cancelPart();
    m_reader.reset();
    m_curChunkProgress = 0;
    setActive(false);
    TRUploadConnectionHandler::stop();
}

void TRUploadTavrilenComplex::pause()
{
    if (m_isCanceled || m_finished)
        return;
    m_paused = true;
    // Nothing runs while paused: no wait of a retry ends it behind the user's back. A step of
    // the API in flight may finish (the server may already have carried it out, and its reply
    // holds the key to go on with); the upload halts before the next one.
    cancelTimers();
    m_transport->cancelPart();
    // The part will be sent again from its first byte, so its bytes no longer count and the
    // progress shown falls back to the confirmed parts.
    m_curChunkProgress = 0;
    setActive(false);
    reportProgressChanged();
}

void TRUploadTavrilenComplex::resume()
{
    if (m_isCanceled || m_finished)
        return;
    m_paused = false;
    // A step that failed while the upload was paused may have set a new wait. Left alone, it would
    // start its retry beside the step chosen below.
    cancelTimers();
    setActive(true);
    // A step still in flight carries on by itself once answered.
    if (m_stepInFlight)
        return;
    // From where it stopped: the current part at a new address, else the step it was at.
    if (m_uploadKey.isEmpty())
        startCreate();
    else if (m_curChunk < m_chunkCount)
        resignPart();
    else if (m_fileId.isEmpty())
        confirmFinish();
    else
        addPreview();
}

// Confirmed parts count as whole chunks, and the bytes written of the current one are added. With
// 250 bytes in chunks of 100, two confirmed parts and 25 bytes written give 225 / 250 = 0.9. After
// the last confirm the sum is 300 / 250, above 1 because that part was short; from 1.0 on the text
// changes to waiting for the response.
TRProgress TRUploadTavrilenComplex::currentProgress() const
{
    if (m_isCanceled)
        return TRProgress::instanceWithNoProgress();
    double total = 0.0;
    // An empty file would divide by zero, so it stays at 0 until its single part is confirmed and
    // then jumps to 1.
    if (m_size > 0)
        total = double(m_chunkSize * m_curChunk + m_curChunkProgress) / double(m_size);
    else if (m_chunkCount > 0 && m_curChunk >= m_chunkCount)
        total = 1.0;
    if (total < 1.0) {
        const auto object = uploadObj();
        return TRProgress::instanceWithSingleProgress(total, QStringLiteral("Uploading"),
                                                      object && object->isImage() ? QStringLiteral("image")
                                                                                  : QStringLiteral("file"));
    }
    return TRProgress::instanceWithSingleIndeterminateAction(QStringLiteral("Waiting"), QStringLiteral("response"));
}

// Steps ----------------------------------------------------------------------------------------

void TRUploadTavrilenComplex::startCreate()
{
    // Each step that carries the upload forward begins with this test, which is how a pause takes
    // hold when an earlier step's reply arrives late. resume starts the step again.
    if (m_paused)
        return;
    setActive(true);
    // start and resume call this directly as well as the timer; a wait still pending would create
    // the upload a second time.
    if (m_resignTimer)
        m_environment.scheduler->cancel(std::exchange(m_resignTimer, 0));
    const std::optional<QString> token = accessToken();
    if (!token) {
        // The listener hears of wrong credentials instead of a failed upload, which is why this
        // calls stop and not failUpload.
        if (TRUploadConnectionDelegate* listener = delegate())
            listener->uploadWrongCredentials();
        stop();
        return;
    }
    const auto object = uploadObj();
    // Worked out anew on each attempt, along with the counters below, so a retried create begins
    // at the first part.
    m_chunkSize = chunkSizeForFileSize(m_size);
    m_chunkCount = chunkCountForFileSize(m_size);
    m_curChunk = 0;
    m_curChunkProgress = 0;

    // JSON numbers are doubles here, which hold whole byte counts exactly up to 2^53. The folder,
    // width and height are left out when unset, not sent as null.
    QJsonObject query{{QStringLiteral("access_token"), *token},
                      {QStringLiteral("title"), object->filename()},
                      {QStringLiteral("mime_type"), object->mime()},
                      {QStringLiteral("size"), double(m_size)}};
    if (m_folderId)
        query.insert(QStringLiteral("folder_id"), *m_folderId);
    if (object->width())
        query.insert(QStringLiteral("width"), *object->width());
    if (object->height())
        query.insert(QStringLiteral("height"), *object->height());
    sendStep(
        trCreatePath, query, std::nullopt, [this](const QByteArray& body) { createReplied(body); },
        [this](const TRError& error) {
            if (!countFailure(trCreateLimit)) {
                logError(error.domain, error.description, TR_LOG_ORIGIN);
                failUpload(connectionFailureText(error));
                return;
            }
            // The retry waits twice: stepDelay first, then the growing wait of backOff, so the
            // first one comes stepDelay plus 4 s after the failure.
            later([this] { startCreateDelayed(); });
        });
}

// Replaces the key, the address and the headers together. The headers go with one address, so
// those of an earlier part must not be left in the list when a new address is stored.
void TRUploadTavrilenComplex::storeAddress(const QJsonObject& reply)
{
    m_uploadKey = trJsonText(reply.value(QStringLiteral("upload_key")));
    m_uploadUrl = trJsonText(reply.value(QStringLiteral("upload_url")));
    m_headers.clear();
    for (const QJsonValue& header : reply.value(QStringLiteral("headers")).toArray()) {
        const QJsonObject pair = header.toObject();
        const QString name = trJsonText(pair.value(QStringLiteral("name")));
        // An entry without a name is skipped; one without a value is kept with an empty value. The
        // order of the reply is preserved.
        if (!name.isEmpty())
            m_headers.append({name.toUtf8(), trJsonText(pair.value(QStringLiteral("value"))).toUtf8()});
    }
}

// Goes on to the first part when the reply is a success with a key. An error reply is not retried,
// unlike a lost connection: it ends the upload, either as a refused token or with the server's
// error shown to the user.
void TRUploadTavrilenComplex::createReplied(const QByteArray& body)
{
    TRError parseError;
    const auto reply = TRTavrilenAPI::parseReply(body, &parseError);
    if (reply && TRTavrilenAPI::succeeded(*reply)) {
        m_errCount = 0;
        storeAddress(*reply);
        // The later calls name the upload by this key, so a success without one can't be carried
        // on.
        if (m_uploadKey.isEmpty()) {
            logError(trComplexServerError, QStringLiteral("The create reply has no upload key"), TR_LOG_ORIGIN);
            failUpload(TRStrings::text(trComplexTable, QStringLiteral("Upload Failed")));
            return;
        }
        uploadPart();
        return;
    }

    m_environment.log->addActivity(QStringLiteral("Tavrilen simple upload finished with server JSON error"),
                                   TR_LOG_ORIGIN);
    const QJsonObject json = reply.value_or(QJsonObject());
    const qint64 code = TRTavrilenAPI::integerValue(json.value(QStringLiteral("error")));
    logReplyError(reply, parseError, TR_LOG_ORIGIN);
    TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr;
    // A refused token is recognised by its code or by the description's wording, since either may
    // come without the other.
    if (code == TRTavrilenAPI::tokenRefusedCode
        || (reply && trJsonText(json.value(QStringLiteral("error_description"))) == QLatin1String("wrong token"))) {
        // The queue signs the account out and asks the user to sign in again.
        if (TRQueueDelegate* queue = queueDeleg())
            queue->queueTokenCorrupted(this);
        setActive(false);
        failUpload(QString());
        return;
    }
    if (notices)
        notices->showTavrilenErrorWithTitle(TRStrings::text(trComplexTable, QStringLiteral("Upload Failed")), json);
    failUpload(QString());
}

void TRUploadTavrilenComplex::uploadPart()
{
    if (m_paused)
        return;
    // Nothing is left to send once m_curChunk has reached the count, and the part arithmetic below
    // would go past the end of the file.
    if (m_curChunk >= m_chunkCount) {
        confirmFinish();
        return;
    }
    setActive(true);
    // Strict parsing turns a malformed address into an invalid URL instead of repairing it into
    // some other one.
    const QUrl url(m_uploadUrl, QUrl::StrictMode);
    if (!TRURLHandler::isWebLink(url)) {
        logError(trComplexServerError, QStringLiteral("The part's address is not a web address"), TR_LOG_ORIGIN);
        failUpload(TRStrings::text(trComplexTable, QStringLiteral("Upload Failed")));
        return;
    }
    // A line break in a header would write headers (or a request) of the reply's making.
    const bool unsendable = std::any_of(m_headers.begin(), m_headers.end(), [](const auto& header) {
        const auto breaks
            = [](const QByteArray& text) { return text.contains('\r') || text.contains('\n') || text.contains('\0'); };
        // A colon is refused in names alone, where it would end the name early; values such as
        // times and addresses may hold one.
        return breaks(header.first) || breaks(header.second) || header.first.contains(':');
    });
    if (unsendable) {
        logError(trComplexServerError, QStringLiteral("The part's headers cannot be sent as they are"), TR_LOG_ORIGIN);
        failUpload(TRStrings::text(trComplexTable, QStringLiteral("Upload Failed")));
        return;
    }
    // Checked before each part and each repeat of one, so parts of two versions of the file are
    // not knowingly mixed.
    if (const auto changed = m_reader->checkUnchanged()) {
        logError(changed->domain, changed->description, TR_LOG_ORIGIN);
        failUpload(fileFailureText(*changed));
        return;
    }
    const std::uint64_t offset = m_chunkSize * m_curChunk;
    // The last part takes what remains: 250 bytes in chunks of 100 go out as (0, 100), (100, 100)
    // and (200, 50). An empty file has the single part (0, 0).
    const std::uint64_t length = m_curChunk + 1 == m_chunkCount ? m_size - offset : m_chunkSize;
    m_curChunkProgress = 0;
    // The part is read as it goes out: no copy of it is held here.
    m_transport->putPart(
        url, m_headers, m_reader->part(offset, length),
        [this](qint64 written) {
            // The network reports a last (0, 0) once the reply is in: what was written stays written.
            if (written <= 0 || std::uint64_t(written) <= m_curChunkProgress)
                return;
            m_curChunkProgress = std::uint64_t(written);
            reportProgressChanged();
        },
        [this](const TRMultipartTransport::PartResponse& response) { partAnswered(response); },
        [this](const TRError& error) { partFailed(error); });
}

void TRUploadTavrilenComplex::partAnswered(const TRMultipartTransport::PartResponse& response)
{
    const std::optional<QByteArray> etag = response.etag();
    const bool stored = response.status >= 200 && response.status < 300;
    // The store took the part only when it says so (2xx) and names it.
    if (stored && etag && !etag->isEmpty()) {
        // Kept in a member because confirmPart sends it as the proof of what was stored.
        m_etag = QString::fromLatin1(*etag);
        confirmPart();
        return;
    }
    QJsonObject headers;
    // Put into a JSON object just for a readable log; when a header name repeats, the last value
    // is the one shown.
    for (const auto& header : response.headers)
        headers.insert(QString::fromLatin1(header.first), QString::fromLatin1(header.second));
    const QString text = QString::fromUtf8(QJsonDocument(headers).toJson(QJsonDocument::Indented));
    logError(trComplexServerError,
             stored ? QStringLiteral("S3 response doesn't contain etag: ") + text
                    : QStringLiteral("S3 response has status %1: ").arg(response.status) + text,
             TR_LOG_ORIGIN);
    m_curChunkProgress = 0;
    if (!countFailure(trRefusedPartLimit)) {
        failUpload(partRefusedText());
        return;
    }
    // The retry goes through resignPart, so the part is put to a fresh address and not to the one
    // that has just been refused.
    later([this] { resignPartDelayed(); });
}

void TRUploadTavrilenComplex::partFailed(const TRError& error)
{
    m_curChunkProgress = 0;
    // A file that changed under the upload is no failure of the network: no retry mends it.
    if (error.domain == TRUploadPart::errorDomain) {
        logError(error.domain, error.description, TR_LOG_ORIGIN);
        failUpload(fileFailureText(error));
        return;
    }
    // These failures end in the same resign and put as refusals, but with a limit one higher and
    // without stepDelay before the back-off.
    if (!countFailure(trPutLimit)) {
        logError(error.domain, error.description, TR_LOG_ORIGIN);
        failUpload(connectionFailureText(error));
        return;
    }
    resignPartDelayed();
}

// Tells the server that the current part is stored; only its success moves m_curChunk on. If the
// connection is lost here, the retry asks for a new address and puts the same part again, even
// though the store had taken it.
void TRUploadTavrilenComplex::confirmPart()
{
    if (m_paused)
        return;
    sendStep(
        trConfirmPartPath, QJsonObject{{QStringLiteral("upload_key"), m_uploadKey}, {QStringLiteral("etag"), m_etag}},
        std::nullopt,
        [this](const QByteArray& body) {
            TRError parseError;
            const auto reply = TRTavrilenAPI::parseReply(body, &parseError);
            if (!reply || !TRTavrilenAPI::succeeded(*reply)) {
                logReplyError(reply, parseError, TR_LOG_ORIGIN);
                if (TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr)
                    notices->showTavrilenErrorWithTitle(
                        TRStrings::text(trComplexTable, QStringLiteral("Upload Failed")),
                        reply.value_or(QJsonObject()));
                failUpload(QString());
                return;
            }
            // A confirmed part is real progress, so the next part starts with a full allowance of
            // retries.
            m_errCount = 0;
            storeAddress(*reply);
            ++m_curChunk;
            // Cleared together with the step of m_curChunk and before progress is reported;
            // otherwise the bytes of the confirmed part would be counted twice.
            m_curChunkProgress = 0;
            reportProgressChanged();
            // The next part goes at once: a pause between parts would only make the upload slower.
            if (m_curChunk == m_chunkCount)
                confirmFinish();
            else
                uploadPart();
        },
        [this](const TRError& error) {
            if (!countFailure(trConfirmPartLimit)) {
                logError(error.domain, error.description, TR_LOG_ORIGIN);
                // The text is made now and captured by value, because error is a reference that
                // need not live until the delay is over.
                later([this, text = connectionFailureText(error)] { failUpload(text); });
                return;
            }
            later([this] { resignPartDelayed(); });
        });
}

// Asks for a new address for the current part and sends that part from its beginning. It serves
// both the retries and resume.
void TRUploadTavrilenComplex::resignPart()
{
    if (m_paused)
        return;
    setActive(true);
    if (m_resignTimer)
        m_environment.scheduler->cancel(std::exchange(m_resignTimer, 0));
    sendStep(
        trResignPartPath, QJsonObject{{QStringLiteral("upload_key"), m_uploadKey}}, std::nullopt,
        [this](const QByteArray& body) {
            TRError parseError;
            const auto reply = TRTavrilenAPI::parseReply(body, &parseError);
            if (!reply || !TRTavrilenAPI::succeeded(*reply)) {
                logReplyError(reply, parseError, TR_LOG_ORIGIN);
                if (TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr)
                    notices->showTavrilenErrorWithTitle(
                        TRStrings::text(trComplexTable, QStringLiteral("Upload Failed")),
                        reply.value_or(QJsonObject()));
                failUpload(QString());
                return;
            }
            // m_errCount is deliberately left alone: a new address is not yet a stored part.
            // Resetting it here would let a part that fails each time be retried without end.
            storeAddress(*reply);
            if (m_curChunk == m_chunkCount)
                confirmFinish();
            else
                uploadPart();
        },
        [this](const TRError& error) {
            if (!countFailure(trResignLimit)) {
                logError(error.domain, error.description, TR_LOG_ORIGIN);
                failUpload(connectionFailureText(error));
                return;
            }
            later([this] { resignPartDelayed(); });
        });
}

void TRUploadTavrilenComplex::confirmFinish()
{
    if (m_paused)
        return;
    setActive(true);
    // Every part has been read: a file that changed since would make an object of two versions.
    if (const auto changed = m_reader ? m_reader->checkUnchanged() : std::nullopt) {
        logError(changed->domain, changed->description, TR_LOG_ORIGIN);
        failUpload(fileFailureText(*changed));
        return;
    }
    // Read again, since the account may have lost its token while the parts were going out.
    // accessToken has then already reported it, so failUpload gets no text.
    const std::optional<QString> token = accessToken();
    if (!token) {
        failUpload(QString());
        return;
    }
    sendStep(
        trConfirmPath,
        QJsonObject{{QStringLiteral("upload_key"), m_uploadKey}, {QStringLiteral("access_token"), *token}},
        std::nullopt,
        [this](const QByteArray& body) {
            TRError parseError;
            const auto reply = TRTavrilenAPI::parseReply(body, &parseError);
            const QString fileId = reply ? trJsonText(reply->value(QStringLiteral("file_id"))) : QString();
            // A success without a file id counts as a failure, because the link is built from that
            // id.
            if (!reply || !TRTavrilenAPI::succeeded(*reply) || fileId.isEmpty()) {
                logReplyError(reply, parseError, TR_LOG_ORIGIN);
                if (TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr)
                    notices->showTavrilenErrorWithTitle(
                        TRStrings::text(trComplexTable, QStringLiteral("Upload Failed")),
                        reply.value_or(QJsonObject()));
                failUpload(QString());
                return;
            }
            m_errCount = 0;
            // From here on resume goes to the preview and no longer to the final confirm.
            m_fileId = fileId;
            const auto object = uploadObj();
            if (object && object->previewData())
                addPreview();
            else
                finish();
        },
        [this](const TRError& error) {
            if (!countFailure(trConfirmLimit)) {
                logError(error.domain, error.description, TR_LOG_ORIGIN);
                failUpload(connectionFailureText(error));
                return;
            }
            // Repeated after stepDelay alone, without the growing wait that the other steps use.
            later([this] { confirmFinish(); });
        });
}

// Sends the preview image and then finishes. A missing token, a refusal or too many lost
// connections also lead to finish, so nothing that goes wrong here fails the upload.
void TRUploadTavrilenComplex::addPreview()
{
    if (m_paused)
        return;
    setActive(true);
    if (m_resignTimer)
        m_environment.scheduler->cancel(std::exchange(m_resignTimer, 0));
    // A preview is a courtesy: without it the upload still ends with its link.
    const auto account = m_environment.settings->accounts()->tavrilen();
    // Taken from the account directly: accessToken would show a notice or tell the queue about a
    // missing token, which a preview is not worth.
    const std::optional<QString> token = account->isNull() ? std::nullopt : account->token();
    if (!token || token->isEmpty()) {
        later([this] { finish(); });
        return;
    }
    const auto object = uploadObj();
    const QString mime = object ? object->mime() : QString();
    const bool movie = mime.contains(QLatin1String("video")) || mime.contains(QLatin1String("mp4"))
                       || mime.contains(QLatin1String("avi"));
    // The confirm reply has already tested for preview data, but resume comes here without that
    // test. An item that is neither video nor image by its MIME type gets no preview either.
    if (!object || !object->previewData() || (!movie && !mime.contains(QLatin1String("image")))) {
        finish();
        return;
    }
    sendStep(
        trPreviewPath, QJsonObject{{QStringLiteral("access_token"), *token}, {QStringLiteral("file_id"), m_fileId}},
        TRMultipartTransport::Preview{*object->previewData(), object->previewMime()},
        [this](const QByteArray& body) {
            TRError parseError;
            const auto reply = TRTavrilenAPI::parseReply(body, &parseError);
            if (reply && TRTavrilenAPI::succeeded(*reply)) {
                m_errCount = 0;
                finish();
                return;
            }
            logReplyError(reply, parseError, TR_LOG_ORIGIN);
            // An error reply is logged and not retried; only lost connections are.
            later([this] { finish(); });
        },
        [this](const TRError& error) {
            if (!countFailure(trPreviewLimit)) {
                logError(error.domain, error.description, TR_LOG_ORIGIN);
                later([this] { finish(); });
                return;
            }
            later([this] { addPreviewDelayed(); });
        });
}

void TRUploadTavrilenComplex::finish()
{
    if (m_finished || m_isCanceled)
        return;
    // Set first, so that a stop or a failure reported by something called below can neither cancel
    // the completed upload on the server nor announce it as failed.
    m_finished = true;
    cancelTimers();
    m_reader.reset();
    const auto object = uploadObj();
    if (object->mime().contains(QLatin1String("mp4")) || object->mime().contains(QLatin1String("gif"))) {
        if (TRVideoUploadLink* viewer = m_environment.videoViewer ? m_environment.videoViewer() : nullptr)
            viewer->videoUploadFinish(object->filepath());
    }
    const QString link = linkForFile(m_fileId);
    // Seconds since the epoch with the milliseconds as a fraction: 1500 ms become 1.5.
    const double now = double(m_environment.scheduler->now().toMSecsSinceEpoch()) / 1000.0;
    auto record = TRLastUpload::instanceWithUploadObject(*object, now, m_environment.thumbsDir);
    record->setPreviewSource(trComplexDestination);
    m_environment.log->addActivity(QStringLiteral("Tavrilen multipart upload finished successfully"), TR_LOG_ORIGIN);

    // The queue keeps the handler, and its item, until the link step has run.
    m_linkStepPending = true;
    // The link step may outlast the handler, for example while it waits for a shortened link, so
    // the callback holds a guarded pointer and does nothing once the handler is gone.
    QPointer<TRUploadTavrilenComplex> self(this);
    auto linked = [self](const QString&) {
        if (!self)
            return;
        self->m_linkStepPending = false;
        self->reportWoundDown();
    };
    // A share service of 0 means none was chosen, and the link takes the ordinary route.
    // m_linkStepPending is already set, so a callback run within either call still leaves it
    // cleared.
    if (object->shareService() != 0)
        m_links.shareURL(link, object->shareService(), record, linked);
    else
        m_links.handleURL(link, record, linked);
    // Success is reported as soon as the link step has been started; it does not wait for the link
    // to be ready.
    if (TRUploadConnectionDelegate* listener = delegate())
        listener->uploadSuccessful();
    setActive(false);
    // The base class's stop is called by name, because this class's own would mark the upload as
    // cancelled.
    TRUploadConnectionHandler::stop();
}

/*
 * Runs one upload as a chain of asynchronous posts on a single store. start() checks the account,
 * builds the note with the item's bytes inside it and posts it; the reply to that post triggers
 * the share call, and the reply to the share call gives the key for the public link. The token,
 * the prefix and the note store's address are set in start() before the first post, and the later
 * steps rely on them. Failures found in either reply meet in finishWithFailure(), while success
 * delivers the link and then calls stop().
 */
#include "upload/services/evernote/TRUploadEvernote.h"

#include "foundation/DataHelpers.h"
#include "foundation/TRCryptoModule.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadObject.h"
#include "upload/services/evernote/TREvernoteCodec.h"
#include "upload/services/evernote/TREvernoteENML.h"
#include "upload/services/evernote/TREvernoteStore.h"

#include <algorithm>

namespace {
const QString trEvernoteUploadLog = QStringLiteral("Evernote upload");

// Width and height travel as signed 16-bit fields, so the value is clamped before it is narrowed:
// 40000 becomes 32767, -5 becomes 0 and 12.9 is cut to 12.
std::int16_t trEvernoteSide(double value)
{
    return std::int16_t(std::clamp(value, 0.0, 32767.0));
}
} // namespace

TRUploadEvernote::TRUploadEvernote(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                                   TRURLHandler* links)
    : TRCloudUploadHandler(std::move(object), environment, links)
{
}

TRUploadEvernote::~TRUploadEvernote() = default;

// The resource must already carry its digest and type, because the ENML body is built from both.
TREvernote::Note TRUploadEvernote::noteWithTitle(const QString& title, const TREvernote::Resource& resource)
{
    TREvernote::Note note;
    note.title = title;
    note.content = TREvernoteENML::noteContent(resource.data.bodyHash, resource.mime);
    // The length counts UTF-8 bytes, the form in which the content is sent, and not QString's
    // UTF-16 units: one "é" counts as 2.
    note.contentLength = std::int32_t(note.content.toUtf8().size());
    note.resources = {resource};
    return note;
}

std::optional<TREvernote::Note> TRUploadEvernote::note(QString* why)
{
    const auto object = uploadObj();
    if (!object) {
        *why = QStringLiteral("There is nothing to upload");
        return std::nullopt;
    }
    // The body is asked for in one piece, from 0 to its full size, because the whole item goes
    // inside a single message.
    const auto bytes = bodyPart(0, bodySize());
    if (!bytes) {
        *why = QStringLiteral("The file to upload cannot be read: %1").arg(object->filepath());
        return std::nullopt;
    }
    TREvernote::Resource resource;
    resource.data.body = *bytes;
    resource.data.bodyHash = TRData::md5(*bytes);
    // The note shows its resource by this digest: without it the note would show nothing.
    if (resource.data.bodyHash.isEmpty()) {
        *why = TRCryptoModule::failure();
        return std::nullopt;
    }
    resource.data.size = std::int32_t(bytes->size());
    resource.mime = object->mime();
    // The size is sent as a pair or not at all: an item with only one known side leaves both
    // fields out of the message.
    if (object->width() && object->height()) {
        resource.width = trEvernoteSide(*object->width());
        resource.height = trEvernoteSide(*object->height());
    }
    resource.fileName = object->filename();
    return noteWithTitle(object->title(), resource);
}

void TRUploadEvernote::start()
{
    TRCloudUploadHandler::start();
    m_environment.log->addActivity(trEvernoteUploadLog, TR_LOG_ORIGIN);
    const auto account = m_environment.settings->accounts()->evernote();
    const std::optional<QString> token = account->isNull() ? std::nullopt : account->token();
    // A missing shard becomes an empty prefix, which gives no note store address, so it ends in
    // the same "not signed in" message as a missing or empty token.
    m_prefix = account->shard().value_or(QString());
    const auto address = TREvernoteStore::noteStoreURL(m_prefix);
    if (!token || token->isEmpty() || !address) {
        fail(trEvernoteUploadLog, TRStrings::getSystemLanguage() == 1
                                      ? QStringLiteral("Вход в Evernote не выполнен. Войдите в настройках.")
                                      : QStringLiteral("Not signed in to Evernote. Please sign in in Preferences."));
        return;
    }
    m_token = *token;
    m_noteStore = *address;
    QString why;
    auto made = note(&why);
    if (!made) {
        fail(trEvernoteUploadLog, why);
        return;
    }
    // An empty id counts as no choice: notebookGuid then stays absent and is left out of the
    // message instead of being sent as an empty string.
    if (const auto notebook = account->notebook(); notebook && !notebook->isEmpty())
        made->notebookGuid = *notebook;
    // The store is made only after the checks have passed, so the early returns above leave
    // m_store null; stop() allows for that.
    m_store = std::make_unique<TREvernoteStore>(m_environment);
    m_store->setUploadProgress([this](qint64 sent, qint64 total) {
        // The note goes out in one message: its share of the bytes, then the wait for the note.
        if (total > 0 && sent <= total && double(sent) / double(total) > m_curProgress)
            setProgress(double(sent) / double(total));
    });
    createNote(*made);
}

void TRUploadEvernote::createNote(const TREvernote::Note& note)
{
    setProgress(0.0);
    m_store->post(m_noteStore, TREvernoteCodec::createNoteCall(m_token, note),
                  [this](const QByteArray& body, const std::optional<TREvernote::Failure>& failure) {
                      // The share call goes through the same store; without this line its bytes
                      // would reach the note's progress callback too.
                      m_store->setUploadProgress({});
                      if (failure)
                          return finishWithFailure(*failure);
                      auto result = TREvernoteCodec::createNoteReply(body);
                      if (auto* failed = std::get_if<TREvernote::Failure>(&result))
                          return finishWithFailure(*failed);
                      const auto& created = std::get<TREvernote::Note>(result);
                      if (!created.guid || created.guid->isEmpty())
                          return finishWithFailure({QStringLiteral("Protocol"),
                                                    QStringLiteral("Evernote returned the note without its id"), 0, {}});
                      // The value 1.0 also moves currentProgress() to its "Creating note" stage,
                      // which lasts while the share call runs.
                      setProgress(1.0);
                      shareNote(*created.guid);
                  });
}

// Runs once the note exists in the account, so a failure here ends the upload with the note
// already created. The guid is captured by value because the reply it was read from is gone by the
// time this call is answered.
void TRUploadEvernote::shareNote(const QString& guid)
{
    m_store->post(m_noteStore, TREvernoteCodec::shareNoteCall(m_token, guid),
                  [this, guid](const QByteArray& body, const std::optional<TREvernote::Failure>& failure) {
                      if (failure)
                          return finishWithFailure(*failure);
                      auto result = TREvernoteCodec::shareNoteReply(body);
                      if (auto* failed = std::get_if<TREvernote::Failure>(&result))
                          return finishWithFailure(*failed);
                      const QString key = std::get<QString>(result);
                      if (key.isEmpty())
                          return finishWithFailure({QStringLiteral("Protocol"),
                                                    QStringLiteral("Evernote shared the note without a key"), 0, {}});
                      const QString link = TREvernoteStore::shareLink(m_prefix, guid, key);
                      // The link goes out before stop(), which gives up the store whose callback
                      // is still running here.
                      deliverLink(link, QStringLiteral("Evernote"));
                      stop();
                  });
}

// Swaps the service's terse reason for a readable one when the upload limit is hit, then ends the
// upload. Transport and protocol failures are passed on under the general upload title; the
// service's exceptions go under their own name, such as "EDAMNotFoundException".
void TRUploadEvernote::finishWithFailure(const TREvernote::Failure& failure)
{
    QString shown = failure.reason;
    if (failure.name == QLatin1String("EDAMUserException") && failure.parameter.contains(QLatin1String("Accounting.uploadLimit")))
        shown = QStringLiteral("Reached monthly upload limit for the Evernote service.");
    // This upload alone ends: the ones queued behind it go on.
    fail(failure.name == QLatin1String("Transport") || failure.name == QLatin1String("Protocol") ? trEvernoteUploadLog
                                                                                                   : failure.name,
         shown);
}

// Can be called more than once: release() leaves m_store null, so a second call goes straight to
// the base class. The abort comes first so that no reply reaches this handler afterwards.
void TRUploadEvernote::stop()
{
    if (m_store) {
        m_store->abort();
        // It may be the caller: it goes on a later turn.
        m_store.release()->deleteLater();
    }
    TRCloudUploadHandler::stop();
}

// Sending all the bytes is not the end: at 1.0 the service still has to answer, so the state turns
// indeterminate instead of showing a full bar.
TRProgress TRUploadEvernote::currentProgress() const
{
    if (!isActive())
        return TRProgress::instanceWithNoProgress();
    if (m_curProgress < 1.0)
        return TRCloudUploadHandler::currentProgress();
    return TRProgress::instanceWithSingleIndeterminateAction(QStringLiteral("Creating"), QStringLiteral("note"));
}

#pragma once

#include "upload/services/evernote/TREvernoteTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

// The calls of Evernote's user store and note store the program makes, as Thrift binary
// messages (strict read and write), and their replies read back. Encoding goes through
// Thrift's TBinaryProtocol over a memory buffer; the bytes travel in the program's own HTTPS
// request. A reply that is not the call's, or that cannot be read, is a "Protocol" failure.
namespace TREvernoteCodec {

template <typename T>
using Result = std::variant<T, TREvernote::Failure>;

// Thrift's codec lives in a module loaded with the first call; when it cannot be loaded the
// calls are empty and the replies fail, and this says why (else none).
std::optional<TREvernote::Failure> failure();

QByteArray getUserCall(const QString& token, std::int32_t seqid = 1);
QByteArray listNotebooksCall(const QString& token, std::int32_t seqid = 1);
QByteArray createNoteCall(const QString& token, const TREvernote::Note& note, std::int32_t seqid = 1);
QByteArray shareNoteCall(const QString& token, const QString& guid, std::int32_t seqid = 1);

Result<TREvernote::User> getUserReply(const QByteArray& bytes, std::int32_t seqid = 1);
Result<QList<TREvernote::Notebook>> listNotebooksReply(const QByteArray& bytes, std::int32_t seqid = 1);
// The created note as the service returns it (its guid is what the program reads).
Result<TREvernote::Note> createNoteReply(const QByteArray& bytes, std::int32_t seqid = 1);
// The note's share key.
Result<QString> shareNoteReply(const QByteArray& bytes, std::int32_t seqid = 1);

} // namespace TREvernoteCodec

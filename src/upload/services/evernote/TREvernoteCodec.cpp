#include "upload/services/evernote/TREvernoteCodec.h"

#include "foundation/TRModuleLoader.h"
#include "upload/services/evernote/TREvernoteCodecFunctions.h"

namespace TREvernoteCodec {

namespace {
// Thrift, loaded with the first Evernote call.
const TREvernoteCodecFunctions* codec(QString* why = nullptr)
{
    static TRModule<const TREvernoteCodecFunctions> module(QStringLiteral(TAVRILEN_EVERNOTE_MODULE),
                                                           trEvernoteCodecEntryName);
    return module.get(why);
}

template<typename T> Result<T> unavailable()
{
    return *failure();
}
} // namespace

std::optional<TREvernote::Failure> failure()
{
    QString why;
    if (codec(&why))
        return std::nullopt;
    const QString reason = QStringLiteral("The Evernote library could not be loaded: %1").arg(why);
    return TREvernote::Failure{QStringLiteral("Protocol"), reason, 0, {}};
}

QByteArray getUserCall(const QString& token, std::int32_t seqid)
{
    const auto* functions = codec();
    return functions ? functions->getUserCall(token, seqid) : QByteArray();
}

QByteArray listNotebooksCall(const QString& token, std::int32_t seqid)
{
    const auto* functions = codec();
    return functions ? functions->listNotebooksCall(token, seqid) : QByteArray();
}

QByteArray createNoteCall(const QString& token, const TREvernote::Note& note, std::int32_t seqid)
{
    const auto* functions = codec();
    return functions ? functions->createNoteCall(token, note, seqid) : QByteArray();
}

QByteArray shareNoteCall(const QString& token, const QString& guid, std::int32_t seqid)
{
    const auto* functions = codec();
    return functions ? functions->shareNoteCall(token, guid, seqid) : QByteArray();
}

Result<TREvernote::User> getUserReply(const QByteArray& bytes, std::int32_t seqid)
{
    const auto* functions = codec();
    return functions ? functions->getUserReply(bytes, seqid) : unavailable<TREvernote::User>();
}

Result<QList<TREvernote::Notebook>> listNotebooksReply(const QByteArray& bytes, std::int32_t seqid)
{
    const auto* functions = codec();
    return functions ? functions->listNotebooksReply(bytes, seqid) : unavailable<QList<TREvernote::Notebook>>();
}

Result<TREvernote::Note> createNoteReply(const QByteArray& bytes, std::int32_t seqid)
{
    const auto* functions = codec();
    return functions ? functions->createNoteReply(bytes, seqid) : unavailable<TREvernote::Note>();
}

Result<QString> shareNoteReply(const QByteArray& bytes, std::int32_t seqid)
{
    const auto* functions = codec();
    return functions ? functions->shareNoteReply(bytes, seqid) : unavailable<QString>();
}

} // namespace TREvernoteCodec

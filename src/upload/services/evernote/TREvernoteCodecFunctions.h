#pragma once

#include "upload/services/evernote/TREvernoteCodec.h"

// The codec's calls as the Evernote module hands them over on the first Evernote call. Only that
// module links Thrift, so a program waiting in the tray does not map it.
struct TREvernoteCodecFunctions {
    QByteArray (*getUserCall)(const QString& token, std::int32_t seqid);
    QByteArray (*listNotebooksCall)(const QString& token, std::int32_t seqid);
    QByteArray (*createNoteCall)(const QString& token, const TREvernote::Note& note, std::int32_t seqid);
    QByteArray (*shareNoteCall)(const QString& token, const QString& guid, std::int32_t seqid);
    TREvernoteCodec::Result<TREvernote::User> (*getUserReply)(const QByteArray& bytes, std::int32_t seqid);
    TREvernoteCodec::Result<QList<TREvernote::Notebook>> (*listNotebooksReply)(const QByteArray& bytes,
                                                                              std::int32_t seqid);
    TREvernoteCodec::Result<TREvernote::Note> (*createNoteReply)(const QByteArray& bytes, std::int32_t seqid);
    TREvernoteCodec::Result<QString> (*shareNoteReply)(const QByteArray& bytes, std::int32_t seqid);
};

// The module's one exported function: the table, filled once.
inline constexpr char trEvernoteCodecEntryName[] = "tavrilenEvernote";

// The Evernote module: the note store's messages through Thrift, handed to the program on its
// first Evernote call.
#include "upload/services/evernote/TREvernoteCodecFunctions.h"

#include <QtGlobal>

#include <thrift/TApplicationException.h>
#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <functional>
#include <memory>

// Internal linkage throughout: the program has functions of the same names that call these.
namespace {

template <typename T>
using Result = TREvernoteCodec::Result<T>;

using apache::thrift::TApplicationException;
using apache::thrift::TException;
using apache::thrift::protocol::TBinaryProtocol;
using apache::thrift::protocol::TMessageType;
using apache::thrift::protocol::TType;
using apache::thrift::transport::TMemoryBuffer;
namespace thrift = apache::thrift::protocol;

// A reply no larger than what a note store answers: the body of one note, a long notebook list.
constexpr std::int32_t trStringLimit = 256 * 1024 * 1024;
// The limit is checked against the count a reply declares, before its elements are read: a list
// claiming 100001 entries makes Thrift throw, and reply() turns that into a failure.
constexpr std::int32_t trContainerLimit = 100000;

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// The length is passed explicitly because digests and file bodies may hold zero bytes, at which a
// plain C string would end.
std::string bytes(const QByteArray& data)
{
    return std::string(data.constData(), size_t(data.size()));
}

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

// The name "Protocol" marks a reply that arrived but could not be used;
// TRUploadEvernote::finishWithFailure() compares against this exact text.
TREvernote::Failure protocolFailure(const QString& reason)
{
    return TREvernote::Failure{QStringLiteral("Protocol"), reason, 0, {}};
}

// The field name can stay empty because the binary protocol writes only the type and the id. The
// id is therefore what the service goes by, and a wrong one would put the value into another
// field.
void stringField(TBinaryProtocol& out, std::int16_t id, const std::string& value)
{
    out.writeFieldBegin("", thrift::T_STRING, id);
    out.writeString(value);
    out.writeFieldEnd();
}

// Wraps the arguments in a complete call message built in memory. The args callback writes only
// the fields; the struct around them and its closing stop byte are added here, so a callback must
// not write its own stop. The reply has to come back with the same method name and seqid, which
// reply() checks.
QByteArray call(const char* method, std::int32_t seqid, const std::function<void(TBinaryProtocol&)>& args)
{
    auto buffer = std::make_shared<TMemoryBuffer>();
    // The zeros set no string or container limit for writing; the two flags turn on strict mode,
    // in which a message starts with a version word.
    TBinaryProtocol out(buffer, 0, 0, true, true);
    out.writeMessageBegin(method, thrift::T_CALL, seqid);
    out.writeStructBegin("args");
    args(out);
    out.writeFieldStop();
    out.writeStructEnd();
    out.writeMessageEnd();
    const std::string written = buffer->getBufferAsString();
    return QByteArray(written.data(), qsizetype(written.size()));
}

// The size is written as given and not derived from the body, so whoever fills the record must
// keep the two in step, as TRUploadEvernote::note() does by taking both from the same bytes.
void writeData(TBinaryProtocol& out, const TREvernote::Data& data)
{
    out.writeStructBegin("Data");
    out.writeFieldBegin("bodyHash", thrift::T_STRING, 1);
    out.writeBinary(bytes(data.bodyHash));
    out.writeFieldEnd();
    out.writeFieldBegin("size", thrift::T_I32, 2);
    out.writeI32(data.size);
    out.writeFieldEnd();
    out.writeFieldBegin("body", thrift::T_STRING, 3);
    out.writeBinary(bytes(data.body));
    out.writeFieldEnd();
    out.writeFieldStop();
    out.writeStructEnd();
}

// An absent width or height is left out entirely, which differs from sending 0: the receiver sees
// the field as not set.
void writeResource(TBinaryProtocol& out, const TREvernote::Resource& resource)
{
    out.writeStructBegin("Resource");
    out.writeFieldBegin("data", thrift::T_STRUCT, 3);
    writeData(out, resource.data);
    out.writeFieldEnd();
    stringField(out, 4, utf8(resource.mime));
    if (resource.width) {
        out.writeFieldBegin("width", thrift::T_I16, 5);
        out.writeI16(*resource.width);
        out.writeFieldEnd();
    }
    if (resource.height) {
        out.writeFieldBegin("height", thrift::T_I16, 6);
        out.writeI16(*resource.height);
        out.writeFieldEnd();
    }
    out.writeFieldBegin("attributes", thrift::T_STRUCT, 11);
    out.writeStructBegin("ResourceAttributes");
    stringField(out, 10, utf8(resource.fileName));
    // The nested struct needs its own stop byte. Without it the reader would take the end of the
    // outer field for more attributes, and everything after would be misread.
    out.writeFieldStop();
    out.writeStructEnd();
    out.writeFieldEnd();
    out.writeFieldStop();
    out.writeStructEnd();
}

// Absent optionals (guid, notebookGuid) are left out, while the plain members are sent even when
// they hold their defaults. A note from noteWithTitle() therefore goes out without a guid and with
// its three times at 0.
void writeNote(TBinaryProtocol& out, const TREvernote::Note& note)
{
    out.writeStructBegin("Note");
    if (note.guid)
        stringField(out, 1, utf8(*note.guid));
    stringField(out, 2, utf8(note.title));
    stringField(out, 3, utf8(note.content));
    out.writeFieldBegin("contentLength", thrift::T_I32, 5);
    out.writeI32(note.contentLength);
    out.writeFieldEnd();
    // The array order matters, since the ids are counted up from 6: created gets 6, updated 7 and
    // deleted 8.
    const std::int64_t times[] = {note.created, note.updated, note.deleted};
    for (std::int16_t i = 0; i < 3; ++i) {
        out.writeFieldBegin("", thrift::T_I64, std::int16_t(6 + i));
        out.writeI64(times[i]);
        out.writeFieldEnd();
    }
    out.writeFieldBegin("active", thrift::T_BOOL, 9);
    out.writeBool(note.active);
    out.writeFieldEnd();
    out.writeFieldBegin("updateSequenceNum", thrift::T_I32, 10);
    out.writeI32(note.updateSequenceNum);
    out.writeFieldEnd();
    if (note.notebookGuid)
        stringField(out, 11, utf8(*note.notebookGuid));
    out.writeFieldBegin("resources", thrift::T_LIST, 13);
    // The count goes ahead of the elements, so exactly that many structs must follow; an empty
    // list is still written, with a count of 0.
    out.writeListBegin(thrift::T_STRUCT, std::uint32_t(note.resources.size()));
    for (const auto& resource : note.resources)
        writeResource(out, resource);
    out.writeListEnd();
    out.writeFieldEnd();
    out.writeFieldStop();
    out.writeStructEnd();
}

// Reads a struct field by field; the reader takes the fields it knows and answers false for
// the rest, which are skipped.
void readStruct(TBinaryProtocol& in, const std::function<bool(TType type, std::int16_t id)>& field)
{
    std::string name;
    in.readStructBegin(name);
    while (true) {
        TType type;
        std::int16_t id;
        // The name stays empty, as the binary protocol does not carry it; fields are told apart by
        // id and type. A stop field ends the struct and has no value to read.
        in.readFieldBegin(name, type, id);
        if (type == thrift::T_STOP)
            break;
        // The callback must read the whole value when it answers true and nothing at all when it
        // answers false, because skip() starts from the current position. Breaking either half
        // shifts the rest of the message.
        if (!field(type, id))
            in.skip(type);
        in.readFieldEnd();
    }
    in.readStructEnd();
}

QString readText(TBinaryProtocol& in)
{
    std::string value;
    in.readString(value);
    return text(value);
}

// One of the service's exceptions: user and system exceptions carry an error code (field 1)
// and a parameter or message (field 2); the not-found exception an identifier and a key.
TREvernote::Failure readException(TBinaryProtocol& in, std::int16_t resultField)
{
    TREvernote::Failure failure;
    // Set when field 1 arrives as a number. This is what separates user and system exceptions from
    // the not-found one, whose field 1 is text.
    bool coded = false;
    QString second;
    QString first;
    readStruct(in, [&](TType type, std::int16_t id) {
        if (id == 1 && type == thrift::T_I32) {
            in.readI32(failure.errorCode);
            coded = true;
            return true;
        }
        if (id == 1 && type == thrift::T_STRING) {
            first = readText(in);
            return true;
        }
        if (id == 2 && type == thrift::T_STRING) {
            second = readText(in);
            return true;
        }
        return false;
    });
    if (!coded) {
        failure.name = QStringLiteral("EDAMNotFoundException");
        failure.parameter = first;
        // The identifier is preferred and the key stands in when it is empty: an identifier
        // "Note.guid" gives "Not found: Note.guid".
        failure.reason = QStringLiteral("Not found: %1").arg(first.isEmpty() ? second : first);
        return failure;
    }
    // User and system exceptions look alike on the wire, a number and then a text, so the result
    // field that held the exception decides: 1 means user, any other number system.
    if (resultField == 1) {
        failure.name = QStringLiteral("EDAMUserException");
        failure.parameter = second;
    } else {
        failure.name = QStringLiteral("EDAMSystemException");
    }
    // description() builds its text from the name, the code and the parameter, so all three must
    // be set first. A system exception with code 5 and the text "busy" ends up as
    // "EDAMSystemException(errorCode:5): busy".
    failure.reason = failure.description();
    if (!second.isEmpty() && failure.name == QLatin1String("EDAMSystemException"))
        failure.reason = QStringLiteral("%1: %2").arg(failure.description(), second);
    return failure;
}

// Reads the reply message of the method: the result struct's success (field 0) through the
// reader, or the exception it holds.
template <typename T>
Result<T> reply(const QByteArray& data, const char* method, std::int32_t seqid,
                const std::function<bool(TBinaryProtocol&, TType, T&)>& success)
{
    try {
        // OBSERVE makes the buffer read the caller's bytes in place without copying or owning
        // them. That holds because data outlives the buffer, and the const_cast does no harm
        // because the buffer is only read.
        auto buffer = std::make_shared<TMemoryBuffer>(reinterpret_cast<std::uint8_t*>(const_cast<char*>(data.constData())),
                                                      std::uint32_t(data.size()), TMemoryBuffer::OBSERVE);
        TBinaryProtocol in(buffer, trStringLimit, trContainerLimit, true, true);
        std::string name;
        TMessageType type;
        std::int32_t id = 0;
        in.readMessageBegin(name, type, id);
        // This is Thrift's own refusal, such as an unknown method, and it replaces the result
        // struct. The service's exceptions come inside an ordinary reply and are handled further
        // down.
        if (type == thrift::T_EXCEPTION) {
            TApplicationException exception;
            exception.read(&in);
            return protocolFailure(QStringLiteral("The service refused the call: %1").arg(QString::fromUtf8(exception.what())));
        }
        // All three must match before the result is read: field 0 has a different type for each
        // method, so a shareNote reply read as a createNote one would make no sense.
        if (type != thrift::T_REPLY || name != method || id != seqid)
            return protocolFailure(QStringLiteral("The reply is not the one to %1").arg(QString::fromLatin1(method)));
        std::optional<T> value;
        std::optional<TREvernote::Failure> failure;
        readStruct(in, [&](TType fieldType, std::int16_t field) {
            if (field == 0) {
                T read{};
                // When success() turns down the type, the value is skipped and stays unset, and
                // the call ends in "holds no result" instead of returning a default-made value.
                if (!success(in, fieldType, read))
                    return false;
                value = std::move(read);
                return true;
            }
            // Any struct outside field 0 is taken as one of the declared exceptions; its field
            // number is passed on because readException() needs it to name the kind.
            if (fieldType == thrift::T_STRUCT) {
                failure = readException(in, field);
                return true;
            }
            return false;
        });
        in.readMessageEnd();
        // An exception wins over a value, should a reply hold both.
        if (failure)
            return *failure;
        if (!value)
            return protocolFailure(QStringLiteral("The reply to %1 holds no result").arg(QString::fromLatin1(method)));
        return std::move(*value);
    } catch (const TException& error) {
        // Empty or cut-off bytes, a missing version word and a breached limit all arrive here, as
        // Thrift's transport and protocol errors derive from TException. Callers get them as an
        // ordinary failure.
        return protocolFailure(QStringLiteral("The reply cannot be read: %1").arg(QString::fromUtf8(error.what())));
    }
}


// The lambda may capture by reference because call() runs it before returning.
QByteArray getUserCall(const QString& token, std::int32_t seqid)
{
    return call("getUser", seqid, [&](TBinaryProtocol& out) { stringField(out, 1, utf8(token)); });
}

QByteArray listNotebooksCall(const QString& token, std::int32_t seqid)
{
    return call("listNotebooks", seqid, [&](TBinaryProtocol& out) { stringField(out, 1, utf8(token)); });
}

// writeNote() writes the bare struct, so the field header that makes it argument 2 is written
// here. The returned message holds a full copy of the note's resource bytes.
QByteArray createNoteCall(const QString& token, const TREvernote::Note& note, std::int32_t seqid)
{
    return call("createNote", seqid, [&](TBinaryProtocol& out) {
        stringField(out, 1, utf8(token));
        out.writeFieldBegin("note", thrift::T_STRUCT, 2);
        writeNote(out, note);
        out.writeFieldEnd();
    });
}

// Both arguments are strings, so only their ids, 1 for the token and 2 for the guid, tell them
// apart.
QByteArray shareNoteCall(const QString& token, const QString& guid, std::int32_t seqid)
{
    return call("shareNote", seqid, [&](TBinaryProtocol& out) {
        stringField(out, 1, utf8(token));
        stringField(out, 2, utf8(guid));
    });
}

// A field that is missing or of another type keeps its default, so a user can come back with id 0
// or an empty name and still count as a success.
Result<TREvernote::User> getUserReply(const QByteArray& bytes, std::int32_t seqid)
{
    return reply<TREvernote::User>(bytes, "getUser", seqid, [](TBinaryProtocol& in, TType type, TREvernote::User& user) {
        if (type != thrift::T_STRUCT)
            return false;
        readStruct(in, [&](TType fieldType, std::int16_t id) {
            if (id == 1 && fieldType == thrift::T_I32) {
                in.readI32(user.id);
                return true;
            }
            if (id == 2 && fieldType == thrift::T_STRING) {
                user.username = readText(in);
                return true;
            }
            return false;
        });
        return true;
    });
}

Result<QList<TREvernote::Notebook>> listNotebooksReply(const QByteArray& bytes, std::int32_t seqid)
{
    return reply<QList<TREvernote::Notebook>>(
        bytes, "listNotebooks", seqid, [](TBinaryProtocol& in, TType type, QList<TREvernote::Notebook>& notebooks) {
            if (type != thrift::T_LIST)
                return false;
            TType element;
            std::uint32_t count = 0;
            in.readListBegin(element, count);
            for (std::uint32_t i = 0; i < count; ++i) {
                // Elements of another type are still read past one by one, to keep the position
                // right for what follows; such a list comes back empty and not as a failure.
                if (element != thrift::T_STRUCT) {
                    in.skip(element);
                    continue;
                }
                TREvernote::Notebook notebook;
                readStruct(in, [&](TType fieldType, std::int16_t id) {
                    if ((id == 1 || id == 2) && fieldType == thrift::T_STRING) {
                        (id == 1 ? notebook.guid : notebook.name) = readText(in);
                        return true;
                    }
                    return false;
                });
                // A notebook is added even when its guid or name was not sent; that member is then
                // an empty string.
                notebooks.append(notebook);
            }
            in.readListEnd();
            return true;
        });
}

// Takes only the guid, the title and the notebook's guid; the rest of the note is skipped. A reply
// without field 1 leaves guid unset, which is what TRUploadEvernote::createNote() tests before it
// shares the note.
Result<TREvernote::Note> createNoteReply(const QByteArray& bytes, std::int32_t seqid)
{
    return reply<TREvernote::Note>(bytes, "createNote", seqid, [](TBinaryProtocol& in, TType type, TREvernote::Note& note) {
        if (type != thrift::T_STRUCT)
            return false;
        readStruct(in, [&](TType fieldType, std::int16_t id) {
            if (fieldType != thrift::T_STRING || (id != 1 && id != 2 && id != 11))
                return false;
            const QString value = readText(in);
            if (id == 1)
                note.guid = value;
            else if (id == 2)
                note.title = value;
            else
                note.notebookGuid = value;
            return true;
        });
        return true;
    });
}

// The result is a bare string, not a struct. An empty key passes here as a valid value, and
// TRUploadEvernote::shareNote() is the one that refuses it.
Result<QString> shareNoteReply(const QByteArray& bytes, std::int32_t seqid)
{
    return reply<QString>(bytes, "shareNote", seqid, [](TBinaryProtocol& in, TType type, QString& key) {
        if (type != thrift::T_STRING)
            return false;
        key = readText(in);
        return true;
    });
}

} // namespace

// C linkage keeps the exported name unmangled, so it can be looked up by that plain name. The
// table is static: callers get a pointer they do not own, valid while the module stays loaded.
extern "C" Q_DECL_EXPORT const TREvernoteCodecFunctions* tavrilenEvernote()
{
    // The entries are matched to the table's members by position. getUserCall and
    // listNotebooksCall have the same signature, so swapping those two would still compile.
    static const TREvernoteCodecFunctions functions{&getUserCall,        &listNotebooksCall, &createNoteCall,
                                                   &shareNoteCall,      &getUserReply,      &listNotebooksReply,
                                                   &createNoteReply,    &shareNoteReply};
    return &functions;
}

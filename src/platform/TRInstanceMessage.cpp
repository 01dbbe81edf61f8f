#include "platform/TRInstanceMessage.h"

#include <QDataStream>
#include <QtEndian>

namespace {
constexpr quint32 trMessageMagic = 0x54524132; // "TRA2"
constexpr QDataStream::Version trMessageStreamVersion = QDataStream::Qt_6_0;
constexpr quint32 trNullStringLength = 0xFFFFFFFF;

// A string of the body. QDataStream makes room for the length a string claims (up to a few
// MiB at a time) before it finds the bytes missing: the claim is checked against what is
// left first.
bool trReadString(QDataStream& in, QString* text)
{
    QIODevice* body = in.device();
    uchar length[sizeof(quint32)];
    if (body->peek(reinterpret_cast<char*>(length), sizeof(length)) != qint64(sizeof(length)))
        return false;
    const quint32 bytes = qFromBigEndian<quint32>(length);
    if (bytes != trNullStringLength && bytes > body->bytesAvailable() - qint64(sizeof(length)))
        return false;
    in >> *text;
    return in.status() == QDataStream::Ok;
}
} // namespace

namespace TRInstanceMessage {

QByteArray compose(const QStringList& arguments, const QString& workingDirectory)
{
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(trMessageStreamVersion);
    out << trMessageMagic << workingDirectory << quint32(arguments.size());
    for (const QString& argument : arguments)
        out << argument;
    return body;
}

bool parse(const QByteArray& body, QString* workingDirectory, QStringList* arguments)
{
    QDataStream in(body);
    in.setVersion(trMessageStreamVersion);
    quint32 magic = 0;
    in >> magic;
    if (in.status() != QDataStream::Ok || magic != trMessageMagic || !trReadString(in, workingDirectory))
        return false;
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || count > in.device()->bytesAvailable() / qint64(sizeof(quint32)))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        QString argument;
        if (!trReadString(in, &argument))
            return false;
        arguments->append(argument);
    }
    return in.atEnd();
}

} // namespace TRInstanceMessage

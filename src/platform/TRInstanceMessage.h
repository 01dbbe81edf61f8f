#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The body of the message a later start hands to the running program: its working folder and
// its arguments, in a QDataStream behind a magic number. The length that frames it on the
// socket is the channel's.
namespace TRInstanceMessage {

QByteArray compose(const QStringList& arguments, const QString& workingDirectory);
// False for anything that is not one message body exactly (nothing may follow it). Counts and
// lengths are checked against the bytes there before anything is made for them.
bool parse(const QByteArray& body, QString* workingDirectory, QStringList* arguments);

} // namespace TRInstanceMessage

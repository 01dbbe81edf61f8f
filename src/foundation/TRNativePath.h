#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// File names as the system gives them: bytes, which need not be UTF-8. The program holds paths
// as text (QString), and Qt decodes a name that is not UTF-8 with replacement characters, so
// the file could no longer be opened by it. Such a path is reached instead through a link with
// a readable name, in a private folder of the handed-out folder, that points at exactly the
// bytes the system gave; a UTF-8 path is decoded as it always was.
namespace TRNativePath {

// True when the bytes are valid UTF-8.
bool isUtf8(const QByteArray& bytes);

// The path as the program holds it. A relative path is taken from the working folder. A name
// that is not UTF-8 and names nothing on disk is decoded as Qt decodes it (its messages then say
// there is no such file).
QString fromNative(const QByteArray& path);

// The local file a file:// URL names, its percent-encoded bytes kept as the system's; empty for
// any other URL.
QString localFile(const QUrl& url);

} // namespace TRNativePath

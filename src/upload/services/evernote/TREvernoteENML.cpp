#include "upload/services/evernote/TREvernoteENML.h"

namespace TREvernoteENML {

QString mediaTag(const QByteArray& bodyHash, const QString& mime)
{
    const QString type = mime.isEmpty() ? QStringLiteral("application/octet-stream") : mime;
    return QStringLiteral("<en-media type=\"%1\" hash=\"%2\"/>")
        .arg(type.toHtmlEscaped(), QString::fromLatin1(bodyHash.toHex()));
}

QString noteContent(const QByteArray& bodyHash, const QString& mime)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<!DOCTYPE en-note SYSTEM \"http://xml.evernote.com/pub/enml2.dtd\">"
                          "<en-note>")
           + mediaTag(bodyHash, mime) + QStringLiteral("</en-note>");
}

} // namespace TREvernoteENML

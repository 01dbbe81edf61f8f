#pragma once

#include <QByteArray>
#include <QString>

// The ENML of the notes the program makes: the XML declaration, the ENML 2 document type, and an
// en-note holding one en-media element that shows the note's resource.
namespace TREvernoteENML {

// <en-media type="MIME" hash="32 lower-case hex digits"/>; an empty type is
// "application/octet-stream". The type is escaped as an XML attribute.
QString mediaTag(const QByteArray& bodyHash, const QString& mime);
// The whole note body for one resource.
QString noteContent(const QByteArray& bodyHash, const QString& mime);

} // namespace TREvernoteENML

#include "upload/TRMultipartBody.h"

#include "foundation/StringHelpers.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QByteArray trMultipartCrLf = QByteArrayLiteral("\r\n");

QByteArray trMultipartDisposition(const QString& key)
{
    return QByteArrayLiteral("Content-Disposition: form-data; name=\"") + TRMultipartBody::headerValue(key).toUtf8()
           + '"';
}
} // namespace

TRMultipartBody::TRMultipartBody(QList<Value> values, QList<DataPart> parts, QList<FilePart> files)
    : m_values(std::move(values))
    , m_parts(std::move(parts))
    , m_files(std::move(files))
{
}

QByteArray TRMultipartBody::contentType(const QByteArray& boundary)
{
    return QByteArrayLiteral("multipart/form-data; boundary=") + boundary;
}

QByteArray TRMultipartBody::randomBoundary()
{
    return QByteArrayLiteral("----------------TavrilenFormBoundary") + TRString::randomStringOfLength(32).toLatin1();
}

QString TRMultipartBody::headerValue(const QString& text)
{
    QString safe;
    safe.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            continue;
        safe += c;
    }
    return safe;
}

QString TRMultipartBody::partFilename(const QString& name)
{
    return headerValue(TRString::filenameSanitize(QFileInfo(name).fileName()));
}

std::optional<QByteArray> TRMultipartBody::build(const QByteArray& boundary, TRError* error) const
{
    const QByteArray line = trMultipartCrLf + "--" + boundary + trMultipartCrLf;
    QByteArray body;
    qsizetype expected = 0;
    for (const Value& value : m_values)
        expected += value.value.size() * 3 + 128;
    for (const DataPart& part : m_parts)
        expected += part.data.size() + 256;
    for (const FilePart& file : m_files)
        expected += QFileInfo(file.path).size() + 256;
    body.reserve(expected + boundary.size() + 8);

    for (const Value& value : m_values) {
        body += line;
        body += trMultipartDisposition(value.key) + trMultipartCrLf + trMultipartCrLf;
        body += value.value.toUtf8();
    }
    const auto writePart = [&](const DataPart& part) {
        body += line;
        body += trMultipartDisposition(part.key);
        if (!part.filename.isEmpty() || part.filenameAlways)
            body += QByteArrayLiteral("; filename=\"") + partFilename(part.filename).toUtf8() + '"';
        body += trMultipartCrLf;
        if (!part.mime.isEmpty())
            body += QByteArrayLiteral("Content-Type: ") + headerValue(part.mime).toUtf8() + trMultipartCrLf;
        // The headers always end with an empty line, with or without a type.
        body += trMultipartCrLf;
        body += part.data;
    };
    for (const DataPart& part : m_parts)
        if (!part.afterFiles)
            writePart(part);
    for (const FilePart& file : m_files) {
        QFile source(file.path);
        if (!source.open(QIODevice::ReadOnly)) {
            if (error)
                *error = TRError{errorDomain,
                                 FileUnreadable,
                                 QStringLiteral("Cannot read %1: %2").arg(file.path, source.errorString()),
                                 {}};
            return std::nullopt;
        }
        body += line;
        body += trMultipartDisposition(file.key) + QByteArrayLiteral("; filename=\"") + partFilename(file.filename.isEmpty() ? file.path : file.filename).toUtf8()
                + '"' + trMultipartCrLf;
        body += QByteArrayLiteral("Content-Type: ") + headerValue(file.mime).toUtf8() + trMultipartCrLf
                + trMultipartCrLf;
        body += source.readAll();
        if (source.error() != QFileDevice::NoError) {
            if (error)
                *error = TRError{errorDomain,
                                 FileUnreadable,
                                 QStringLiteral("Cannot read %1: %2").arg(file.path, source.errorString()),
                                 {}};
            return std::nullopt;
        }
    }
    for (const DataPart& part : m_parts)
        if (part.afterFiles)
            writePart(part);
    body += trMultipartCrLf + "--" + boundary + "--" + trMultipartCrLf;
    return body;
}

std::optional<TRMultipartBody::Built> TRMultipartBody::build(TRError* error) const
{
    return build(&TRMultipartBody::randomBoundary, error);
}

std::optional<TRMultipartBody::Built> TRMultipartBody::build(const std::function<QByteArray()>& boundaries,
                                                             TRError* error) const
{
    // A boundary that some content happens to hold would cut that part short: the body is
    // built again around another one.
    for (;;) {
        const QByteArray boundary = boundaries();
        auto body = build(boundary, error);
        if (!body)
            return std::nullopt;
        // Every occurrence but the delimiters the body itself wrote means the content holds it.
        const qsizetype delimiters = m_values.size() + m_parts.size() + m_files.size() + 1;
        if (body->count(QByteArray("--") + boundary) == delimiters)
            return Built{boundary, std::move(*body)};
    }
}

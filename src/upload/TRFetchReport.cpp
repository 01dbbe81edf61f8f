#include "upload/TRFetchReport.h"

#include <QMap>

namespace {
const QByteArray aliveName = QByteArrayLiteral("alive");
const QByteArray statusName = QByteArrayLiteral("status");
const QByteArray bodyName = QByteArrayLiteral("body");
const QByteArray domainName = QByteArrayLiteral("error-domain");
const QByteArray codeName = QByteArrayLiteral("error-code");
const QByteArray descriptionName = QByteArrayLiteral("error-description");
const QByteArray endName = QByteArrayLiteral("end");
// Lengths have at most this many digits (a body of up to a gigabyte).
constexpr int maxLengthDigits = 10;

QByteArray record(const QByteArray& name, const QByteArray& payload)
{
    return name + ' ' + QByteArray::number(payload.size()) + '\n' + payload + '\n';
}

std::optional<int> number(const QByteArray& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // Plain decimal digits only, with an optional minus: no spaces, no plus, no hex.
    if (!ok || text.isEmpty() || text.trimmed() != text || text.startsWith('+'))
        return std::nullopt;
    return value;
}
} // namespace

TRFetchReport TRFetchReport::answer(int statusCode, const QByteArray& body)
{
    TRFetchReport report;
    report.statusCode = statusCode;
    report.body = body;
    return report;
}

TRFetchReport TRFetchReport::failure(const TRError& error)
{
    TRFetchReport report;
    report.error = error;
    return report;
}

QByteArray TRFetchReport::openingLine()
{
    return QByteArrayLiteral("tavrilen-fetch 1\n");
}

QByteArray TRFetchReport::aliveRecord()
{
    return record(aliveName, {});
}

QByteArray TRFetchReport::records() const
{
    QByteArray out;
    if (error) {
        out += record(domainName, error->domain.toUtf8());
        out += record(codeName, QByteArray::number(error->code));
        out += record(descriptionName, error->description.toUtf8());
    } else {
        out += record(statusName, QByteArray::number(statusCode));
        out += record(bodyName, body);
    }
    return out + record(endName, {});
}

std::optional<TRFetchReport> TRFetchReport::read(const QByteArray& stream, QString* why)
{
    const auto refuse = [why](const QString& reason) -> std::optional<TRFetchReport> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    if (!stream.startsWith(openingLine()))
        return refuse(stream.isEmpty() ? QStringLiteral("it wrote nothing")
                                       : QStringLiteral("it does not begin as a fetch report"));
    QMap<QByteArray, QByteArray> fields;
    qsizetype at = openingLine().size();
    bool ended = false;
    while (at < stream.size()) {
        if (ended)
            return refuse(QStringLiteral("something follows its end"));
        const qsizetype lineEnd = stream.indexOf('\n', at);
        if (lineEnd < 0)
            return refuse(QStringLiteral("it was cut short"));
        const QByteArray head = stream.mid(at, lineEnd - at);
        const qsizetype space = head.indexOf(' ');
        const QByteArray name = head.left(space);
        const QByteArray lengthText = space < 0 ? QByteArray() : head.mid(space + 1);
        if (space < 0 || lengthText.isEmpty() || lengthText.size() > maxLengthDigits)
            return refuse(QStringLiteral("a record's head is not of the form \"name length\""));
        for (char digit : lengthText)
            if (digit < '0' || digit > '9')
                return refuse(QStringLiteral("a record's length is not a number"));
        const qint64 length = lengthText.toLongLong();
        const qsizetype payload = lineEnd + 1;
        if (length > stream.size() - payload - 1)
            return refuse(QStringLiteral("it was cut short"));
        if (stream.at(payload + length) != '\n')
            return refuse(QStringLiteral("a record does not end where its length says"));
        at = payload + length + 1;
        if (name == aliveName)
            continue;
        if (name == endName) {
            ended = true;
            continue;
        }
        if (name != statusName && name != bodyName && name != domainName && name != codeName
            && name != descriptionName)
            return refuse(QStringLiteral("it holds an unknown record \"%1\"").arg(QString::fromLatin1(name.left(40))));
        if (fields.contains(name))
            return refuse(QStringLiteral("the record \"%1\" comes twice").arg(QString::fromLatin1(name)));
        fields.insert(name, stream.mid(payload, length));
    }
    if (!ended)
        return refuse(QStringLiteral("it was cut short"));

    const bool answered = fields.contains(statusName) || fields.contains(bodyName);
    const bool failed = fields.contains(domainName) || fields.contains(codeName) || fields.contains(descriptionName);
    if (answered == failed)
        return refuse(answered ? QStringLiteral("it holds both an answer and an error")
                               : QStringLiteral("it holds neither an answer nor an error"));
    if (answered) {
        const std::optional<int> status = number(fields.value(statusName));
        if (!fields.contains(bodyName) || !status || *status < 0 || *status > 999)
            return refuse(QStringLiteral("its answer lacks a body or an HTTP status"));
        return answer(*status, fields.value(bodyName));
    }
    const std::optional<int> code = number(fields.value(codeName));
    if (!code || !fields.contains(domainName) || !fields.contains(descriptionName))
        return refuse(QStringLiteral("its error lacks a domain, a code or a description"));
    return failure(TRError{QString::fromUtf8(fields.value(domainName)), *code,
                           QString::fromUtf8(fields.value(descriptionName)), {}});
}

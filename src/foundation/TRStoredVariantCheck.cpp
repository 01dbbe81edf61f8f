#include "foundation/TRStoredVariantCheck.h"

#include <QDataStream>
#include <QFile>
#include <QSettings>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <iterator>

namespace {
// The type numbers of a Qt 4.0 stream.
enum StoredType : quint32 {
    Invalid = 0,
    Bool = 1,
    Int = 2,
    UInt = 3,
    LongLong = 4,
    ULongLong = 5,
    Double = 6,
    Char = 7,
    Map = 8,
    List = 9,
    String = 10,
    StringList = 11,
    ByteArray = 12,
};
constexpr quint32 nullLength = 0xffffffff;
// Deeper nesting than any settings value has; QDataStream would recurse as deep.
constexpr int maxDepth = 32;

class Walker {
public:
    explicit Walker(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    bool variant(int depth)
    {
        quint32 type = 0;
        if (depth > maxDepth || !number(type))
            return false;
        switch (type) {
        case Invalid:
            return true;
        case Bool:
            return skip(1);
        case Char:
            return skip(2);
        case Int:
        case UInt:
            return skip(4);
        case LongLong:
        case ULongLong:
        case Double:
            return skip(8);
        case String:
            return string();
        case ByteArray:
            return byteArray();
        case StringList:
            return elements(4, [this] { return string(); });
        case List:
            return elements(4, [this, depth] { return variant(depth + 1); });
        case Map:
            return elements(8, [this, depth] { return string() && variant(depth + 1); });
        default:
            return false;
        }
    }

    bool atEnd() const { return m_at == m_bytes.size(); }

private:
    bool number(quint32& value)
    {
        if (m_bytes.size() - m_at < 4)
            return false;
        value = qFromBigEndian<quint32>(m_bytes.data() + m_at);
        m_at += 4;
        return true;
    }
    bool skip(qsizetype count)
    {
        if (m_bytes.size() - m_at < count)
            return false;
        m_at += count;
        return true;
    }
    bool string()
    {
        quint32 length = 0;
        if (!number(length))
            return false;
        return length == nullLength || (length % 2 == 0 && skip(length));
    }
    bool byteArray()
    {
        quint32 length = 0;
        return number(length) && (length == nullLength || skip(length));
    }
    // A count no larger than the bytes left can hold at the smallest size of an element.
    template <typename Element>
    bool elements(qsizetype smallest, Element element)
    {
        quint32 count = 0;
        if (!number(count) || qsizetype(count) > (m_bytes.size() - m_at) / smallest)
            return false;
        for (quint32 i = 0; i < count; ++i)
            if (!element())
                return false;
        return true;
    }

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

// The file as QSettings reads it, down to the strings it turns into values: every line of every
// section, duplicate keys and lines under a damaged section header too, since QSettings decodes
// each value of a section as it parses the section.

bool isIniSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// One logical line: white space before it skipped, a ';' at its start making the rest of the
// physical line a comment; a backslash or an open quote carries it past a line end. equals: its
// first '=' outside quotes, -1 when there is none.
struct IniLine {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype equals = -1;
};

bool readIniLine(QByteArrayView data, qsizetype& at, IniLine& line)
{
    qsizetype start = at;
    while (start < data.size() && isIniSpace(data[start]))
        ++start;
    line.equals = -1;
    bool inQuotes = false;
    qsizetype i = start;
    while (i < data.size()) {
        const char c = data[i++];
        if (c == '=') {
            if (!inQuotes && line.equals < 0)
                line.equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == start + 1)
                ++start;
            else if (!inQuotes) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < data.size()) {
                const char next = data[i++];
                if (i < data.size() && ((next == '\n' && data[i] == '\r') || (next == '\r' && data[i] == '\n')))
                    ++i;
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ';') {
            if (i == start + 1) {
                while (i < data.size() && data[i] != '\n' && data[i] != '\r')
                    ++i;
                while (i < data.size() && isIniSpace(data[i]))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    at = i;
    line.start = start;
    line.end = i;
    return i > start;
}

// A string a value line yields (the value, or one item of a list). unclear: some of its bytes
// were not whole UTF-8, which Qt versions decode differently.
struct IniString {
    QString text;
    bool unclear = false;
};

int digitValue(char c, int base)
{
    const int value = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : 99;
    return value < base ? value : -1;
}

// The value's escapes undone, its quotes and list commas applied, as QSettings does it.
QList<IniString> iniStrings(QByteArrayView value)
{
    QList<IniString> strings;
    IniString current;
    bool inQuotes = false;
    bool quoted = false;
    bool endedByEscape = false;
    qsizetype chopLimit = 0;
    qsizetype i = 0;
    // One decoder for the whole value, as QSettings has: a sequence a run leaves unfinished
    // takes the first bytes of the next run (a later item's too), and is lost at the value's end.
    QStringDecoder decode(QStringDecoder::Utf8);
    const auto skipSpaces = [&] {
        while (i < value.size() && (value[i] == ' ' || value[i] == '\t'))
            ++i;
        chopLimit = current.text.size();
    };
    const auto chopTrailingSpaces = [&] {
        qsizetype size = current.text.size();
        while (size > chopLimit && (current.text[size - 1] == u' ' || current.text[size - 1] == u'\t'))
            --size;
        current.text.truncate(size);
    };
    skipSpaces();
    while (i < value.size() && !endedByEscape) {
        const char c = value[i];
        if (c == '\\') {
            if (++i >= value.size()) {
                endedByEscape = true;
                break;
            }
            const char code = value[i++];
            static constexpr char simple[][2]
                = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                   {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
            const auto found = std::find_if(std::begin(simple), std::end(simple),
                                            [code](const char* pair) { return pair[0] == code; });
            if (found != std::end(simple)) {
                current.text += QLatin1Char((*found)[1]);
            } else if ((code == 'x' && i < value.size() && digitValue(value[i], 16) >= 0) || digitValue(code, 8) >= 0) {
                // As many digits as follow, kept to 16 bits.
                const int base = code == 'x' ? 16 : 8;
                char16_t number = code == 'x' ? 0 : char16_t(digitValue(code, 8));
                while (i < value.size() && digitValue(value[i], base) >= 0)
                    number = char16_t(number * base + digitValue(value[i++], base));
                current.text += QChar(number);
                endedByEscape = i >= value.size();
            } else if (code == 'x') {
                endedByEscape = i >= value.size();
            } else if ((code == '\n' || code == '\r') && i < value.size() && (value[i] == '\n' || value[i] == '\r')
                       && value[i] != code) {
                ++i; // a line carried over: the pair of line-end characters goes
            }
            // Any other escaped character is dropped.
            chopLimit = current.text.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipSpaces();
        } else if (c == ',' && !inQuotes) {
            if (!quoted)
                chopTrailingSpaces();
            strings.append(current);
            current = {};
            quoted = false;
            ++i;
            skipSpaces();
        } else {
            qsizetype j = i + 1;
            while (j < value.size() && value[j] != '\\' && value[j] != '"' && value[j] != ',')
                ++j;
            current.text += decode(value.sliced(i, j - i));
            current.unclear = current.unclear || decode.hasError();
            i = j;
        }
    }
    if (!quoted && !endedByEscape)
        chopTrailingSpaces();
    strings.append(current);
    return strings;
}

const QLatin1String storedVariant("@Variant(");
const QLatin1String storedDate("@DateTime(");

// Whether QSettings would decode the string with QDataStream and might come to harm: a stored
// variant that is not safe, or a stored date (which this program never writes).
bool isHarmful(const IniString& string)
{
    const QString& text = string.text;
    if (!text.endsWith(u')'))
        return false;
    if (text.startsWith(storedDate))
        return true;
    if (!text.startsWith(storedVariant))
        return false;
    const QString inner = text.sliced(storedVariant.size()).chopped(1);
    const bool latin1 = std::all_of(inner.begin(), inner.end(), [](QChar c) { return c.unicode() <= 0xff; });
    return string.unclear || !latin1 || !TRStoredVariantCheck::isSafe(inner.toLatin1());
}
} // namespace

bool TRStoredVariantCheck::isSafe(QByteArrayView bytes)
{
    Walker walker(bytes);
    return walker.variant(0) && walker.atEnd();
}

std::optional<QList<std::pair<QString, QVariant>>> TRStoredVariantCheck::safeValuesOfDamaged(const QString& iniPath)
{
    QFile file(iniPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.readAll();
    const qsizetype bom = text.startsWith("\xef\xbb\xbf") ? 3 : 0;
    const QByteArrayView data = QByteArrayView(text).sliced(bom);
    // The lines QSettings must not decode, cut out of a copy that it then reads.
    QByteArray safeText = text.first(bom);
    qsizetype kept = 0;
    bool anyHarmful = false;
    IniLine line;
    for (qsizetype at = 0; readIniLine(data, at, line);) {
        if (data[line.start] == '[' || line.equals < 0)
            continue;
        const QList<IniString> strings = iniStrings(data.sliced(line.equals + 1, line.end - line.equals - 1));
        if (std::any_of(strings.begin(), strings.end(), isHarmful)) {
            anyHarmful = true;
            safeText += data.sliced(kept, line.start - kept);
            kept = line.end;
        }
    }
    if (!anyHarmful)
        return std::nullopt;
    safeText += data.sliced(kept);
    QTemporaryDir folder;
    QFile copy(folder.filePath(QStringLiteral("check.conf")));
    if (!folder.isValid() || !copy.open(QIODevice::WriteOnly) || copy.write(safeText) != safeText.size())
        return QList<std::pair<QString, QVariant>>{};
    copy.close();
    const QSettings readable(copy.fileName(), QSettings::IniFormat);
    QList<std::pair<QString, QVariant>> values;
    for (const QString& key : readable.allKeys())
        if (readable.contains(key)) // not one a damaged section header left without a name
            values.append({key, readable.value(key)});
    return values;
}

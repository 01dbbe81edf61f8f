#include "foundation/TRStoredVariantCheck.h"

#include <QDataStream>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtEndian>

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

// A prefix QSettings leaves as text, so that the copy reads each variant's bytes undecoded.
const QByteArray storedPrefix = QByteArrayLiteral("@Variant(");
const QByteArray undecodedPrefix = QByteArrayLiteral("@TavrilenUndecoded(");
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
    QByteArray text = file.readAll();
    if (!text.contains(storedPrefix))
        return std::nullopt;
    // The same file read by QSettings with the variants renamed: it unescapes each value as it
    // does for the real file, and hands the variant's bytes over as text.
    text.replace(storedPrefix, undecodedPrefix);
    QTemporaryDir folder;
    QFile copy(folder.filePath(QStringLiteral("check.conf")));
    if (!folder.isValid() || !copy.open(QIODevice::WriteOnly) || copy.write(text) != text.size())
        return std::nullopt;
    copy.close();
    QSettings undecoded(copy.fileName(), QSettings::IniFormat);
    const QString prefix = QString::fromLatin1(undecodedPrefix);
    // The variant the text stands for, when it is one and safe; the text itself when it is none.
    const auto decoded = [&prefix](const QString& stored, bool* damaged) -> QVariant {
        if (!stored.startsWith(prefix) || !stored.endsWith(QLatin1Char(')')))
            return stored;
        const QByteArray bytes = stored.mid(prefix.size()).chopped(1).toLatin1();
        if (!isSafe(bytes)) {
            *damaged = true;
            return {};
        }
        QDataStream stream(bytes);
        stream.setVersion(QDataStream::Qt_4_0);
        QVariant value;
        stream >> value;
        return value;
    };
    QList<std::pair<QString, QVariant>> safe;
    bool anyDamaged = false;
    for (const QString& key : undecoded.allKeys()) {
        // A key a damaged section header left unreachable ("/key"): its value cannot be checked,
        // yet QSettings decodes it as it reads the section.
        if (!undecoded.contains(key)) {
            anyDamaged = true;
            continue;
        }
        const QVariant value = undecoded.value(key);
        bool damaged = false;
        if (value.typeId() == QMetaType::QStringList) {
            QVariantList items;
            for (const QString& item : value.toStringList())
                items.append(decoded(item, &damaged));
            if (!damaged)
                safe.append({key, items});
        } else if (value.typeId() == QMetaType::QString) {
            const QVariant item = decoded(value.toString(), &damaged);
            if (!damaged)
                safe.append({key, item});
        } else {
            safe.append({key, value});
        }
        anyDamaged = anyDamaged || damaged;
    }
    if (!anyDamaged)
        return std::nullopt;
    return safe;
}

#include "foundation/TREmojiRemover.h"

#include <QList>

#include <unicode/uchar.h>

namespace emojiRemoverDetail {

constexpr char32_t zeroWidthJoiner = 0x200D;

bool isEmoji(char32_t c)
{
    if (c == 0xFE0F || c == 0xFE0E || c == 0x20E3 || (c >= 0xE0020 && c <= 0xE007F))
        return true;
    const auto code = static_cast<UChar32>(c);
    return u_hasBinaryProperty(code, UCHAR_EXTENDED_PICTOGRAPHIC) || u_hasBinaryProperty(code, UCHAR_EMOJI_PRESENTATION)
           || u_hasBinaryProperty(code, UCHAR_EMOJI_MODIFIER);
}

} // namespace emojiRemoverDetail

QString TREmojiRemover::removeEmojiFromString(const QString& text)
{
    using emojiRemoverDetail::isEmoji;
    using emojiRemoverDetail::zeroWidthJoiner;
    const QList<uint> points = text.toUcs4();
    QList<bool> emoji(points.size());
    for (qsizetype i = 0; i < points.size(); ++i)
        emoji[i] = isEmoji(static_cast<char32_t>(points[i]));
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < points.size(); ++i) {
        const auto c = static_cast<char32_t>(points[i]);
        if (emoji[i])
            continue;
        // A joiner next to an emoji is part of the emoji sequence.
        if (c == zeroWidthJoiner && ((i > 0 && emoji[i - 1]) || (i + 1 < points.size() && emoji[i + 1])))
            continue;
        if (QChar::requiresSurrogates(c)) {
            result.append(QChar(QChar::highSurrogate(c)));
            result.append(QChar(QChar::lowSurrogate(c)));
        } else {
            result.append(QChar(static_cast<char16_t>(c)));
        }
    }
    return result;
}

#pragma once

#include <QString>

// Takes emoji out of text (titles, file names). What counts as emoji comes from the Unicode
// emoji properties in ICU: pictographs (Extended_Pictographic), characters shown as emoji by
// default (Emoji_Presentation, which takes the regional-indicator flag letters), skin-tone
// modifiers, the emoji variation selectors U+FE0F and U+FE0E, the combining keycap U+20E3 and
// the tag characters of subdivision flags. A zero-width joiner goes only where it joins an
// emoji, so scripts that need it (Indic, Arabic) keep theirs. Digits, "#", "*" and spaces
// stay: they are text, even when a keycap emoji is built on them ("1️⃣" leaves "1").
class TREmojiRemover {
public:
    static QString removeEmojiFromString(const QString& text);
};

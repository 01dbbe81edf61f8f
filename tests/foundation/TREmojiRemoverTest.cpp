#include "foundation/TREmojiRemover.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(EmojiRemover, RemovesEmojiWithTheirModifiersJoinersAndSelectors)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Hello 👋 world", "Hello  world"},
        {"thumbs👍🏽up", "thumbsup"}, // skin tone
        {"family 👨‍👩‍👧‍👦!", "family !"}, // joined sequence
        {"flag 🇷🇺 and 🏴󠁧󠁢󠁳󠁣󠁴󠁿", "flag  and "}, // regional indicators, tag sequence
        {"love ❤️ and ☺︎ and ✈", "love  and  and "}, // with VS16, with VS15, bare pictograph
        {"keycap 1️⃣ #️⃣ *️⃣", "keycap 1 # *"}, // the base text stays
        {"rainbow 🏳️‍🌈 done", "rainbow  done"},
        {"©2024 Tavrilen™", "2024 Tavrilen"},
        {"no emoji here: #1 * 2 (ok)", "no emoji here: #1 * 2 (ok)"},
        {"Снимок экрана — 日本語 ✓", "Снимок экрана — 日本語 ✓"}, // ✓ is a text symbol, not emoji
        {"", ""},
    };
    for (const auto& [text, cleaned] : cases)
        EXPECT_EQ(TREmojiRemover::removeEmojiFromString(QString::fromUtf8(text)), QString::fromUtf8(cleaned)) << text;
}

TEST(EmojiRemover, KeepsJoinersThatScriptsNeed)
{
    // Devanagari and Persian use the zero-width joiner between letters.
    const QString devanagari = QString::fromUtf8("क्\u200Dष");
    const QString persian = QString::fromUtf8("می\u200Dخواهم");
    EXPECT_EQ(TREmojiRemover::removeEmojiFromString(devanagari), devanagari);
    EXPECT_EQ(TREmojiRemover::removeEmojiFromString(persian), persian);
    EXPECT_EQ(TREmojiRemover::removeEmojiFromString(devanagari + QString::fromUtf8("👍")), devanagari);
}

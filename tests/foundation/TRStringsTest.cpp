#include "foundation/TRStrings.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Strings, LooksUpTablesInTheLanguageAndShowsMissingKeys)
{
    TRStrings::forceLanguage(TRStrings::Language::English);
    EXPECT_EQ(TRStrings::format("TRTavrilenMenu", "Quit", {"Tavrilen"}), "Quit Tavrilen");
    EXPECT_EQ(TRStrings::text("TRTavrilenMenu", "No such key"), "No such key");
    EXPECT_EQ(TRStrings::text("NoSuchTable", "Key"), "Key");
    TRStrings::forceLanguage(TRStrings::Language::Russian);
    EXPECT_EQ(TRStrings::format("TRTavrilenMenu", "Quit", {"Tavrilen"}), QString::fromUtf8("Завершить Tavrilen"));
    TRStrings::forceLanguage(TRStrings::Language::English);
}

TEST(Strings, PlaceholdersAreFilledInOrderAndArgumentsAreNotRescanned)
{
    EXPECT_EQ(TRStrings::fillPlaceholders("%@ of %@", {"1", "2"}), "1 of 2");
    EXPECT_EQ(TRStrings::fillPlaceholders("%@ and %@", {"%@", "x"}), "%@ and x");
    EXPECT_EQ(TRStrings::fillPlaceholders("%@ %@", {"only"}), "only %@");
}

TEST(Strings, PluralForms)
{
    const std::pair<qint64, const char*> cases[] = {
        {0, "many"},  {1, "one"},   {2, "few"},    {4, "few"},  {5, "many"},    {10, "many"},  {11, "many"},
        {19, "many"}, {20, "many"}, {21, "onone"}, {22, "few"}, {101, "onone"}, {111, "many"}, {1001, "onone"},
    };
    for (const auto& [n, form] : cases)
        EXPECT_EQ(TRStrings::pluralForm(n), form) << n;
}

// Each case runs in a fresh process, since the desktop locale is read once per process.
TEST(StringsDeathTest, TheSystemLanguageFollowsTheLocale)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* language; // LANGUAGE
        const char* all; // LC_ALL
        const char* messages; // LC_MESSAGES
        const char* lang; // LANG
        int expected;
    };
    const Case cases[] = {
        {"", "", "", "ru_RU.UTF-8", 1},
        {"", "", "", "ru_UA.UTF-8", 1},
        {"rus", "", "", "en_US.UTF-8", 1},
        {"RU", "", "", "", 1},
        {"", "", "", "RU", 1},
        {"ru", "", "", "", 1},
        {"", "ru_RU.UTF-8", "", "en_US.UTF-8", 1},
        {"", "", "ru_RU.UTF-8", "en_US.UTF-8", 1},
        {"", "en_US.UTF-8", "", "ru_RU.UTF-8", 0},
        {"en_US:ru", "", "", "ru_RU.UTF-8", 0},
        {"", "", "", "uk_UA.UTF-8", 0},
        {"Ru", "", "", "", 0},
        {"", "", "", "C", 0},
    };
    const char* const names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    QByteArray saved[4];
    bool had[4];
    for (int i = 0; i < 4; ++i) {
        had[i] = qEnvironmentVariableIsSet(names[i]);
        saved[i] = qgetenv(names[i]);
    }
    for (const auto& c : cases) {
        const char* const values[] = {c.language, c.all, c.messages, c.lang};
        for (int i = 0; i < 4; ++i) {
            if (*values[i])
                qputenv(names[i], values[i]);
            else
                qunsetenv(names[i]);
        }
        EXPECT_EXIT(std::_Exit(TRStrings::getSystemLanguage()), ::testing::ExitedWithCode(c.expected), "")
            << "LANGUAGE=" << c.language << " LC_ALL=" << c.all << " LC_MESSAGES=" << c.messages << " LANG=" << c.lang;
    }
    for (int i = 0; i < 4; ++i) {
        if (had[i])
            qputenv(names[i], saved[i]);
        else
            qunsetenv(names[i]);
    }
}

#include "foundation/TRStrings.h"

#include <gtest/gtest.h>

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

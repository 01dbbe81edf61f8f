// How a failure of the team-sharing service reads: the language of a translated message, and the
// title and text each error shape gives.
#include "teamsharing/TRZemlaErrors.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

TEST(ZemlaErrors, TheMessageLanguageFollowsTheFirstPreferredLanguage)
{
    const QList<QPair<QString, QString>> cases{
        {"ru-RU", "ru"}, {"en-RU", "ru"}, {"ru", "ru"},  {"RU", "ru"},   {"rus", "ru"},   {"ru-UA", "ru"},
        {"run", "en"},   {"RUN", "en"},   {"en", "en"},  {"de-DE", "en"}, {"", "en"},     {"en-US", "en"},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(TRZemlaErrors::languageKey(code), expected) << code.toStdString();
}

TEST(ZemlaErrors, EachShapeGivesItsTitleTextAndCode)
{
    struct Case {
        const char* name;
        QJsonObject record;
        QString title, text, code;
        bool hasTitle, hasText;
    };
    const QJsonObject messages{{"en", "Try later"}, {"ru", "Попробуйте позже"}};
    const QList<Case> cases{
        {"kind A, bare", {{"statusCode", 500}}, "Network error", "No description", "", true, true},
        {"kind A", {{"statusCode", 401}, {"error", "Unauthorized"}, {"message", "Bad token"}}, "Unauthorized",
         "Bad token", "", true, true},
        {"kind B", {{"error", QJsonObject{{"code", 42}, {"description", "Busy"}, {"message", messages}}}}, "Busy",
         "Попробуйте позже", "42", true, true},
        {"kind B without the language", {{"error", QJsonObject{{"code", "E1"}, {"description", "Busy"},
                                                                {"message", QJsonObject{{"en", "x"}}}}}},
         "Busy", "", "E1", true, false},
        {"kind B without description", {{"error", QJsonObject{{"code", 7}, {"message", messages}}}}, "",
         "Попробуйте позже", "7", false, true},
        {"neither", {{"result", false}}, "Network error", "No description", "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRZemlaErrors::Text text = TRZemlaErrors::textFor(c.record, "ru-RU");
        EXPECT_EQ(text.title, c.title);
        EXPECT_EQ(text.description, c.text);
        EXPECT_EQ(text.code, c.code);
        EXPECT_EQ(text.hasTitle, c.hasTitle);
        EXPECT_EQ(text.hasDescription, c.hasText);
    }
}

TEST(ZemlaErrors, ANetworkErrorRecordKeepsOnlyWhatItHas)
{
    EXPECT_EQ(TRZemlaErrors::networkErrorRecord(-1001, "Timed out", ""),
              QJsonObject({{"statusCode", -1001}, {"error", "Timed out"}}));
    EXPECT_EQ(TRZemlaErrors::networkErrorRecord(2, "", "closed"), QJsonObject({{"statusCode", 2}, {"message", "closed"}}));
}

} // namespace

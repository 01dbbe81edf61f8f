// Which address ends a sign-in page, and what it hands back.
#include "upload/TROAuthCatchRule.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using Params = TROAuthCatchRule::Params;

const QUrl makerCallback(QStringLiteral("https://tavrilen.test/oauth/callback"));

struct Case {
    const char* address;
    std::optional<Params> expected;
};

void expectCases(const TROAuthCatchRule& rule, std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const auto caught = rule.catchURL(QUrl(QString::fromUtf8(c.address)));
        ASSERT_EQ(caught.has_value(), c.expected.has_value());
        if (caught) {
            EXPECT_EQ(*caught, *c.expected);
        }
    }
}

TEST(OAuthCatchRuleTest, ASchemeToCatchTakesAnyAddressOfThatSchemeThatCarriesParameters)
{
    TROAuthCatchRule rule(makerCallback);
    rule.setSchemeToCatch(QStringLiteral("tvrln"));
    // The address to catch is not consulted while a scheme is set.
    rule.setUrlToCatch(QUrl("https://elsewhere.test/x"));
    expectCases(rule, {
                          {"tvrln://boxcom/auth?code=c%2B1&state=s%2F2", Params{{"code", "c+1"}, {"state", "s/2"}}},
                          {"tvrln://anything/at/all?x=1", Params{{"x", "1"}}},
                          {"tvrln://boxcom/auth", std::nullopt}, // no query: no match
                          {"tvrln://boxcom/auth#code=1", std::nullopt},
                          {"https://boxcom/auth?code=1", std::nullopt},
                          {"tvrlnx://boxcom/auth?code=1", std::nullopt},
                      });
}

TEST(OAuthCatchRuleTest, TheDefaultTargetIsTheMakersCallbackPageOnItsHostWithAnyQuery)
{
    const TROAuthCatchRule rule(makerCallback);
    expectCases(
        rule, {
                  {"https://tavrilen.test/oauth/callback?code=1&state=a%20b", Params{{"code", "1"}, {"state", "a b"}}},
                  {"https://tavrilen.test/oauth/callback?code=1#frag", Params{{"code", "1"}}},
                  {"https://TAVRILEN.test/oauth/callback?code=1", Params{{"code", "1"}}}, // hosts ignore case
                  {"https://other.test/oauth/callback?code=1", std::nullopt},
                  {"http://tavrilen.test/oauth/callback?code=1", std::nullopt},
                  {"https://tavrilen.test/oauth/callback/?code=1", std::nullopt}, // paths must be equal
                  {"https://tavrilen.test/oauth/callbac?code=1", std::nullopt},
                  {"https://tavrilen.test/oauth/callback", std::nullopt},
              });
}

TEST(OAuthCatchRuleTest, OnlyTheRootPathAndTheEmptyPathAreOneAndTheSame)
{
    TROAuthCatchRule rule(makerCallback);
    rule.setUrlToCatch(QUrl("http://127.0.0.1:5123/"));
    expectCases(rule, {
                          {"http://127.0.0.1:5123/?code=1", Params{{"code", "1"}}},
                          {"http://127.0.0.1:5123?code=1", Params{{"code", "1"}}},
                          {"http://127.0.0.1:5123/x?code=1", std::nullopt},
                          {"http://localhost:5123/?code=1", std::nullopt},
                      });
    rule.setUrlToCatch(QUrl("http://127.0.0.1:5123"));
    expectCases(rule, {{"http://127.0.0.1:5123/?code=1", Params{{"code", "1"}}}});
}

TEST(OAuthCatchRuleTest, WithTheFragmentFlagTheParametersComeFromTheFragmentOnly)
{
    TROAuthCatchRule rule(makerCallback);
    rule.setSchemeToCatch(QStringLiteral("tvrln"));
    rule.setUseFragmentInsteadOfQuery(true);
    expectCases(rule, {
                          {"tvrln://yandex/auth#access_token=t%26k&expires_in=60",
                           Params{{"access_token", "t&k"}, {"expires_in", "60"}}},
                          {"tvrln://yandex/auth?access_token=tk", std::nullopt},
                          {"tvrln://yandex/auth?x=1#access_token=tk", Params{{"access_token", "tk"}}},
                      });
    EXPECT_EQ(rule.getQueryParams(QUrl("tvrln://y/a?q=1#f=2")), Params({{"f", "2"}}));
    rule.setUseFragmentInsteadOfQuery(false);
    EXPECT_EQ(rule.getQueryParams(QUrl("tvrln://y/a?q=1#f=2")), Params({{"q", "1"}}));
    EXPECT_EQ(rule.getQueryParams(QUrl("tvrln://y/a")), std::nullopt);
}

TEST(OAuthCatchRuleTest, SchemesAreComparedExactly)
{
    TROAuthCatchRule rule(makerCallback);
    rule.setSchemeToCatch(QStringLiteral("fb364718205936142"));
    expectCases(rule, {
                          {"fb364718205936142://authorize/?state=s&code=c", Params{{"state", "s"}, {"code", "c"}}},
                          {"fb364718205936143://authorize/?state=s&code=c", std::nullopt},
                          {"fb36471820593614://authorize/?state=s&code=c", std::nullopt},
                      });
}

} // namespace

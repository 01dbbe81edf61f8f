// What a finished team upload does by the user's after-upload settings: the clipboard only for
// the two link choices, the page and the post opened, and otherwise the notification naming
// the destination, for the one-request and the multipart upload alike.
#include "teamsharing/TRZemlaAfterUpload.h"
#include "teamsharing/TRZemlaOutlets.h"

#include <gtest/gtest.h>

namespace {

const QUrl page("https://zemla.example/file/F1");
const QString slack = QStringLiteral("slack://file?id=F1");

TRSlackChannel channelOf(const QString& name, int type = TRSlackChannel::Channel)
{
    TRSlackChannel channel;
    channel.ID = QStringLiteral("C1");
    channel.name = name;
    channel.type = type;
    return channel;
}

TRZemlaAfterUpload::Facts factsOf(TRZemlaAfterUpload::Variant variant, const QString& link = slack)
{
    TRZemlaAfterUpload::Facts facts;
    facts.variant = variant;
    facts.pageLink = page;
    facts.slackLink = link;
    facts.channel = channelOf(QStringLiteral("general"));
    facts.teamName = QStringLiteral("Acme");
    facts.realName = QStringLiteral("Ada Lovelace");
    return facts;
}

struct Recorded : TRZemlaOutlets {
    QStringList steps;
    void copyText(const QString& text) override { steps << "copy " + text; }
    void openURL(const QUrl& url) override { steps << "open " + url.toString(); }
    void hideNotificationWindow() override { steps << "hide"; }
    void showSuccessMessage(const QString& title, const QUrl& link, const QUrl& button) override
    {
        steps << "notice " + title + "|" + link.toString() + "|" + button.toString();
    }
};

QStringList stepsOf(const TRZemlaAfterUpload::Facts& facts, const TRZemlaAfterUpload::Settings& settings)
{
    Recorded outlets;
    TRZemlaAfterUpload::run(TRZemlaAfterUpload::plan(facts, settings), outlets);
    return outlets.steps;
}

using S = TRZemlaAfterUpload::Settings;
const QString pageText = page.toString();

TEST(ZemlaAfterUploadTest, TheSettingsDecideWhatIsCopiedOpenedAndShown)
{
    struct Case {
        const char* label;
        TRZemlaAfterUpload::Facts facts;
        S settings;
        QStringList expected;
    };
    auto cloud = factsOf(TRZemlaAfterUpload::Simple);
    cloud.toCloud = true;
    auto noSlackButton = factsOf(TRZemlaAfterUpload::Simple);
    noSlackButton.dontShowOpenInSlack = true;
    auto multipartCloud = factsOf(TRZemlaAfterUpload::Multipart);
    multipartCloud.toCloud = true;
    const std::vector<Case> cases{
        {"defaults: copied, the page and the post opened",
         factsOf(TRZemlaAfterUpload::Simple),
         S{1, true, true, false},
         {"copy " + pageText, "open " + pageText, "hide", "open " + slack, "hide"}},
        {"copy nothing, nothing opened: only the notification with its Slack button",
         factsOf(TRZemlaAfterUpload::Simple),
         S{0, false, false, false},
         {"notice #general (Acme)|" + pageText + "|" + slack}},
        {"copy the image: the link is not copied",
         factsOf(TRZemlaAfterUpload::Simple),
         S{3, false, false, false},
         {"notice #general (Acme)|" + pageText + "|" + slack}},
        {"the direct link copies the page",
         factsOf(TRZemlaAfterUpload::Simple),
         S{2, false, false, false},
         {"copy " + pageText, "notice #general (Acme)|" + pageText + "|" + slack}},
        {"Slack on without a Slack link: the notification",
         factsOf(TRZemlaAfterUpload::Simple, QString()),
         S{1, false, true, false},
         {"copy " + pageText, "notice #general (Acme)|" + pageText + "|"}},
        {"a link of the service that may not be opened is no link",
         factsOf(TRZemlaAfterUpload::Simple, QStringLiteral("file:///etc/passwd")),
         S{0, false, true, false},
         {"notice #general (Acme)|" + pageText + "|"}},
        {"the team's cloud: its title, the page as button",
         cloud,
         S{0, false, false, false},
         {"notice Acme team cloud|" + pageText + "|" + pageText}},
        {"no Slack offered: the page is the button and Slack is not opened",
         noSlackButton,
         S{0, false, true, false},
         {"notice #general (Acme)|" + pageText + "|" + pageText}},
        {"multipart: a channel without its team",
         factsOf(TRZemlaAfterUpload::Multipart),
         S{0, false, false, false},
         {"notice #general|" + pageText + "|" + slack}},
        {"multipart: Slack on without a link shows nothing",
         factsOf(TRZemlaAfterUpload::Multipart, QString()),
         S{0, false, true, false},
         {}},
        {"multipart: the post opened",
         factsOf(TRZemlaAfterUpload::Multipart),
         S{0, false, true, false},
         {"open " + slack, "hide"}},
        {"multipart to the cloud opens no post", multipartCloud, S{1, false, true, false}, {"copy " + pageText}},
        {"multipart to the cloud, nothing opened",
         multipartCloud,
         S{0, false, false, true},
         {"notice Облако команды Acme|" + pageText + "|" + pageText}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(stepsOf(c.facts, c.settings), c.expected);
    }
}

TEST(ZemlaAfterUploadTest, APersonIsNamedWithAnAtSignAndTheirRealNameWhenTheConversationHasNone)
{
    auto facts = factsOf(TRZemlaAfterUpload::Simple);
    facts.channel = channelOf(QString(), TRSlackChannel::Direct);
    EXPECT_EQ(TRZemlaAfterUpload::destinationTitle(facts, false), "@Ada Lovelace (Acme)");
    facts.channel = channelOf(QStringLiteral("bob"), TRSlackChannel::Direct);
    EXPECT_EQ(TRZemlaAfterUpload::destinationTitle(facts, false), "@bob (Acme)");
    facts.channel = channelOf(QStringLiteral("design"), TRSlackChannel::Group);
    EXPECT_EQ(TRZemlaAfterUpload::destinationTitle(facts, false), "#design (Acme)");
}

TEST(ZemlaAfterUploadTest, OnlyWebLinksAndLinksIntoSlackMayBeOpened)
{
    for (const char* yes : {"https://app.slack.com/client/T1", "http://a.example/x", "slack://file?id=F1"})
        EXPECT_TRUE(TRZemlaAfterUpload::mayOpen(QUrl(yes))) << yes;
    for (const char* no : {"file:///etc/passwd", "https:///nohost", "javascript:alert(1)", "tavrilen://resnap/1",
                           "x-scheme-handler://a", ""})
        EXPECT_FALSE(TRZemlaAfterUpload::mayOpen(QUrl(no))) << no;
}

} // namespace

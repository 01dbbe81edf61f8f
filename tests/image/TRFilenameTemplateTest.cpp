/*
 * Tests how TRFilenameTemplate turns a template into a title and how it takes an item name back
 * out of a title. The fixture hands the template object a function that returns the fixture's own
 * templateText, so a test changes the template by assigning that member and calling names again. A
 * clock started at 2024-05-05 07:08:09 makes the dates predictable, and a log in a fresh home lets
 * a test read back what was recorded. The last two tests do without the fixture: one samples the
 * random sequence, the other goes through the shared instance and the process-wide settings.
 */
#include "image/TRFilenameTemplate.h"

#include "foundation/TRLogManager.h"
#include "settings/TRSettingsManager.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {
class FilenameTemplateTest : public ::testing::Test {
protected:
    FilenameTemplateTest()
        : home(tavrilen::test::useFreshHome())
        , clock(QDateTime(QDate(2024, 5, 5), QTime(7, 8, 9)))
        , log(home + "/logs", clock)
        , names([this] { return templateText; }, clock, log)
    {
    }

    // Members are built in the order declared here, so home has to come before log, which takes
    // its path from it, and clock, log and templateText before names, which is given them.
    QString home;
    tavrilen::test::ManualScheduler clock;
    TRLogManager log;
    QString templateText = TRFilenameTemplate::defaultTemplate;
    TRFilenameTemplate names;
};

const QRegularExpression fiveRandom("^[a-z0-9]{5}$");
} // namespace

TEST_F(FilenameTemplateTest, ExpandsEveryDirective)
{
    struct Case {
        QString templateText, item, type, expected;
    };
    // In the last row %W is replaced first, giving "A%T %T", and the pass for %T then turns both
    // places into "video".
    const Case cases[] = {
        {TRFilenameTemplate::defaultTemplate, "Image", "image", "Image 2024-05-05 07-08-09"},
        {"%y|%m|%d|%H|%M|%S", "x", "image", "24|05|05|07|08|09"},
        {"%T-%W", "Clip", "video", "video-Clip"},
        {"%w %t %Q 100%", "x", "image", "%w %t %Q 100%"}, // not directives
        {"%W", "", "image", "Tavrilen"}, // the product name stands in
        {"%W %T", "A%T", "video", "Avideo video"}, // later passes see earlier text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateText.toStdString());
        templateText = c.templateText;
        EXPECT_EQ(names.withItemName(c.item, c.type), c.expected);
    }
}

TEST_F(FilenameTemplateTest, RandomDirectivesDrawIndependently)
{
    templateText = "%R-%R";
    const QString title = names.withItemName("x", "image");
    const QStringList parts = title.split('-');
    ASSERT_EQ(parts.size(), 2);
    EXPECT_TRUE(fiveRandom.match(parts[0]).hasMatch());
    EXPECT_TRUE(fiveRandom.match(parts[1]).hasMatch());

    // A %R that arrives inside the item name is expanded too, since %R is replaced after %W.
    templateText = "%W";
    const QString fromItem = names.withItemName("A%R", "image");
    EXPECT_TRUE(QRegularExpression("^A[a-z0-9]{5}$").match(fromItem).hasMatch()) << fromItem.toStdString();
}

TEST_F(FilenameTemplateTest, EmptyResultFallsBackToARandomTitle)
{
    // Both templates expand to nothing: the first has no text, and %T yields the empty type passed
    // below.
    for (const QString& text : {QString(), QString("%T")}) {
        templateText = text;
        const QString title = names.withItemName("x", "");
        EXPECT_TRUE(QRegularExpression("^Tavrilen file [a-z0-9]{5}$").match(title).hasMatch()) << title.toStdString();
    }
}

TEST_F(FilenameTemplateTest, ExtractionRecoversTheItemNameSoDatesAreNotRepeated)
{
    // The title carries 6 May while the clock stands at 5 May, so extraction goes by the shape of
    // a date, not by the current time.
    EXPECT_EQ(names.extractItemName("Report 2024-05-06 07-08-09"), "Report");
    EXPECT_EQ(names.withItemName("Report 2024-05-06 07-08-09", "image"), "Report 2024-05-05 07-08-09");
    EXPECT_EQ(names.extractItemName("Not made by the template"), "Not made by the template");

    templateText = "%W_%R";
    EXPECT_EQ(names.extractItemName("shot_ab1c9"), "shot");
    EXPECT_EQ(names.extractItemName("shot_AB1C9"), "shot_AB1C9"); // upper case is not in the alphabet
    templateText = "%W-%W";
    EXPECT_EQ(names.extractItemName("a-b"), "b"); // the last group
    templateText = "fixed-%Y";
    EXPECT_EQ(names.extractItemName("fixed-2024"), "fixed-2024"); // no group: the whole match
    // Parentheses in a template act as regular expression syntax during extraction, so (x)? adds a
    // second group after the one for %W.
    templateText = "%W(x)?";
    EXPECT_EQ(names.extractItemName("name"), "name"); // optional last group took no part
}

TEST_F(FilenameTemplateTest, LongNamesAreShortenedWithAnEllipsis)
{
    // The limit is 128 characters with the ellipsis counted in: 127 are kept and U+2026 is the
    // last.
    const QString longName(200, QChar('n'));
    const QString extracted = names.extractItemName(longName);
    EXPECT_EQ(extracted.size(), 128);
    EXPECT_TRUE(extracted.startsWith(QString(127, QChar('n'))));
    EXPECT_EQ(extracted.back(), QChar(0x2026));
    EXPECT_EQ(names.extractItemName(QString(128, QChar('n'))).size(), 128);
}

TEST_F(FilenameTemplateTest, ATemplateThatIsNoPatternIsLoggedAndNamesPassThrough)
{
    // The parenthesis is never closed, so the pattern does not compile.
    templateText = "%W (%Y";
    const QString longName(200, QChar('n'));
    EXPECT_EQ(names.extractItemName(longName), longName); // not shortened either
    ASSERT_FALSE(log.errorLog().isEmpty());
    EXPECT_EQ(log.errorLog().first().toObject().value("Name").toString(), "QRegularExpression");
    EXPECT_FALSE(log.errorLog().first().toObject().value("Reason").toString().isEmpty());
    // Expansion still works.
    EXPECT_EQ(names.withItemName("Shot", "image"), "Shot (2024");
}

TEST(FilenameTemplateRandom, UsesTheWholeAlphabetEvenly)
{
    // 36 symbols over 36,000 draws: every symbol should appear roughly 1,000 times.
    QHash<QChar, int> counts;
    for (int i = 0; i < 7200; ++i)
        for (QChar c : TRFilenameTemplate::randomSeq())
            ++counts[c];
    EXPECT_EQ(counts.size(), 36);
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        // The standard deviation of a count is about 31, so the bounds of 800 and 1200 lie more
        // than six deviations from 1,000 and chance alone will hardly ever cross them.
        EXPECT_TRUE(TRFilenameTemplate::randomAlphabet.contains(it.key()));
        EXPECT_GT(it.value(), 800) << QString(it.key()).toStdString();
        EXPECT_LT(it.value(), 1200) << QString(it.key()).toStdString();
    }
}

TEST(FilenameTemplateShared, TheSharedTemplateIsTheUsersSetting)
{
    TRSettingsManager& settings = TRSettingsManager::instance();
    const TRFilenameTemplate& names = TRFilenameTemplate::instance();

    settings.advanced()->setFilenameTemplate(QStringLiteral("%T of %W"));
    EXPECT_EQ(names.withItemName(QStringLiteral("Desk"), QStringLiteral("image")), QStringLiteral("image of Desk"));
    // With %T in the template the item name is not recovered: the whole title comes back, although
    // this template has just made it.
    EXPECT_EQ(names.extractItemName(QStringLiteral("image of Desk")), QStringLiteral("image of Desk"));

    // A template the old settings file held comes in through the same setting.
    settings.restoreLegacyFromString(QStringLiteral("Filename Template::%W shot"));
    EXPECT_EQ(names.withItemName(QStringLiteral("Desk"), QStringLiteral("image")), QStringLiteral("Desk shot"));
    EXPECT_EQ(names.extractItemName(QStringLiteral("Desk shot")), QStringLiteral("Desk"));

    // The settings object outlives this test, so the default goes back for whatever runs later in
    // the process.
    settings.advanced()->setFilenameTemplate(TRFilenameTemplate::defaultTemplate);
}

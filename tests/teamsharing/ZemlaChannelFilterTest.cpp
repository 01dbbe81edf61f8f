// The channel pane's order, filter and row-title fitting, on the program's own rules.
#include "teamsharing/TRZemlaChannelFilter.h"
#include "teamsharing/TRZemlaExportTitle.h"

#include <QFont>
#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace zemla_channel_filter_test {

TRSlackChannel conversation(const QString& name, bool starred = false, const QString& user = {})
{
    TRSlackChannel channel;
    channel.ID = "C-" + name;
    channel.name = name;
    channel.isStarred = starred;
    channel.user = user;
    return channel;
}

QStringList names(const QList<TRSlackChannel>& channels)
{
    QStringList out;
    for (const auto& channel : channels)
        out << channel.name;
    return out;
}

TEST(ZemlaChannelFilterTest, StarredConversationsMoveToTheFrontTheLastScannedFirst)
{
    const QList<TRSlackChannel> channels{conversation("a"), conversation("b", true), conversation("c"),
                                         conversation("d", true), conversation("e")};
    EXPECT_EQ(names(TRZemlaChannelFilter::starredFirst(channels)), (QStringList{"d", "b", "a", "c", "e"}));
    EXPECT_EQ(names(TRZemlaChannelFilter::starredFirst({conversation("x", true)})), QStringList{"x"});
}

TEST(ZemlaChannelFilterTest, FilterKeepsNamesHoldingTheTextAndPutsTheUsersOwnConversationFirst)
{
    const QList<TRSlackChannel> channels{conversation("random"), conversation("general"), conversation("Gen-team"),
                                         conversation("ada (you)", false, "U1"), conversation("genesis", false, "U5")};
    struct Case {
        QString filter;
        QStringList expected;
    };
    const QList<Case> cases{
        {"gen", {"general", "Gen-team", "genesis"}},
        {"GEN", {"general", "Gen-team", "genesis"}},
        {"a", {"ada (you)", "random", "general", "Gen-team"}},
        {"", {"ada (you)", "random", "general", "Gen-team", "genesis"}},
        {"rand", {"random"}},
        {"nothing", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(TRZemlaChannelFilter::filtered(channels, c.filter, "U1")), c.expected)
            << c.filter.toStdString();
    // Without a known user nobody's conversation is moved.
    EXPECT_EQ(names(TRZemlaChannelFilter::filtered(channels, "", "")),
              (QStringList{"random", "general", "Gen-team", "ada (you)", "genesis"}));
}

TEST(ZemlaChannelFilterTest, ATitleThatDoesNotFitIsCutByAsFewCharactersAsMakeItFit)
{
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(14);
    const QFontMetricsF metrics(font);
    const QString title = QStringLiteral("a-rather-long-channel-name-for-the-row");
    const qreal whole = metrics.horizontalAdvance(title);
    EXPECT_EQ(TRZemlaExportTitle::fitted(title, metrics, whole), title);
    for (const qreal width : {whole - 1, whole / 2, 40.0}) {
        const QString cut = TRZemlaExportTitle::fitted(title, metrics, width);
        ASSERT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
        const QString kept = cut.chopped(1);
        EXPECT_TRUE(title.startsWith(kept));
        EXPECT_LE(metrics.horizontalAdvance(cut), width);
        // One character more would not fit: the cut is as small as it can be.
        EXPECT_GT(metrics.horizontalAdvance(title.left(kept.size() + 1) + QChar(0x2026)), width);
    }
    EXPECT_EQ(TRZemlaExportTitle::fitted(title, metrics, 1), QString(QChar(0x2026)));
}

} // namespace zemla_channel_filter_test

// The drop zone's team-sharing rows: their title forms, the team's name for a row without a
// label, the upload cloud until a team is set, and the team's icon once it is.
#include "settings/accounts/TRZemlaAccount.h"
#include "shell/TRZemlaDropAreaTarget.h"
#include "teamsharing/TRSlackChannel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace zemla_drop_target_test {

QImage drawn(const TRDropAreaTarget& target)
{
    QImage image(target.frame().size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-target.frame().topLeft());
    target.draw(painter);
    return image;
}

bool holdsColour(const QImage& image, const QRect& area, const QColor& colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

TEST(ZemlaDropAreaTargetTest, EachKindOfDestinationHasItsTitleForm)
{
    const QRect frame(0, 0, 216, 20);
    TRSlackChannel member;
    member.name = "general";
    member.isMember = true;
    TRSlackChannel online;
    online.name = "bob";
    online.isOnline = true;
    TRSlackChannel away;
    away.name = "eve";
    auto account = std::make_shared<TRZemlaAccount>(TRZemlaAccount::slackKey, nullptr, nullptr);
    account->setTeamName("Acme");

    TRZemlaDropAreaTarget channel(frame), person(frame), absent(frame), team(frame), service(frame), named(frame);
    channel.targetInfoFromChannel(member);
    person.targetInfoFromChannel(online);
    absent.targetInfoFromChannel(away);
    team.targetInfoFromAccount(*account);
    QImage logo(12, 12, QImage::Format_ARGB32);
    logo.fill(Qt::green);
    service.targetService("Slack", logo);
    named.targetService("Drop here");
    EXPECT_EQ(channel.stringValue(), "   general");
    EXPECT_EQ(channel.statusImage(), "ZemlaExportChannel");
    EXPECT_EQ(person.statusImage(), "ZemlaExportIm");
    EXPECT_EQ(absent.statusImage(), "ZemlaExportImOffline");
    EXPECT_EQ(team.stringValue(), "   Acme");
    EXPECT_EQ(service.stringValue(), "   Slack");
    EXPECT_EQ(service.cornerImage(), logo);
    EXPECT_EQ(named.stringValue(), "Drop here");
}

TEST(ZemlaDropAreaTargetTest, WithoutALabelTheTeamsNameTitlesTheRowCutToFit)
{
    TRZemlaDropAreaTarget row(QRect(0, 0, 120, 20));
    EXPECT_EQ(row.attrString(), "");
    row.setTeam("A team with a rather long name indeed", QImage());
    const QString title = row.attrString();
    EXPECT_TRUE(title.endsWith(QChar(u'…'))) << title.toStdString();
    EXPECT_LE(QFontMetrics(QApplication::font()).horizontalAdvance(title.chopped(1)), 0.65 * 120);
    row.setTeam("Acme", QImage());
    EXPECT_EQ(row.attrString(), "Acme");
}

TEST(ZemlaDropAreaTargetTest, TheUploadCloudShowsUntilATeamWithAnIconIsSet)
{
    TRZemlaDropAreaTarget row(QRect(0, 0, 216, 20));
    TRSlackChannel channel;
    channel.name = "general";
    row.targetInfoFromChannel(channel);
    const QRect square(10, 0, 20, 20);
    EXPECT_TRUE(holdsColour(drawn(row), square, QColor(0x4c, 0x81, 0xff))) << "no cloud without a team";
    QImage icon(20, 20, QImage::Format_RGB32);
    icon.fill(QColor(0xff, 0x00, 0x80));
    row.setTeam("Acme", icon);
    const QImage withTeam = drawn(row);
    EXPECT_TRUE(holdsColour(withTeam, square, QColor(0xff, 0x00, 0x80)));
    EXPECT_FALSE(holdsColour(withTeam, square, QColor(0x4c, 0x81, 0xff)));
}

} // namespace zemla_drop_target_test

// The rules of the editor's export commands that need no window: the names Save proposes,
// the size label, where the drag handle goes and when a press becomes a drag, and the
// addresses the shares open.
#include "editor/TRImageEditorDragMe.h"
#include "editor/TRImageEditorDragOut.h"
#include "editor/TRImageEditorSaving.h"
#include "editor/TRImageEditorSharing.h"
#include "image/ui/TRImageSaver.h"
#include "image/TRFileManager.h"
#include "support/QtPrinters.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace export_rules_test {

TEST(ImageEditorSaveName, LongTitlesAreCutAsTheSavePanelProposesThem)
{
    const QString noSpace(300, QChar('x'));
    const QString spaceAt10 = QString(10, QChar('a')) + ' ' + QString(289, QChar('b'));
    const QString spaceAt51 = QString(51, QChar('a')) + ' ' + QString(10, QChar('b'));
    const QString spaceAt50 = QString(50, QChar('a')) + ' ' + QString(10, QChar('b'));
    const struct {
        QString title;
        QString saveName;
    } cases[] = {
        {noSpace, QString(50, QChar('x'))},
        {spaceAt10, spaceAt10.left(240)},
        {spaceAt51, spaceAt51.left(50)},
        {spaceAt50, spaceAt50},
        {QString(50, QChar('y')), QString(50, QChar('y'))},
        {QString(51, QChar('y')), QString(50, QChar('y'))},
        {"Short title", "Short title"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TRImageEditorSaving::saveName(c.title), c.saveName) << c.title.size();
}

TEST(ImageEditorSaveName, ThePanelProposesOneSafeFileName)
{
    // Shorter than 240: as it is; from 240 on: the first 240 and three dots, cut to what a file
    // name may hold.
    EXPECT_EQ(TRImageSaver::proposedName(QString(120, QChar('a'))), QString(120, QChar('a')));
    EXPECT_EQ(TRImageSaver::proposedName(QString(239, QChar('a'))),
              TRFileManager::safeFileName(QString(239, QChar('a'))));
    const QString at240 = TRImageSaver::proposedName(QString(240, QChar('a')));
    EXPECT_EQ(at240, TRFileManager::safeFileName(QString(240, QChar('a')) + "..."));
    EXPECT_LE(at240.toUtf8().size(), 255);
    for (const QString& title : {QStringLiteral("Q3/Q4 report"), QStringLiteral("../../etc/passwd"),
                                 QStringLiteral(".hidden"), QStringLiteral("tab\there")}) {
        const QString name = TRImageSaver::proposedName(title);
        EXPECT_FALSE(name.contains('/')) << name.toStdString();
        EXPECT_FALSE(name.startsWith('.')) << name.toStdString();
        EXPECT_FALSE(name.contains('\t')) << name.toStdString();
        EXPECT_FALSE(name.isEmpty());
    }
}

TEST(ImageSaverVolume, TheSizeLabelNamesTheFormatThatCameOut)
{
    EXPECT_EQ(TRImageSaver::volumeText(500, 0), "500.00bytes (JPG)");
    EXPECT_EQ(TRImageSaver::volumeText(2048, 1), "2.00KB (PNG)");
}

TEST(ImageEditorDragMe, TheHandleSitsBesideTheWindowOneTitleBarBelowItsTop)
{
    EXPECT_EQ(TRImageEditorDragOut::dragMeFrame(QRect(100, 100, 800, 600)), QRect(900, 132, 24, 140));
    EXPECT_EQ(TRImageEditorDragOut::dragMeFrame(QRect(0, 0, 770, 403)), QRect(770, 32, 24, 140));
}

TEST(ImageEditorDragMe, APressBecomesADragBeyondFivePointsAcrossPlusDown)
{
    const QPoint press(50, 50);
    EXPECT_TRUE(TRImageEditorDragMe::startsDrag(press, press + QPoint(3, 3)));
    EXPECT_FALSE(TRImageEditorDragMe::startsDrag(press, press + QPoint(5, 0)));
    EXPECT_FALSE(TRImageEditorDragMe::startsDrag(press, press + QPoint(0, -5)));
    EXPECT_TRUE(TRImageEditorDragMe::startsDrag(press, press + QPoint(-6, 0)));
}

TEST(ImageEditorShare, EachShareOpensItsAddress)
{
    const QUrl welcome("https://tavrilen.test/welcome?from=app&x=1");
    const QUrl mail = TRImageEditorSharing::shareAddress(3, "Q&A = 100%", "/tmp/x y/shot.png", welcome);
    EXPECT_EQ(mail.scheme(), "mailto");
    const QUrlQuery query(mail);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Q&A = 100%");
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), "\n\nMade with Tavrilen.\n" + welcome.toString());
    EXPECT_EQ(QUrl(query.queryItemValue("attach", QUrl::FullyDecoded)).toLocalFile(), "/tmp/x y/shot.png");

    const QUrl facebook = TRImageEditorSharing::shareAddress(1, "Title", QString(), welcome);
    EXPECT_EQ(facebook.host(), "www.facebook.com");
    EXPECT_EQ(QUrlQuery(facebook).queryItemValue("u", QUrl::FullyDecoded), welcome.toString());
    const QUrl twitter = TRImageEditorSharing::shareAddress(2, "A & B", QString(), welcome);
    EXPECT_EQ(twitter.host(), "twitter.com");
    EXPECT_EQ(QUrlQuery(twitter).queryItemValue("text", QUrl::FullyDecoded), "A & B");
    EXPECT_EQ(QUrlQuery(twitter).queryItemValue("url", QUrl::FullyDecoded), welcome.toString());

    EXPECT_TRUE(TRImageEditorSharing::shareAddress(0, "x", QString(), welcome).isEmpty());
    EXPECT_TRUE(TRImageEditorSharing::shareAddress(5, "x", QString(), welcome).isEmpty());
}

} // namespace export_rules_test

// The "Latest Uploads" submenu reading the upload history file.
#include "foundation/TRLogManager.h"
#include "shell/TRLastUploadsMenu.h"
#include "shell/TRTagTooltipWindow.h"
#include "support/GuiShellParts.h"
#include "support/ManualScheduler.h"
#include "upload/TRLastImagesInfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using tavrilen::test::ManualScheduler;
using tavrilen::test::RecordingDesktopWorkspace;

QString line(int i, const QString& link, int fields = 6)
{
    QStringList parts{"(null)", QString::number(1700000000 + i), QStringLiteral("Upload %1").arg(i), link, "image",
                      "Dropbox"};
    return parts.mid(0, fields).join("::::");
}

class LastUploadsMenuTest : public ::testing::Test {
protected:
    void writeHistory(const QStringList& lines)
    {
        QFile file(history.path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write((lines.join('\n') + '\n').toUtf8());
    }
    // Each row's title.
    QStringList rowTitles() const
    {
        QStringList titles;
        for (QAction* action : menu.actions())
            titles << action->text();
        return titles;
    }
    QMenu* row(int i) const { return menu.actions().at(i)->menu(); }
    QAction* rowItem(int i, int item) const { return row(i)->actions().at(item); }

    QTemporaryDir dir;
    ManualScheduler clock;
    TRLastImagesInfo history{dir.path(), TRLogManager::instance()};
    RecordingDesktopWorkspace workspace;
    TRTagTooltipWindow tooltip{clock};
    QStringList copied;
    bool showTooltip = true;
    TRLastUploadsMenu menu{TRLastUploadsMenu::Environment{history, dir.path(), workspace, tooltip,
                                                          [this](const QString& link) { copied << link; },
                                                          [this] { return showTooltip; }}};
};

TEST_F(LastUploadsMenuTest, ShowsTheEightNewestLinesOrAsManyAsThereAre)
{
    EXPECT_FALSE(menu.hasUploads());
    menu.reloadLastUploads();
    EXPECT_TRUE(menu.actions().isEmpty());

    QStringList lines;
    for (int i = 0; i < 12; ++i)
        lines << line(i, QStringLiteral("https://tavrilen.com/%1").arg(i));
    writeHistory(lines);
    EXPECT_TRUE(menu.hasUploads());
    emit menu.aboutToShow(); // as when the panel opens it
    EXPECT_EQ(rowTitles(), QStringList({"Upload 0", "Upload 1", "Upload 2", "Upload 3", "Upload 4", "Upload 5",
                                        "Upload 6", "Upload 7"}));

    writeHistory(lines.mid(5, 3));
    menu.reloadLastUploads();
    EXPECT_EQ(rowTitles(), QStringList({"Upload 5", "Upload 6", "Upload 7"}));
}

TEST_F(LastUploadsMenuTest, ADamagedLineIsLeftOutAndTheOthersStillShow)
{
    writeHistory({
        line(0, "https://tavrilen.com/a"),
        "garbage without separators",
        line(2, "file:///etc/passwd"),
        line(3, "javascript:alert(1)"),
        line(4, "https://tavrilen.com/e", 3),
        "../../outside::::1700000005::::Escape::::https://tavrilen.com/f::::image",
        line(6, "https://tavrilen.com/g", 5),
    });
    menu.reloadLastUploads();
    EXPECT_EQ(rowTitles(), QStringList({"Upload 0", "Escape", "Upload 6"}));
    ASSERT_EQ(menu.entries().size(), 3);
    // A thumbnail name is never a path.
    EXPECT_EQ(menu.entries().at(1).thumbnailName, std::nullopt);
    EXPECT_EQ(menu.entries().at(1).thumbnailPath(dir.path()), QString());
}

TEST_F(LastUploadsMenuTest, TheDateLineCarriesTheDestinationWhenTheLineNamesOne)
{
    struct Case {
        QString line;
        int language;
        QString expected;
    };
    const QDateTime time = QDateTime::fromSecsSinceEpoch(1700000000);
    const QString english = QLocale(QLocale::English).toString(time, "MMMM dd yyyy HH:mm:ss");
    const QString russian = QLocale(QLocale::Russian).toString(time, "dd MMMM yyyy HH:mm:ss");
    const Case cases[] = {
        {line(0, "https://x.test/1", 6), 0, english + " - Dropbox"},
        {line(0, "https://x.test/1", 5), 0, english},
        {line(0, "https://x.test/1", 6), 1, russian + " - Dropbox"},
    };
    for (const Case& c : cases) {
        const auto entry = TRLastUploadEntry::fromLine(c.line);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->dateLine(c.language), c.expected) << c.line.toStdString();
    }
    // Day first in Russian, month first otherwise.
    EXPECT_TRUE(russian.startsWith(time.toString("dd") + " ")) << russian.toStdString();
    EXPECT_TRUE(english.startsWith(QLocale(QLocale::English).monthName(time.date().month()) + " "))
        << english.toStdString();
}

TEST_F(LastUploadsMenuTest, ALongTitleIsCutToFitWithAnEllipsis)
{
    const QFont font = TRLastUploadsMenu::titleFont();
    const QFontMetrics metrics(font);
    const QString longTitle = QString("A very long upload title ").repeated(4);
    ASSERT_GT(metrics.horizontalAdvance(longTitle), 221);
    const QString cut = TRLastUploadsMenu::truncatedTitle(longTitle, font, 221);
    EXPECT_TRUE(cut.endsWith(QChar(u'…')));
    EXPECT_LE(metrics.horizontalAdvance(cut), 221);
    EXPECT_TRUE(longTitle.startsWith(cut.chopped(1)));
    // One more character would not fit.
    EXPECT_GT(metrics.horizontalAdvance(longTitle.left(cut.size()) + QChar(u'…')), 221);
    EXPECT_EQ(TRLastUploadsMenu::truncatedTitle("Short", font, 221), "Short");
}

// A title of megabytes is cut before it is measured; the row shows what fits with "…", a
// surrogate pair is never split, and what the entry keeps of it is bounded.
TEST_F(LastUploadsMenuTest, ATitleOfMegabytesShowsWhatFitsWithAnEllipsis)
{
    const QFont font = TRLastUploadsMenu::titleFont();
    const QFontMetrics metrics(font);
    struct Case {
        const char* label;
        QString title;
    };
    const Case cases[] = {
        {"two megabytes", QString(2 * 1024 * 1024, QChar('W'))},
        {"narrow characters", QString(1024 * 1024, QChar('i'))},
        // Nothing of it takes room: only the ellipsis says it was cut.
        {"marks without width", QString(1024 * 1024, QChar(0x200B))},
        {"a pair at the cut", QString(TRLastUploadsMenu::longestTitle - 1, QChar('i')) + QString::fromUtf8("😀😀😀")},
        // Two bytes a letter, one byte off: the bytes are cut between letters, never inside one.
        {"two-byte letters", QStringLiteral("a") + QString(1024 * 1024, QChar(0xE9))},
    };
    QStringList lines;
    for (const Case& c : cases)
        lines << QStringList{"(null)", "1700000000", c.title, "https://tavrilen.com/x", "image"}.join("::::");
    writeHistory(lines);
    menu.reloadLastUploads();
    ASSERT_EQ(menu.actions().size(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].label);
        const QString shown = rowTitles().at(i);
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.left(40).toStdString();
        EXPECT_LE(metrics.horizontalAdvance(shown), TRLastUploadsMenu::titleWidth);
        EXPECT_FALSE(shown.chopped(1).back().isHighSurrogate());
        EXPECT_FALSE(shown.contains(QChar(0xFFFD))) << "a letter was cut in two";
        EXPECT_TRUE(cases[i].title.startsWith(shown.chopped(1)));
        EXPECT_LE(menu.entries().at(i).title.size(), TRLastUploadsMenu::longestTitle + 1);
    }
}

// Opened again and again, the submenu reuses its rows: it holds no more menus and items after a
// hundred openings than after the first, and fewer lines leave fewer rows.
TEST_F(LastUploadsMenuTest, OpeningItAgainAndAgainReusesItsRows)
{
    QStringList lines;
    for (int i = 0; i < 12; ++i)
        lines << line(i, QStringLiteral("https://tavrilen.com/%1").arg(i));
    writeHistory(lines);
    emit menu.aboutToShow();
    const auto menus = menu.findChildren<QMenu*>().size();
    const auto items = menu.findChildren<QAction*>().size();
    EXPECT_EQ(menus, TRLastUploadsMenu::maxRows);
    for (int open = 0; open < 100; ++open)
        emit menu.aboutToShow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(menu.findChildren<QMenu*>().size(), menus);
    EXPECT_EQ(menu.findChildren<QAction*>().size(), items);
    EXPECT_EQ(rowTitles().size(), TRLastUploadsMenu::maxRows);

    writeHistory(lines.mid(3, 2));
    emit menu.aboutToShow();
    EXPECT_EQ(rowTitles(), QStringList({"Upload 3", "Upload 4"}));
    // A reused row acts on its new line.
    rowItem(1, 3)->trigger();
    EXPECT_EQ(copied, QStringList{"https://tavrilen.com/4"});
    EXPECT_LE(menu.findChildren<QMenu*>().size(), menus);
}

TEST_F(LastUploadsMenuTest, ARowOpensItsLinkOrCopiesItAndSaysSo)
{
    QImage thumbnail(70, 40, QImage::Format_ARGB32);
    thumbnail.fill(Qt::red);
    ASSERT_TRUE(thumbnail.save(dir.filePath("1700000000.000000_img.png")));
    writeHistory({"1700000000.000000_img::::1700000000::::Shot::::https://tavrilen.com/abc::::image::::Tavrilen",
                  line(1, "https://tavrilen.com/def")});
    menu.reloadLastUploads();
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_FALSE(row(0)->icon().isNull());
    EXPECT_FALSE(row(1)->icon().isNull()); // the file icon
    // Date line (disabled), separator, open, copy.
    ASSERT_EQ(row(0)->actions().size(), 4);
    EXPECT_FALSE(rowItem(0, 0)->isEnabled());

    rowItem(0, 3)->trigger();
    EXPECT_EQ(copied, QStringList{"https://tavrilen.com/abc"});
    EXPECT_TRUE(workspace.opened.isEmpty());
    EXPECT_EQ(tooltip.text(), "Link copied");
    EXPECT_TRUE(tooltip.isVisible());
    tooltip.hide();

    showTooltip = false;
    rowItem(1, 3)->trigger();
    EXPECT_EQ(copied.last(), "https://tavrilen.com/def");
    EXPECT_FALSE(tooltip.isVisible());

    rowItem(1, 2)->trigger();
    EXPECT_EQ(workspace.opened, QList<QUrl>{QUrl("https://tavrilen.com/def")});
    EXPECT_EQ(copied.size(), 2);
}

} // namespace

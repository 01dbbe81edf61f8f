// The external editors the preferences offer: the desktop entries that open PNG images, read
// through GIO from the test's own applications folder, never the program itself, and the
// user's own pick after them.
#include "platform/TRExternalEditorList.h"

#include "support/EventWaits.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

QString writeEntry(const QString& folder, const QString& file, const QString& name, const QString& mime,
                   const QString& exec = QStringLiteral("true %f"))
{
    QDir().mkpath(folder);
    const QString path = folder + "/" + file;
    QFile entry(path);
    EXPECT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
    entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nIcon=image-x-generic\n"
                               "MimeType=%3;\n")
                    .arg(name, exec, mime)
                    .toUtf8());
    return path;
}

QStringList names(const TRExternalEditorList& list)
{
    QStringList result;
    for (const auto& editor : list.editors())
        result << editor.name;
    return result;
}

class ExternalEditorListTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The fixtures are in place before GIO first reads the applications folders.
        const QString apps = qEnvironmentVariable("XDG_DATA_HOME") + "/applications";
        paintA = writeEntry(apps, "fixture-paint-a.desktop", "Fixture Paint A", "image/png");
        paintB = writeEntry(apps, "fixture-paint-b.desktop", "Fixture Paint B", "image/png;image/jpeg");
        writeEntry(apps, "fixture-tavrilen-helper.desktop", "Tavrilen Helper", "image/png");
        writeEntry(apps, "fixture-notes.desktop", "Fixture Notes", "text/plain");
        // The MIME index an installer leaves beside the entries (update-desktop-database).
        QFile cache(apps + "/mimeinfo.cache");
        cache.open(QIODevice::WriteOnly | QIODevice::Truncate);
        cache.write("[MIME Cache]\nimage/png=fixture-paint-a.desktop;fixture-paint-b.desktop;"
                    "fixture-tavrilen-helper.desktop;\nimage/jpeg=fixture-paint-b.desktop;\n"
                    "text/plain=fixture-notes.desktop;\n");
        const QString elsewhere = qEnvironmentVariable("HOME") + "/own-apps";
        ownPick = writeEntry(elsewhere, "own-paint.desktop", "Own Paint", "image/jpeg");
        otherPick = writeEntry(elsewhere, "other-paint.desktop", "Other Paint", "image/gif");
        notAnEntry = elsewhere + "/notes.txt";
        QFile text(notAnEntry);
        text.open(QIODevice::WriteOnly);
        text.write("not a desktop entry\n");
    }
    static inline QString paintA, paintB, ownPick, otherPick, notAnEntry;
};

TEST_F(ExternalEditorListTest, TheDesktopsImageApplicationsAreOfferedButNeverTheProgramItself)
{
    TRExternalEditorList list("Tavrilen", QString());
    const QStringList offered = names(list);
    EXPECT_TRUE(offered.contains("Fixture Paint A")) << offered.join(", ").toStdString();
    EXPECT_TRUE(offered.contains("Fixture Paint B")) << offered.join(", ").toStdString();
    EXPECT_FALSE(offered.contains("Tavrilen Helper"));
    EXPECT_FALSE(offered.contains("Fixture Notes"));
    // The stored value is the entry's file.
    for (const auto& editor : list.editors())
        if (editor.name == "Fixture Paint A") {
            EXPECT_EQ(editor.path, paintA);
            EXPECT_EQ(editor.icon, "image-x-generic");
        }
}

TEST_F(ExternalEditorListTest, TheStoredEditorIsAddedOnlyWhenTheDesktopDoesNotListIt)
{
    const struct {
        QString stored;
        int extra; // entries besides the desktop's
        QString last;
    } cases[] = {
        {QString(), 0, QString()},
        {paintA, 0, QString()},
        {ownPick, 1, "Own Paint"},
        {notAnEntry, 0, QString()},
        {qEnvironmentVariable("HOME") + "/missing.desktop", 0, QString()},
    };
    const qsizetype desktops = TRExternalEditorList("Tavrilen", QString()).editors().size();
    for (const auto& c : cases) {
        TRExternalEditorList list("Tavrilen", c.stored);
        EXPECT_EQ(list.editors().size(), desktops + c.extra) << c.stored.toStdString();
        EXPECT_EQ(names(list).count("Fixture Paint A"), 1) << c.stored.toStdString();
        if (!c.last.isEmpty()) {
            EXPECT_EQ(list.editors().back().name, c.last);
            EXPECT_EQ(list.editors().back().path, c.stored);
        }
    }
}

TEST_F(ExternalEditorListTest, ThePickedApplicationReplacesTheEarlierPickAndAFileThatIsNoEntryChangesNothing)
{
    TRExternalEditorList list("Tavrilen", QString());
    const qsizetype desktops = list.editors().size();
    ASSERT_TRUE(list.setCustomEditor(ownPick));
    ASSERT_EQ(list.editors().size(), desktops + 1);
    EXPECT_EQ(list.editors().back().path, ownPick);
    ASSERT_TRUE(list.setCustomEditor(otherPick));
    ASSERT_EQ(list.editors().size(), desktops + 1);
    EXPECT_EQ(list.editors().back().name, "Other Paint");
    EXPECT_FALSE(list.setCustomEditor(notAnEntry));
    EXPECT_FALSE(list.setCustomEditor(QString()));
    EXPECT_EQ(list.editors().back().path, otherPick);
    // An application the desktop lists, picked again: a second entry of that name.
    ASSERT_TRUE(list.setCustomEditor(paintB));
    EXPECT_EQ(names(list).count("Fixture Paint B"), 2);
}

} // namespace

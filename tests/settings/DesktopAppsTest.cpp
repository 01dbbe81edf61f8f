/*
 * Checks how the answer of xdg-mime is turned into the path of an installed desktop entry. Each
 * test runs in a fresh home whose bin folder holds a shell script in place of xdg-mime, while
 * installEntry puts down the entries that the script may name. An answer that leads to no usable
 * entry must give an empty string.
 */
#include "platform/TRDesktopApps.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Puts a stand-in xdg-mime first on PATH that prints the given answer.
class DesktopAppsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = tavrilen::test::useFreshHome();
        // PATH belongs to the whole process, so TearDown must put it back, or later tests would
        // search this test's folder.
        savedPath = qgetenv("PATH");
        QDir().mkpath(home + "/bin");
        qputenv("PATH", QFile::encodeName(home + "/bin") + ":" + savedPath);
    }
    void TearDown() override { qputenv("PATH", savedPath); }

    void fakeXdgMime(const QByteArray& answer, int exitCode = 0)
    {
        QFile script(home + "/bin/xdg-mime");
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The script exits with 3 unless it is called with exactly "query default image/png", so a
        // wrong query shows up as a failed lookup. The answer is put between single quotes and
        // must not contain one.
        script.write("#!/bin/sh\n[ \"$1 $2 $3\" = \"query default image/png\" ] || exit 3\nprintf '%s\\n' '" + answer
                     + "'\nexit " + QByteArray::number(exitCode) + "\n");
        // Closed before it is run: this writes out the buffered text, and Linux refuses to execute
        // a file that is still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString installEntry(const QString& relative)
    {
        const QString path = home + "/.local/share/applications/" + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile entry(path);
        EXPECT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer %f\n");
        return path;
    }

    QString home;
    QByteArray savedPath;
};

TEST_F(DesktopAppsTest, FindsTheDesktopEntryOfTheDefaultImageApplication)
{
    const QString entry = installEntry(QStringLiteral("org.example.Viewer.desktop"));
    fakeXdgMime("org.example.Viewer.desktop");
    EXPECT_EQ(TRDesktopApps::defaultApplicationFor(QStringLiteral("image/png")), entry);
}

TEST_F(DesktopAppsTest, FindsAVendorEntryInItsSubfolder)
{
    // A desktop id joins the subfolder and the file name with a dash, so kde4-viewer.desktop
    // stands for kde4/viewer.desktop.
    const QString entry = installEntry(QStringLiteral("kde4/viewer.desktop"));
    fakeXdgMime("kde4-viewer.desktop");
    EXPECT_EQ(TRDesktopApps::defaultApplicationFor(QStringLiteral("image/png")), entry);
}

TEST_F(DesktopAppsTest, AnswersEmptyWhenNothingUsableIsNamed)
{
    // Installed so that the row with exit code 4 can come out empty only because of that code.
    installEntry(QStringLiteral("viewer.desktop"));
    const struct {
        QByteArray answer;
        int exitCode;
    } cases[] = {
        {"", 0}, // no default set
        {"missing.desktop", 0}, // named but not installed
        {"viewer.desktop", 4}, // xdg-mime failed
        {"../viewer.desktop", 0}, // not a desktop id
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        fakeXdgMime(c.answer, c.exitCode);
        EXPECT_EQ(TRDesktopApps::defaultApplicationFor(QStringLiteral("image/png")), QString());
    }
    // With the script gone and PATH cut down to its empty folder, not even the machine's own
    // xdg-mime can be found.
    QFile::remove(home + "/bin/xdg-mime");
    qputenv("PATH", QFile::encodeName(home + "/bin"));
    EXPECT_EQ(TRDesktopApps::defaultApplicationFor(QStringLiteral("image/png")), QString());
}

} // namespace

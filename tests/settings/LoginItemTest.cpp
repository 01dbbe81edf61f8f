/*
 * Drives the login item against a file under a fresh home directory and checks the text it writes,
 * the quoting of the program path and the state it reads back. The item is bound to a path and a
 * command when made; its enabled state follows what is on disk, so a test can also write the file
 * itself.
 */
#include "platform/TRLoginItem.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A missing or unreadable file gives an empty string, so the text checks fail instead of the
// helper.
QString loginEntryText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(LoginItem, WritesAndRemovesTheAutostartEntry)
{
    const QString home = tavrilen::test::useFreshHome();
    const QString path = home + "/.config/autostart/tavrilen.desktop";
    TRLoginItem item(path, QStringLiteral("/opt/tavrilen/bin/tavrilen"));
    EXPECT_FALSE(item.isEnabled());

    ASSERT_TRUE(item.setEnabled(true));
    EXPECT_TRUE(item.isEnabled());
    const QString text = loginEntryText(path);
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nType=Application\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/tavrilen/bin/tavrilen\"\n")));

    ASSERT_TRUE(item.setEnabled(false));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(item.isEnabled());
    EXPECT_TRUE(item.setEnabled(false)); // nothing to remove is no failure
}

TEST(LoginItem, ExecQuotesAPathWithSpecialCharacters)
{
    const QString entry = TRLoginItem::desktopEntry(QStringLiteral("/home/a b/$x\"q\\%d/tavrilen"));
    // Quoted; ", $ and \ escaped inside the quotes; then \ doubled and % doubled for the key file.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=\"/home/a b/\\\\$x\\\\\"q\\\\\\\\%%d/tavrilen\"\n")))
        << entry.toStdString();
}

TEST(LoginItem, AnEntryTheDesktopWouldSkipCountsAsOff)
{
    const QString home = tavrilen::test::useFreshHome();
    const QString path = home + "/autostart.desktop";
    TRLoginItem item(path, QStringLiteral("/usr/bin/tavrilen"));
    for (const char* text : {"[Desktop Entry]\nHidden=true\n", "[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n"}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        // QFile buffers its writes, so the text has to reach the disk before isEnabled looks at
        // it.
        file.close();
        EXPECT_FALSE(item.isEnabled()) << text;
    }
}

} // namespace

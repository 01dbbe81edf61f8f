#include "support/XclipClipboard.h"

#include "support/EventWaits.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace tavrilen::test {

QByteArray readClipboardWithXclip(const QStringList& arguments)
{
    QProcess process;
    process.start("xclip", QStringList{"-selection", "clipboard"} + arguments);
    waitUntil([&] { return process.state() == QProcess::NotRunning; }, 30000);
    EXPECT_EQ(process.state(), QProcess::NotRunning) << "xclip got no answer";
    return process.readAllStandardOutput();
}

} // namespace tavrilen::test

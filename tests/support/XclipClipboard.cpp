#include "support/XclipClipboard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

namespace tavrilen::test {

QByteArray readClipboardWithXclip(const QStringList& arguments)
{
    QProcess process;
    process.start("xclip", QStringList{"-selection", "clipboard"} + arguments);
    QElapsedTimer guard;
    guard.start();
    while (!process.waitForFinished(10) && guard.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(process.state(), QProcess::NotRunning) << "xclip got no answer";
    return process.readAllStandardOutput();
}

} // namespace tavrilen::test

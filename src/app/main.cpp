// The tavrilen program.
#include "foundation/TRFolders.h"
#include "platform/TRInstanceChannel.h"
#include "shell/TRAppDelegate.h"
#include "shell/TRCrashLog.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    TRCrashLog::ignoreBrokenPipes();
    QApplication app(argc, argv);
    QApplication::setApplicationName(TRFolders::productName());
    QApplication::setApplicationVersion(QStringLiteral(TAVRILEN_VERSION));
    // The program lives in the tray: closing its last window never ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList arguments = QApplication::arguments().mid(1);
    const QString workingDirectory = QDir::currentPath();
    TRInstanceChannel channel(TRInstanceChannel::defaultSocketPath());
    switch (channel.start(arguments, workingDirectory)) {
    case TRInstanceChannel::Role::Forwarded:
        return 0;
    case TRInstanceChannel::Role::NoAnswer:
        std::fprintf(stderr, "tavrilen: the running Tavrilen did not answer; nothing was handed to it\n");
        return 1;
    case TRInstanceChannel::Role::TooLong:
        std::fprintf(stderr, "tavrilen: the arguments are too long to hand to the running Tavrilen\n");
        return 1;
    case TRInstanceChannel::Role::Alone:
        std::fprintf(stderr, "tavrilen: cannot listen on %s; later starts will not reach this one\n",
                     qPrintable(channel.socketPath()));
        break;
    case TRInstanceChannel::Role::Primary:
        break;
    }

    TRAppDelegate delegate(TRAppDelegate::defaultServices());
    QObject::connect(&channel, &TRInstanceChannel::argumentsReceived, &delegate, &TRAppDelegate::handleLaunchArguments);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &TRAppDelegate::applicationWillTerminate);

    delegate.applicationWillFinishLaunching();
    delegate.handleLaunchArguments(arguments, workingDirectory);
    delegate.applicationDidFinishLaunching();
    return app.exec();
}

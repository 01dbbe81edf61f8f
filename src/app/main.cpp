// The tavrilen program.
#include "app/TRApplication.h"
#include "foundation/TRFolders.h"
#include "platform/TRDisplaySession.h"
#include "platform/TRInstanceChannel.h"
#include "settings/TRTavrilenHotkeysSettingsItem.h"
#include "shell/TRAppDelegate.h"
#include "shell/TRCrashLog.h"
#include "shell/TRLaunchArguments.h"
#include "shell/TRQuitSignals.h"
#include "shell/TRStatusMenu.h"

#include <QApplication>
#include <QIcon>
#include <QDir>

#include <cstdio>

namespace {
// What "--action" takes: the tray menu's commands, then the hot keys' names the menu lacks.
QStringList actionNames()
{
    QStringList names = TRStatusMenu::commandNames();
    // The webcam window is on no menu: this is its way in.
    names << QStringLiteral("Webcam");
    for (int slot = 0; slot < TRTavrilenHotkeysSettingsItem::SlotCount; ++slot) {
        const QString key = TRTavrilenHotkeysSettingsItem::keyOf(TRTavrilenHotkeysSettingsItem::Slot(slot));
        if (!names.contains(key, Qt::CaseInsensitive))
            names << key;
    }
    return names;
}
} // namespace

int main(int argc, char** argv)
{
    TRCrashLog::ignoreBrokenPipes();
    // The help, the version and handing arguments to the running program need neither a
    // display nor an application object.
    QStringList given;
    for (int i = 1; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    const TRLaunchArguments asked = TRLaunchArguments::parse(given, QString());
    if (asked.helpRequested || asked.versionRequested) {
        std::fputs(qPrintable(asked.helpRequested ? TRLaunchArguments::helpText(actionNames())
                                                  : TRLaunchArguments::versionText()),
                   stdout);
        return 0;
    }
    const QString workingDirectory = QDir::currentPath();
    TRInstanceChannel channel(TRInstanceChannel::defaultSocketPath());
    const TRInstanceChannel::Role role = channel.claim(given, workingDirectory);
    switch (role) {
    case TRInstanceChannel::Role::Forwarded:
        return 0;
    case TRInstanceChannel::Role::NoAnswer:
        std::fprintf(stderr, "tavrilen: the running Tavrilen did not answer; nothing was handed to it\n");
        return 1;
    case TRInstanceChannel::Role::TooLong:
        std::fprintf(stderr, "tavrilen: the arguments are too long to hand to the running Tavrilen\n");
        return 1;
    case TRInstanceChannel::Role::Alone:
    case TRInstanceChannel::Role::Primary:
        break;
    }
    // Without an X server Qt would abort; say plainly what is missing instead.
    if (const QString refusal = TRDisplaySession::startRefusal(); !refusal.isEmpty()) {
        std::fprintf(stderr, "tavrilen: %s\n", qPrintable(refusal));
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(TRFolders::productName());
    QApplication::setApplicationVersion(QStringLiteral(TAVRILEN_VERSION));
    // Every window carries the program's icon: the desktop theme's when installed, else its own.
    QApplication::setDesktopFileName(QStringLiteral("tavrilen"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tavrilen"), QIcon(QStringLiteral(":/icons/tavrilen.svg"))));
    // The program lives in the tray: closing its last window never ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    if (role != TRInstanceChannel::Role::Primary || !channel.listen())
        std::fprintf(stderr, "tavrilen: cannot listen on %s; later starts will not reach this one\n",
                     qPrintable(channel.socketPath()));
    // SIGTERM, SIGINT and SIGHUP end the program through its Quit, which writes what waits.
    TRQuitSignals::install([](int) { QCoreApplication::quit(); });

    const QStringList arguments = QApplication::arguments().mid(1);
    // Everything the program is made of, wired once.
    TRApplication application;
    TRAppDelegate& delegate = application.delegate();
    QObject::connect(&channel, &TRInstanceChannel::argumentsReceived, &delegate, &TRAppDelegate::handleLaunchArguments);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &TRAppDelegate::applicationWillTerminate);

    delegate.applicationWillFinishLaunching();
    delegate.handleLaunchArguments(arguments, workingDirectory);
    delegate.applicationDidFinishLaunching();
    return app.exec();
}

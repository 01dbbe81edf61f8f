// The tavrilen program.
#include "app/TRApplication.h"
#include "foundation/TRFolders.h"
#include "foundation/TRNativePath.h"
#include "foundation/TRSafeFile.h"
#include "image/TRFileManager.h"
#include "platform/TRDisplaySession.h"
#include "platform/TRInstanceChannel.h"
#include "settings/TRTavrilenHotkeysSettingsItem.h"
#include "shell/TRAppDelegate.h"
#include "shell/TRAppIconEngine.h"
#include "shell/TRCrashLog.h"
#include "shell/TRFileRefusal.h"
#include "shell/TRLaunchArguments.h"
#include "shell/TRQuitSignals.h"
#include "shell/TRStatusMenu.h"

#include <QApplication>
#include <QIcon>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <optional>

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
    // A file name that is not UTF-8 is kept as the bytes given (reached through a link).
    QStringList given;
    for (int i = 1; i < argc; ++i)
        given << TRNativePath::fromNative(QByteArray(argv[i]));
    if (const QString error = TRLaunchArguments::syntaxError(given); !error.isEmpty()) {
        std::fprintf(stderr, "tavrilen: %s\nTry \"tavrilen --help\" for more information.\n", qPrintable(error));
        return 2;
    }
    const QString workingDirectory = QDir::currentPath();
    const TRLaunchArguments asked = TRLaunchArguments::parse(given, workingDirectory);
    // The launcher's startup id goes with the arguments to whichever instance handles them (an
    // XWayland session's launcher may give an activation token alone, which is the same kind of
    // id there). The program handles it itself: the toolkit would spend it on the first window
    // it makes, which waits hidden in the tray program.
    QString startupId = qEnvironmentVariable("DESKTOP_STARTUP_ID");
    if (startupId.isEmpty())
        startupId = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    qunsetenv("DESKTOP_STARTUP_ID");
    qunsetenv("XDG_ACTIVATION_TOKEN");
    QStringList handedOver = given;
    if (!startupId.isEmpty())
        handedOver.prepend(TRLaunchArguments::startupIdOption + QLatin1Char('=') + startupId);
    if (asked.helpRequested || asked.versionRequested) {
        std::fputs(qPrintable(asked.helpRequested ? TRLaunchArguments::helpText(actionNames())
                                                  : TRLaunchArguments::versionText()),
                   stdout);
        return 0;
    }
    // A file that cannot be taken is still handed over (the program tells the user, and takes the
    // others); this start's status says it too, for the script or desktop that made it.
    bool refusedFile = false;
    const auto refused = [&refusedFile](const QString& path, std::optional<TRFileRefusal::Reason> reason) {
        if (!reason)
            return;
        refusedFile = true;
        std::fprintf(stderr, "tavrilen: %s\n", qPrintable(TRFileRefusal::text(path, *reason)));
    };
    for (const QString& file : asked.files)
        refused(file, TRFileRefusal::forOpening(file));
    for (const QString& file : asked.uploads)
        refused(file, TRFileRefusal::forUpload(file));
    // A running program that is busy (it has only just started, or the machine is loaded) may
    // take seconds to take a command: it is waited for longer than the channel's default.
    constexpr int runningProgramAnswerMs = 8000;
    TRInstanceChannel channel(TRInstanceChannel::defaultSocketPath(), runningProgramAnswerMs);
    const TRInstanceChannel::Role role = channel.claim(handedOver, workingDirectory);
    switch (role) {
    case TRInstanceChannel::Role::Forwarded:
        return refusedFile ? 1 : 0;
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
    // The X server answered: run on it, also where another platform was named whose plug-in
    // would abort the program (or is not installed at all).
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("xcb"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // On Mesa's software rasteriser (llvmpipe, desktops without a GPU driver) the editor's frames
    // redraw the small rectangle a drag changed; with a worker thread per core llvmpipe spends
    // most of a frame waking and joining them (two thirds of a drag's CPU, measured). With none
    // (0) it draws in the thread that asks, and a frame's several hand-overs (each layer the
    // next pass reads, the read-back) cost no wake-ups: a drag takes about a tenth less CPU than
    // with one worker. Only llvmpipe reads this, and a value the user set stays.
    if (!qEnvironmentVariableIsSet("LP_NUM_THREADS"))
        qputenv("LP_NUM_THREADS", "0");

    QApplication app(argc, argv);
    QApplication::setApplicationName(TRFolders::productName());
    QApplication::setApplicationVersion(QStringLiteral(TAVRILEN_VERSION));
    // Every window carries the program's icon: the desktop theme's when installed, else its own
    // (pictures rendered at build time, so that no SVG is rendered while the program starts).
    QApplication::setDesktopFileName(QStringLiteral("tavrilen"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tavrilen"), TRAppIconEngine::icon()));
    // The program lives in the tray: closing its last window never ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    if (role != TRInstanceChannel::Role::Primary || !channel.listen())
        std::fprintf(stderr, "tavrilen: cannot listen on %s; later starts will not reach this one\n",
                     qPrintable(channel.socketPath()));
    // A write killed halfway leaves its hidden temporary behind; none is being written now.
    if (role == TRInstanceChannel::Role::Primary) {
        for (const QString& folder : {TRFolders::stateDir(), TRFolders::settingsDir(), TRFolders::defaultSaveDir()})
            TRSafeFile::removeStaleTemporaries(folder);
        // And those of movie exports, wherever the user saved them.
        TRFileManager::removeUnfinishedExports(TRFolders::unfinishedDir());
    }
    // SIGTERM, SIGINT and SIGHUP end the program through its Quit, which writes what waits. Every
    // event loop is left, a modal window's too, and no window is asked: one that refuses its close
    // (kept for later, or taken as a Cancel) must not keep the program running.
    static bool quitAsked = false;
    TRQuitSignals::install([](int) {
        quitAsked = true;
        QCoreApplication::exit(0);
    });

    QStringList arguments = argc - 1 == given.size() ? given : QApplication::arguments().mid(1);
    if (!startupId.isEmpty())
        arguments.prepend(TRLaunchArguments::startupIdOption + QLatin1Char('=') + startupId);
    // Everything the program is made of, wired once.
    TRApplication application;
    TRAppDelegate& delegate = application.delegate();
    QObject::connect(&channel, &TRInstanceChannel::argumentsReceived, &delegate, &TRAppDelegate::handleLaunchArguments);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &TRAppDelegate::applicationWillTerminate);

    delegate.applicationWillFinishLaunching();
    delegate.handleLaunchArguments(arguments, workingDirectory);
    delegate.applicationDidFinishLaunching();
    // Asked during start-up (an alert's loop ran then): the main loop ends as soon as it runs.
    if (quitAsked)
        QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    return app.exec();
}

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// What a start of the program asks for: "--action NAME" (also "--action=NAME") runs a named
// command, an argument with a URL scheme is a URL (a file URL is a file), anything else a file
// name, taken relative to the folder the start was made in; after "--upload" the files are to be
// uploaded instead of opened; after "--" every argument is a file or a URL. "--help" (or "-h") and
// "--version" ask for a text and nothing else: no program starts and none is handed anything.
// A start the desktop's launcher made carries its startup id ("--startup-id=ID", put in front
// of the arguments handed over: the launcher gives it in the environment, which a later start
// cannot hand on otherwise).
struct TRLaunchArguments {
    QStringList actions;
    QList<QUrl> urls;
    QStringList files;
    QStringList uploads;
    QStringList unknownOptions;
    QString startupId;
    bool helpRequested = false;
    bool versionRequested = false;

    // What is wrong with the arguments after the program's name as a command line (an option the
    // program does not have, "--action" without its name), as QCommandLineParser says it; empty
    // when nothing is.
    static QString syntaxError(const QStringList& arguments);
    // The arguments after the program's name.
    static TRLaunchArguments parse(const QStringList& arguments, const QString& workingDirectory);
    // What "--help" prints, in the user's language.
    // The usage, with the names "--action" takes listed at its end.
    static QString helpText(const QStringList& actionNames);
    // What "--version" prints.
    static QString versionText();
    static inline const QString startupIdOption = QStringLiteral("--startup-id");
};

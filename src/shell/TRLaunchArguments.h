#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// What a start of the program asks for: "--action NAME" (also "--action=NAME") runs a named
// command, an argument with a URL scheme is a URL (a file URL is a file), anything else a file
// name, taken relative to the folder the start was made in.
struct TRLaunchArguments {
    QStringList actions;
    QList<QUrl> urls;
    QStringList files;
    QStringList unknownOptions;

    // The arguments after the program's name.
    static TRLaunchArguments parse(const QStringList& arguments, const QString& workingDirectory);
};

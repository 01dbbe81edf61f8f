#include "shell/TRLaunchArguments.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

TRLaunchArguments TRLaunchArguments::parse(const QStringList& arguments, const QString& workingDirectory)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    const QString actionOption = QStringLiteral("--action");
    TRLaunchArguments result;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == actionOption) {
            if (i + 1 < arguments.size())
                result.actions << arguments.at(++i);
            else
                result.unknownOptions << argument;
        } else if (argument.startsWith(actionOption + QLatin1Char('='))) {
            result.actions << argument.mid(actionOption.size() + 1);
        } else if (argument.startsWith(QLatin1String("--"))) {
            result.unknownOptions << argument;
        } else if (argument.isEmpty()) {
            continue;
        } else if (scheme.match(argument).hasMatch() && !QDir::isAbsolutePath(argument)
                   && !QFileInfo::exists(QDir(workingDirectory).absoluteFilePath(argument))) {
            const QUrl url(argument);
            if (url.isLocalFile())
                result.files << QDir::cleanPath(url.toLocalFile());
            else if (url.isValid())
                result.urls << url;
            else
                result.unknownOptions << argument;
        } else {
            result.files << QDir::cleanPath(QDir(workingDirectory).absoluteFilePath(argument));
        }
    }
    return result;
}

#include "shell/TRLaunchArguments.h"

#include "foundation/TRStrings.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

TRLaunchArguments TRLaunchArguments::parse(const QStringList& arguments, const QString& workingDirectory)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    const QString actionOption = QStringLiteral("--action");
    // A name as a whole path, joined to the start's folder as text (QDir would take a name
    // starting with ":" for one of the program's own resources); none when that folder is not
    // a whole path, as no start's folder is.
    const auto pathOf = [&workingDirectory](const QString& name) -> std::optional<QString> {
        if (name.startsWith(QLatin1Char('/')))
            return QDir::cleanPath(name);
        if (workingDirectory.startsWith(QLatin1Char('/')))
            return QDir::cleanPath(workingDirectory + QLatin1Char('/') + name);
        return std::nullopt;
    };
    TRLaunchArguments result;
    bool upload = false;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (optionsEnded && argument.startsWith(QLatin1Char('-'))) {
            if (const std::optional<QString> path = pathOf(argument))
                (upload ? result.uploads : result.files) << *path;
            else
                result.unknownOptions << argument;
        } else if (argument == actionOption) {
            if (i + 1 < arguments.size())
                result.actions << arguments.at(++i);
            else
                result.unknownOptions << argument;
        } else if (argument.startsWith(actionOption + QLatin1Char('='))) {
            result.actions << argument.mid(actionOption.size() + 1);
        } else if (argument.startsWith(startupIdOption + QLatin1Char('='))) {
            result.startupId = argument.mid(startupIdOption.size() + 1);
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            result.helpRequested = true;
        } else if (argument == QLatin1String("--version")) {
            result.versionRequested = true;
        } else if (argument == QLatin1String("--upload")) {
            upload = true;
        } else if (argument.startsWith(QLatin1String("--"))) {
            result.unknownOptions << argument;
        } else if (argument.isEmpty()) {
            continue;
        } else if (const std::optional<QString> path = pathOf(argument);
                   scheme.match(argument).hasMatch() && !(path && QFileInfo::exists(*path))) {
            const QUrl url(argument);
            if (url.isLocalFile()) {
                // Only a whole path on this machine: "file:" alone, "file:x.png" (relative to a
                // folder it does not name) and another host's "file://host/x.png" name no file here.
                const QString local = url.path(QUrl::FullyDecoded);
                const QString host = url.host();
                if (url.isValid() && (host.isEmpty() || host == QLatin1String("localhost"))
                    && local.startsWith(QLatin1Char('/')))
                    (upload ? result.uploads : result.files) << QDir::cleanPath(local);
                else
                    result.unknownOptions << argument;
            } else if (url.isValid())
                result.urls << url;
            else
                result.unknownOptions << argument;
        } else if (path) {
            (upload ? result.uploads : result.files) << *path;
        } else {
            result.unknownOptions << argument;
        }
    }
    return result;
}

QString TRLaunchArguments::syntaxError(const QStringList& arguments)
{
    // The options "--help" lists; anything else that looks like an option is an error.
    QCommandLineParser parser;
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    parser.addOption(QCommandLineOption(QStringLiteral("version")));
    parser.addOption(QCommandLineOption(QStringLiteral("action"), QString(), QStringLiteral("NAME")));
    parser.addOption(QCommandLineOption(QStringLiteral("upload")));
    QCommandLineOption startupId(startupIdOption.mid(2), QString(), QStringLiteral("ID"));
    startupId.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(startupId);
    parser.addPositionalArgument(QStringLiteral("files"), QString(), QStringLiteral("[FILE | URL]..."));
    if (parser.parse(QStringList{QStringLiteral("tavrilen")} + arguments))
        return {};
    return parser.errorText();
}

QString TRLaunchArguments::helpText(const QStringList& actionNames)
{
    const bool russian = TRStrings::systemLanguage() == TRStrings::Language::Russian;
    QString text
        = russian
              ? QStringLiteral("Использование: tavrilen [--action КОМАНДА]... [ФАЙЛ | ССЫЛКА]... [--upload ФАЙЛ...]\n"
                               "\n"
                               "Tavrilen живёт в трее: снимает экран, размечает снимки и делится ими. Первый запуск\n"
                               "запускает программу; следующий передаёт свои файлы, ссылки и команды уже запущенной\n"
                               "и завершается.\n"
                               "\n"
                               "  --action КОМАНДА  выполнить команду меню в трее по её английскому имени, например\n"
                               "                    \"Capture Area\"\n"
                               "  ФАЙЛ              открыть изображение в редакторе\n"
                               "  ССЫЛКА            ссылка со схемой программы (ответы входа, команды)\n"
                               "  --upload ФАЙЛ...  загрузить файлы в службу загрузки по умолчанию\n"
                               "  --help, -h        показать эту справку и завершиться\n"
                               "  --version         показать версию и завершиться\n")
              : QStringLiteral("Usage: tavrilen [--action NAME]... [FILE | URL]... [--upload FILE...]\n"
                               "\n"
                               "Tavrilen lives in the tray: it captures the screen, annotates the captures and shares\n"
                               "them. The first start runs the program; a later start hands its files, URLs and\n"
                               "commands to the running one and ends.\n"
                               "\n"
                               "  --action NAME   run a command of the tray menu by its English name, for example\n"
                               "                  \"Capture Area\"\n"
                               "  FILE            open an image in the editor\n"
                               "  URL             a link with the program's scheme (sign-in replies, commands)\n"
                               "  --upload FILE...  upload the files to the default upload service\n"
                               "  --help, -h      print this help and end\n"
                               "  --version       print the version and end\n");
    text += russian ? QStringLiteral("\nКоманды для --action:\n") : QStringLiteral("\nCommands for --action:\n");
    for (const QString& name : actionNames)
        text += QStringLiteral("  %1\n").arg(name);
    return text;
}

QString TRLaunchArguments::versionText()
{
    return QStringLiteral("Tavrilen %1\n").arg(QStringLiteral(TAVRILEN_VERSION));
}

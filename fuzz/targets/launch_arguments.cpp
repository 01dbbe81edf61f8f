// The arguments of a start, as the running program receives them from a later one (files,
// URLs, "--action NAME"). The input is the working folder and the arguments, separated by NUL
// bytes. Every argument is taken at most once, as a file with a clean absolute path, a valid
// URL that is not a file, an action or an unknown option.
#include "shell/TRLaunchArguments.h"
#include "support/FuzzSandbox.h"

#include <QDir>

using namespace tavrilen::fuzz;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    startSandbox(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QStringList parts = QString::fromUtf8(bytesOf(data, size)).split(QChar(u'\0'));
    const QString workingDirectory = parts.takeFirst();
    const TRLaunchArguments parsed = TRLaunchArguments::parse(parts, workingDirectory);
    FUZZ_CHECK(parsed.actions.size() + parsed.urls.size() + parsed.files.size() + parsed.unknownOptions.size()
               <= parts.size());
    for (const QString& file : parsed.files)
        FUZZ_CHECK(QDir::isAbsolutePath(file) && QDir::cleanPath(file) == file);
    for (const QUrl& url : parsed.urls)
        FUZZ_CHECK(url.isValid() && !url.isLocalFile() && !url.scheme().isEmpty());
    return 0;
}

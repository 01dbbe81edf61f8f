#include "foundation/TRModuleLoader.h"

#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

// The folder of the library this code is in: the core library, beside which the modules sit.
QString TRModuleLoader::folder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&TRModuleLoader::folder), &info) || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

void* TRModuleLoader::load(const QString& fileName, const char* entryName, QString* why)
{
    const QString folder = TRModuleLoader::folder();
    QLibrary library(folder.isEmpty() ? fileName : folder + QLatin1Char('/') + fileName);
    if (!library.load()) {
        if (why)
            *why = library.errorString();
        return nullptr;
    }
    // Every entry takes nothing and answers a pointer.
    using Entry = void* (*)();
    const auto entry = reinterpret_cast<Entry>(library.resolve(entryName));
    void* handed = entry ? entry() : nullptr;
    // Qt does not always say why a symbol was not found: the reason names the entry itself.
    if (!handed && why)
        *why = entry ? QStringLiteral("%1 handed over nothing").arg(library.fileName())
                     : QStringLiteral("%1 has no entry %2").arg(library.fileName(), QLatin1String(entryName));
    return handed;
}

#pragma once

#include <QString>

#include <mutex>

// Loads one of the program's modules (shared objects kept beside the core library, in the build
// tree and when installed) and calls its entry, which hands over the module's table of
// functions. A module is loaded at most once and never unloaded: the libraries behind it keep
// global state until the process ends.
namespace TRModuleLoader {
// The module's table, or nullptr with the reason in `why` (the file is missing or unreadable, or
// it has no such entry).
const void* load(const QString& fileName, const char* entryName, QString* why);
} // namespace TRModuleLoader

// One module's table, loaded on the first call to functions() from any thread.
template<class Table>
class TRModule {
public:
    TRModule(QString fileName, const char* entryName)
        : m_fileName(std::move(fileName))
        , m_entryName(entryName)
    {
    }

    // The table, or nullptr with the reason the module could not be loaded in `why`.
    const Table* functions(QString* why = nullptr)
    {
        std::call_once(m_once, [this] {
            m_table = static_cast<const Table*>(TRModuleLoader::load(m_fileName, m_entryName, &m_failure));
        });
        if (!m_table && why)
            *why = m_failure;
        return m_table;
    }

private:
    const QString m_fileName;
    const char* const m_entryName;
    std::once_flag m_once;
    const Table* m_table = nullptr;
    QString m_failure;
};

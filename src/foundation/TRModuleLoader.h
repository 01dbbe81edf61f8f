#pragma once

#include <QString>

#include <functional>
#include <mutex>

// Loads one of the program's modules (shared objects kept beside the core library, in the build
// tree and when installed) and calls its entry, which hands over what the module offers: its
// table of functions, or an object it made. A module is loaded at most once and never unloaded:
// the libraries behind it keep global state until the process ends.
namespace TRModuleLoader {
// What the entry handed over, or nullptr with the reason in `why` (the file is missing or
// unreadable, it has no such entry, or the entry handed over nothing).
void* load(const QString& fileName, const char* entryName, QString* why);
// The folder the modules are kept in, beside the core library; the program's private helper
// programs are kept there too. Empty when it cannot be told.
QString folder();
} // namespace TRModuleLoader

// One module, loaded on the first call to get() from any thread. `Handed` is the type the
// entry hands over (const for a table of functions).
template<class Handed> class TRModule {
public:
    // `prepare` runs once on what was handed over, before any caller gets it.
    TRModule(QString fileName, const char* entryName, std::function<void(Handed&)> prepare = {})
        : m_fileName(std::move(fileName))
        , m_entryName(entryName)
        , m_prepare(std::move(prepare))
    {
    }

    // What the module handed over, or nullptr with the reason it could not be loaded in `why`
    // (the same answer every time).
    Handed* get(QString* why = nullptr)
    {
        std::call_once(m_once, [this] {
            m_handed = static_cast<Handed*>(TRModuleLoader::load(m_fileName, m_entryName, &m_failure));
            if (m_handed && m_prepare)
                m_prepare(*m_handed);
        });
        if (!m_handed && why)
            *why = m_failure;
        return m_handed;
    }

private:
    const QString m_fileName;
    const char* const m_entryName;
    const std::function<void(Handed&)> m_prepare;
    std::once_flag m_once;
    Handed* m_handed = nullptr;
    QString m_failure;
};

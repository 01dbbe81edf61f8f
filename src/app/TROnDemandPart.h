#pragma once

#include "foundation/TRModuleLoader.h"

#include <QString>

#include <functional>
#include <memory>

class TRLogManager;

// Logs and tells why a part's library could not be loaded.
void trReportPartNotLoaded(TRLogManager& log, const QString& origin, const QString& reason,
                           const std::function<void(const QString&)>& tell);

// A part of the program kept in a library of its own and made the first time it is needed: a
// program waiting in the tray maps none of it. When the library cannot be loaded (missing or
// broken), the user is told once and the part stays absent for the rest of the run.
template<class Functions, class Part> class TROnDemandPart {
public:
    // `what` names the part in the message ("The video viewer"); `origin` names the log's source.
    TROnDemandPart(QString fileName, const char* entryName, QString what, QString origin, TRLogManager& log,
                   std::function<void(const QString&)> tell)
        : m_module(std::move(fileName), entryName)
        , m_what(std::move(what))
        , m_origin(std::move(origin))
        , m_log(log)
        , m_tell(std::move(tell))
    {
    }

    // The part, made with `make` from the library's functions on the first call; none when the
    // library could not be loaded.
    Part* get(const std::function<std::unique_ptr<Part>(const Functions&)>& make)
    {
        if (m_part || m_failed)
            return m_part.get();
        QString why;
        if (const Functions* functions = m_module.get(&why))
            m_part = make(*functions);
        if (!m_part) {
            m_failed = true;
            trReportPartNotLoaded(m_log, m_origin, QStringLiteral("%1 could not be loaded: %2").arg(m_what, why),
                                  m_tell);
        }
        return m_part.get();
    }
    // The part if it was made; never loads the library.
    Part* made() const { return m_part.get(); }

private:
    TRModule<const Functions> m_module;
    const QString m_what;
    const QString m_origin;
    TRLogManager& m_log;
    const std::function<void(const QString&)> m_tell;
    std::unique_ptr<Part> m_part;
    bool m_failed = false;
};

#pragma once

#include "foundation/TRModuleLoader.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>

class TRLogManager;

// Logs and tells why a part's library could not be loaded.
void trReportPartNotLoaded(TRLogManager& log, const QString& origin, const QString& reason,
                           const std::function<void(const QString&)>& tell);

// A part of the program kept in a library of its own and made the first time it is needed: a
// program waiting in the tray maps none of it. When the library cannot be loaded (missing or
// broken), the user is told once and the part stays absent for the rest of the run.
//
// What the program asks of the part goes through call() (which loads the library) or, where the
// part has nothing to do before it exists, callIfMade() and askIfMade().
template<class Functions, class Part> class TROnDemandPart {
public:
    using Make = std::function<std::unique_ptr<Part>(const Functions&)>;

    // `what` names the part in the message ("The video viewer"); `origin` names the log's source;
    // `make` makes the part from the library's functions.
    TROnDemandPart(QString fileName, const char* entryName, QString what, QString origin, TRLogManager& log,
                   std::function<void(const QString&)> tell, Make make)
        : m_module(std::move(fileName), entryName)
        , m_what(std::move(what))
        , m_origin(std::move(origin))
        , m_log(log)
        , m_tell(std::move(tell))
        , m_make(std::move(make))
    {
    }

    // The part, made on the first call; none when the library could not be loaded.
    Part* get()
    {
        if (m_part || m_failed)
            return m_part.get();
        QString why;
        if (const Functions* functions = m_module.get(&why))
            m_part = m_make(*functions);
        if (!m_part) {
            m_failed = true;
            trReportPartNotLoaded(m_log, m_origin, QStringLiteral("%1 could not be loaded: %2").arg(m_what, why),
                                  m_tell);
        }
        return m_part.get();
    }
    // The part if it was made; never loads the library.
    Part* made() const { return m_part.get(); }

    // `member` of the part with `arguments`, the library loaded first; nothing when it could not be.
    template<class Member, class... Arguments> void call(Member member, Arguments&&... arguments)
    {
        if (Part* part = get())
            std::invoke(member, *part, std::forward<Arguments>(arguments)...);
    }
    // `member` of the part if it was made; nothing before.
    template<class Member, class... Arguments> void callIfMade(Member member, Arguments&&... arguments) const
    {
        if (m_part)
            std::invoke(member, *m_part, std::forward<Arguments>(arguments)...);
    }
    // The answer of `member` of the part if it was made; `before` until then.
    template<class Answer, class Member, class... Arguments>
    Answer askIfMade(Answer before, Member member, Arguments&&... arguments) const
    {
        return m_part ? Answer(std::invoke(member, *m_part, std::forward<Arguments>(arguments)...)) : before;
    }

private:
    TRModule<const Functions> m_module;
    const QString m_what;
    const QString m_origin;
    TRLogManager& m_log;
    const std::function<void(const QString&)> m_tell;
    const Make m_make;
    std::unique_ptr<Part> m_part;
    bool m_failed = false;
};

#include "preferences/services/TRServicePagesMaker.h"

#include "foundation/TRStrings.h"
#include "preferences/services/TRServicePageTable.h"

TRServicePagesMaker::TRServicePagesMaker(Environment environment)
    : m_env(std::make_shared<Environment>(std::move(environment)))
{
}

QWidget* TRServicePagesMaker::operator()(int service, QSize size, QWidget* parent) const
{
    const Environment& env = *m_env;
    const TRAccountPageParts parts{env.settings,     env.uploads, env.notices, TRStrings::getSystemLanguage() == 1,
                                   env.defaultsFile, env.queue,   env.facebook};
    return TRServicePageTable::make(service, {parts, &env}, size, parent);
}

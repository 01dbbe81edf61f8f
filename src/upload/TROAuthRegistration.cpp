#include "upload/TROAuthRegistration.h"

#include "foundation/TRFolders.h"

namespace TROAuthRegistration {

QString missingText(const QString& service, const QStringList& settings, bool russian)
{
    QStringList quoted;
    for (const QString& setting : settings)
        quoted << QLatin1Char('"') + setting + QLatin1Char('"');
    const QString names = quoted.join(russian ? QStringLiteral(" и ") : QStringLiteral(" and "));
    const QString file = TRFolders::defaultsFile();
    return russian ? QStringLiteral("У этой сборки нет регистрации в %1, поэтому войти нельзя. Укажите её в %2: %3.")
                         .arg(service, file, names)
                   : QStringLiteral("This build has no registration with %1, so it cannot sign in there. Give one "
                                    "in %2: %3.")
                         .arg(service, file, names);
}

} // namespace TROAuthRegistration

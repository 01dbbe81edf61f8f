#include "platform/TRMailComposer.h"

#include "foundation/TRStrings.h"
#include "foundation/TRUserAlerts.h"

#include <QProcess>
#include <QString>

void trComposeEmail(const QString& body, const QString& attachment, TRUserAlerts& alerts)
{
    // An argument list, never a shell: the title names the file.
    if (!QProcess::startDetached(QStringLiteral("xdg-email"),
                                 {QStringLiteral("--body"), body, QStringLiteral("--attach"), attachment}))
        alerts.showProblem(QStringLiteral("E-mail"),
                           TRStrings::getSystemLanguage() == 1 ? QStringLiteral("Почтовая программа не запустилась.")
                                                               : QStringLiteral("No e-mail program could be started."),
                           attachment);
}

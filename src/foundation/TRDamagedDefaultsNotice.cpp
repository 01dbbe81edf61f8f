#include "foundation/TRDamagedDefaultsNotice.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"
#include "foundation/TRUserAlerts.h"
#include "foundation/TRUserDefaults.h"

#include <QCoreApplication>
#include <QFileInfo>

void trReportDamagedDefaults(const TRUserDefaults& defaults, TRLogManager& log, TRUserAlerts& alerts)
{
    const QString keptAt = defaults.damagedFileKeptAt();
    if (keptAt.isEmpty())
        return;
    log.addError(QStringLiteral("User defaults damaged"),
                 QStringLiteral("%1 had lines that could not be read; it was moved to %2, and what could be read "
                                "was kept")
                     .arg(defaults.path(), keptAt),
                 std::nullopt, TR_LOG_ORIGIN);
    const bool russian = TRStrings::getSystemLanguage() == 1;
    const QString title = russian ? QStringLiteral("Файл настроек повреждён") : QStringLiteral("Settings file damaged");
    const QString text
        = russian ? QStringLiteral("Часть файла %1 не удалось прочитать; он сохранён как %2, прочитанное оставлено.")
                        .arg(QFileInfo(defaults.path()).fileName(), QFileInfo(keptAt).fileName())
                  : QStringLiteral("Part of %1 could not be read; it was kept as %2, and what could be read stays.")
                        .arg(QFileInfo(defaults.path()).fileName(), QFileInfo(keptAt).fileName());
    // Once the event loop runs, like the settings' own alerts.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&alerts, title, text, keptAt] { alerts.showProblem(title, text, keptAt); },
        Qt::QueuedConnection);
}

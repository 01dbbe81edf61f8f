#include "platform/TRDesktopApps.h"

#include "platform/TRDesktopEntryFunctions.h"
#include "platform/TRDesktopEntryModule.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace TRDesktopApps {

QString defaultApplicationFor(const QString& mimeType)
{
    QProcess process;
    // An argument list, never a shell: the MIME type is passed as it is.
    process.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!process.waitForStarted(2000))
        return {};
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    const QString answer = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    const QString id = answer.section(QLatin1Char(';'), 0, 0).trimmed();
    if (id.isEmpty() || !id.endsWith(QLatin1String(".desktop")) || id.contains(QLatin1Char('/')))
        return {};
    QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
    if (path.isEmpty()) {
        // A desktop id "vendor-name.desktop" may live as vendor/name.desktop.
        QString nested = id;
        for (qsizetype dash = nested.indexOf(QLatin1Char('-')); dash >= 0 && path.isEmpty();
             dash = nested.indexOf(QLatin1Char('-'), dash + 1)) {
            nested[dash] = QLatin1Char('/');
            path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, nested);
        }
    }
    return path;
}

QString defaultImageEditor()
{
    static const QString editor = defaultApplicationFor(QStringLiteral("image/png"));
    return editor;
}

bool openFileWithApplication(const QString& desktopEntry, const QString& filePath, QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (desktopEntry.isEmpty()) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(filePath)))
            return fail(QStringLiteral("No application opens %1").arg(filePath));
        return true;
    }
    QString reason;
    const TRDesktopEntryFunctions* desktop = TRDesktopEntryModule::functions(&reason);
    if (!desktop || !desktop->launch(desktopEntry, filePath, &reason))
        return fail(reason);
    return true;
}

} // namespace TRDesktopApps

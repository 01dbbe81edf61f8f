#include "platform/TRDesktopApps.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

// GLib names a struct member "signals", which Qt defines away.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#pragma pop_macro("signals")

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
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(QFile::encodeName(desktopEntry).constData());
    if (!info)
        return fail(QStringLiteral("%1 is not a desktop entry that can be started").arg(desktopEntry));
    GFile* file = g_file_new_for_path(QFile::encodeName(filePath).constData());
    GList* files = g_list_append(nullptr, file);
    GError* launchError = nullptr;
    // The entry's command line is split into arguments by GLib; no shell runs it.
    const bool started = g_app_info_launch(G_APP_INFO(info), files, nullptr, &launchError);
    QString reason;
    if (!started)
        reason = launchError ? QString::fromUtf8(launchError->message) : QStringLiteral("unknown error");
    if (launchError)
        g_error_free(launchError);
    g_list_free(files);
    g_object_unref(file);
    g_object_unref(info);
    if (!started)
        return fail(QStringLiteral("%1 could not be started: %2").arg(desktopEntry, reason));
    return true;
}

} // namespace TRDesktopApps

// The desktop-entry module: GIO's desktop entries, handed to the program when it first starts
// an application with a file or lists the image applications.
#include "platform/TRDesktopEntryFunctions.h"

#include <QFile>
#include <QtGlobal>

// GLib names a struct member "signals", which Qt defines away.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#pragma pop_macro("signals")

namespace {
using Editor = TRExternalEditorList::Editor;

std::optional<Editor> editorOf(GAppInfo* info)
{
    if (!G_IS_DESKTOP_APP_INFO(info))
        return std::nullopt;
    const char* file = g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(info));
    if (!file)
        return std::nullopt;
    Editor editor;
    editor.path = QFile::decodeName(file);
    editor.name = QString::fromUtf8(g_app_info_get_name(info));
    if (GIcon* icon = g_app_info_get_icon(info)) {
        if (G_IS_THEMED_ICON(icon)) {
            const gchar* const* names = g_themed_icon_get_names(G_THEMED_ICON(icon));
            if (names && names[0])
                editor.icon = QString::fromUtf8(names[0]);
        }
    }
    return editor;
}

bool launch(const QString& desktopEntry, const QString& filePath, QString* reason)
{
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(QFile::encodeName(desktopEntry).constData());
    if (!info) {
        *reason = QStringLiteral("%1 is not a desktop entry that can be started").arg(desktopEntry);
        return false;
    }
    GFile* file = g_file_new_for_path(QFile::encodeName(filePath).constData());
    GList* files = g_list_append(nullptr, file);
    GError* launchError = nullptr;
    // The entry's command line is split into arguments by GLib; no shell runs it.
    const bool started = g_app_info_launch(G_APP_INFO(info), files, nullptr, &launchError);
    if (!started)
        *reason = QStringLiteral("%1 could not be started: %2")
                      .arg(desktopEntry, launchError ? QString::fromUtf8(launchError->message)
                                                     : QStringLiteral("unknown error"));
    if (launchError)
        g_error_free(launchError);
    g_list_free(files);
    g_object_unref(file);
    g_object_unref(info);
    return started;
}

std::optional<Editor> entry(const QString& desktopEntryPath)
{
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(QFile::encodeName(desktopEntryPath).constData());
    if (!info)
        return std::nullopt;
    auto editor = editorOf(G_APP_INFO(info));
    g_object_unref(info);
    return editor;
}

QList<Editor> applicationsFor(const QByteArray& mimeType)
{
    QList<Editor> editors;
    GList* all = g_app_info_get_all_for_type(mimeType.constData());
    for (GList* item = all; item; item = item->next)
        if (auto editor = editorOf(G_APP_INFO(item->data)))
            editors << *editor;
    g_list_free_full(all, g_object_unref);
    return editors;
}
} // namespace

extern "C" Q_DECL_EXPORT const TRDesktopEntryFunctions* tavrilenDesktopEntries()
{
    static const TRDesktopEntryFunctions functions{&launch, &entry, &applicationsFor};
    return &functions;
}

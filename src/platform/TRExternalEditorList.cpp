#include "platform/TRExternalEditorList.h"

#include <QFile>

// GLib names a struct member "signals", which Qt defines away.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#pragma pop_macro("signals")

namespace {

std::optional<TRExternalEditorList::Editor> editorOf(GAppInfo* info)
{
    if (!G_IS_DESKTOP_APP_INFO(info))
        return std::nullopt;
    const char* file = g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(info));
    if (!file)
        return std::nullopt;
    TRExternalEditorList::Editor editor;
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

} // namespace

TRExternalEditorList::TRExternalEditorList(QString productName, QString storedPath)
    : m_productName(std::move(productName))
    , m_storedPath(std::move(storedPath))
{
    build();
}

std::optional<TRExternalEditorList::Editor> TRExternalEditorList::editorForPath(const QString& desktopEntryPath)
{
    if (desktopEntryPath.isEmpty())
        return std::nullopt;
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(QFile::encodeName(desktopEntryPath).constData());
    if (!info)
        return std::nullopt;
    auto editor = editorOf(G_APP_INFO(info));
    g_object_unref(info);
    return editor;
}

bool TRExternalEditorList::setCustomEditor(const QString& desktopEntryPath)
{
    auto editor = editorForPath(desktopEntryPath);
    if (!editor)
        return false;
    m_custom = editor;
    build();
    return true;
}

void TRExternalEditorList::build()
{
    m_editors.clear();
    GList* all = g_app_info_get_all_for_type("image/png");
    for (GList* item = all; item; item = item->next) {
        auto editor = editorOf(G_APP_INFO(item->data));
        // The program itself (and anything named after it) never edits its own captures.
        if (editor && !editor->name.contains(m_productName, Qt::CaseInsensitive))
            m_editors << *editor;
    }
    g_list_free_full(all, g_object_unref);

    if (m_custom) {
        m_editors << *m_custom;
        return;
    }
    // The stored editor, when the desktop does not list it already.
    if (auto stored = editorForPath(m_storedPath)) {
        for (const Editor& editor : m_editors)
            if (editor.path == stored->path || editor.name == stored->name)
                return;
        m_editors << *stored;
    }
}

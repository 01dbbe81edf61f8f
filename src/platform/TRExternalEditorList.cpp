#include "platform/TRExternalEditorList.h"

#include "platform/TRDesktopEntryFunctions.h"
#include "platform/TRDesktopEntryModule.h"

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
    // Without the module no entry can be read, and none could be started either.
    const TRDesktopEntryFunctions* desktop = TRDesktopEntryModule::functions();
    return desktop ? desktop->entry(desktopEntryPath) : std::nullopt;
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
    if (const TRDesktopEntryFunctions* desktop = TRDesktopEntryModule::functions()) {
        for (const Editor& editor : desktop->applicationsFor(QByteArrayLiteral("image/png")))
            // The program itself (and anything named after it) never edits its own captures.
            if (!editor.name.contains(m_productName, Qt::CaseInsensitive))
                m_editors << editor;
    }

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

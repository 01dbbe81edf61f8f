#pragma once

#include <QList>
#include <QString>

#include <optional>

// The applications offered as external image editors: those the desktop lists as opening PNG
// images (their desktop entries), in the desktop's order, without this program itself, and the
// user's own choice after them. The list is built once and rebuilt only when the user picks an
// application of their own; applications installed later show after the next start.
class TRExternalEditorList {
public:
    struct Editor {
        QString path; // the desktop entry file; what the setting stores
        QString name; // the entry's Name, as the desktop shows it
        QString icon; // the entry's icon name (may be empty)
    };

    // `productName`: applications whose name contains it are never offered. `storedPath`: the
    // editor in the settings, added at the end when the desktop does not list it.
    TRExternalEditorList(QString productName, QString storedPath);

    const QList<Editor>& editors() const { return m_editors; }
    // The user picked an application (a desktop entry file) of their own: it is added at the
    // end, replacing an earlier pick, and the list is built again. False when the file is no
    // desktop entry that can be started (nothing changes).
    bool setCustomEditor(const QString& desktopEntryPath);

    // The entry of a desktop file, none when it is not a readable, startable entry.
    static std::optional<Editor> editorForPath(const QString& desktopEntryPath);

private:
    void build();

    QString m_productName;
    QString m_storedPath;
    std::optional<Editor> m_custom;
    QList<Editor> m_editors;
};

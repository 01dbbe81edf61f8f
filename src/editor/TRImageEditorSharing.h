#pragma once

#include <QString>
#include <QUrl>

class TRImage;
class TRImageEditor;

// The editor's share commands: e-mail through a mailto: link carrying the image file, the
// social networks through their web share addresses, both opened with the desktop's handler;
// and the copy of the image into the synced folder the settings name (the desktop's stand-in
// for iCloud Drive). The editor stays open, except that "close after upload" hides it after a
// web share.
class TRImageEditorSharing {
public:
    // Share codes.
    enum Share { facebook = 1, twitter = 2, email = 3, syncedFolder = 4 };

    explicit TRImageEditorSharing(TRImageEditor& editor);

    void toolbarShareToService(int share);
    void _share(int share);
    // Copies the edited image into the synced folder, replacing a file of its name there.
    void icloudUpload();

    // The address that shares through the service: a mailto: link with the title as subject,
    // the program's line and the welcome page as text and the file attached; a web share
    // address for a social network. Empty for any other code.
    static QUrl shareAddress(int share, const QString& title, const QString& file, const QUrl& welcomePage);

private:
    void tell(const QString& text);

    TRImageEditor& m_editor;
};

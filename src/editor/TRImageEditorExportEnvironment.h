#pragma once

#include <QString>
#include <QUrl>

#include "widgets/TRTeamExportRow.h"

#include <functional>
#include <memory>

class QClipboard;
class TRFolderListDelegate;
class TRNotificationCenter;
class TRAnalytics;
class TRFileManager;
class TRImageSaver;
class TRLogManager;
class TRSettingsManager;
class TRSettingsWindowLink;
class TRUploadNotices;
class TRUploadObject;
class UploaderProxy;

// What the editor's commands that take the image out of the editor (save, print, external
// editor, upload, share, the synced-folder copy, drag-out) are made over. The composition root
// fills it; tests fill it with their own parts. A member left empty leaves its step out.
struct TRImageEditorExportEnvironment {
    TRSettingsManager* settings = nullptr;
    TRFileManager* files = nullptr;
    TRLogManager* log = nullptr;
    TRAnalytics* usage = nullptr;
    // The shared save panel, made when first asked for.
    std::function<TRImageSaver*()> saver;
    // "Image saved" under the tray icon; its click shows the file in its folder.
    std::function<void(const QString& path)> imageSaved;
    // The external editor: a desktop entry (empty: the desktop's default) and the file.
    std::function<bool(const QString& desktopEntry, const QString& filePath, QString* error)> openWithApplication;
    // Opens a link (web or mailto:) with the desktop's handler; false when nothing took it.
    std::function<bool(const QUrl& link)> openURL;
    // The entry of the upload pipeline, and how uploads' messages reach the user.
    UploaderProxy* uploads = nullptr;
    std::function<TRUploadNotices*()> notices;
    // The preferences (the accounts pane when an upload's service is not set up).
    std::function<TRSettingsWindowLink*()> preferences;
    // A message of the notification window: title, text and a link its click opens (may be
    // empty); and a message whose click shows a file.
    std::function<void(const QString& title, const QString& text, const QUrl& link)> showMessage;
    std::function<void(const QString& text, const QString& path)> showFileMessage;
    // None: nothing goes on a clipboard.
    QClipboard* clipboard = nullptr;
    // The export menu: the folders of the maker's cloud (answered at once or later), whether the
    // Google Drive sign-in is signed in, and "Update Upload services".
    std::function<void(TRFolderListDelegate* delegate)> loadFolderList;
    std::function<bool()> googleDriveSignedIn;
    TRNotificationCenter* notifications = nullptr;
    // The export menu's team-sharing rows; a chosen channel gets the item the given maker makes.
    std::function<TRTeamExportRows(std::function<std::shared_ptr<TRUploadObject>()> item)> teamRows;
    // The maker's welcome page (the e-mail's text) and the share addresses of the social networks.
    QUrl welcomePage;
};

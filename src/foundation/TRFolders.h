#pragma once

#include <QString>

// The program's folders on a Linux desktop, after the XDG base-directory rules. Nothing here
// reads the settings: the logs and the settings manager both start from these paths.
namespace TRFolders {

// The folder name of the program ("Tavrilen"); the application stores it at start.
QString productName();
void setProductName(const QString& name);

QString homeDir();
// $XDG_CONFIG_HOME/Tavrilen: settings.json, user/sftp.pem, defaults.conf.
QString settingsDir();
// $XDG_STATE_HOME/Tavrilen: activity.log, error.log, the last image.
QString stateDir();
// $XDG_DATA_HOME/Tavrilen/thumbs: the upload history and its thumbnails.
QString thumbsDir();
// $XDG_CACHE_HOME/Tavrilen/tmp: private temporary files (mode 0700), emptied at start.
QString tmpDir();
// $XDG_CACHE_HOME/Tavrilen/handed-out: files handed to other programs (the external editor,
// the clipboard), which may still hold them after the program ends: not emptied at start, only
// rid of files that have not changed for a week.
QString handedOutDir();
// $XDG_STATE_HOME/Tavrilen/unfinished: notes of the movie exports being written, so that a start
// after the program was killed removes the temporary files they left wherever they were.
QString unfinishedDir();
// The Tavrilen folders inside the user's Pictures, Videos and Downloads folders.
QString defaultSaveDir();
QString movieDir();
QString downloadsDir();
// The user-defaults file (QSettings) beside settings.json.
QString defaultsFile();
// The XDG autostart entry that starts the program at login.
QString autostartFile();

// Creates the folder with its parents; a folder it creates gets the mode (e.g. 0700).
// True when the folder exists afterwards.
bool ensureDir(const QString& path, int mode = 0700);

} // namespace TRFolders

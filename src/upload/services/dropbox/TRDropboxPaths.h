#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The paths and links of Dropbox uploads: the file name made fit for Dropbox, the folder and
// the path an upload goes to, the paths the folder browser moves through, and the link handed
// on (preview, shared or direct). Pure functions.
namespace TRDropboxPaths {

// The folder uploads go to when the account names none.
inline const QString defaultFolder = QStringLiteral("/Tavrilen");

// The title without \ / : * " < > | ?, keeping only letters, marks, digits, punctuation and
// white space (per UTF-16 unit, so characters outside the basic plane go); "Empty name" when
// nothing is left.
QString cleanName(const QString& title);
// The upload folder: the account's directory, "/Tavrilen" when it has none (an empty one stays
// empty: the root).
QString uploadFolder(const std::optional<QString>& directory);
// Folder, "/" and name, with runs of slashes made one; "/name" for the root.
QString uploadPath(const QString& folder, const QString& name);
// Runs of two or three slashes made one ("///" first, then "//").
QString collapsedSlashes(QString path);
// The folder browser: the path of a folder entered from the browsed one (or, before any was
// browsed, from the saved directory); the parent shown by "back", with its trailing slash
// ("/a/b" and "/a/b/" give "/a/", "/a" gives "/"); the path Dropbox lists ("/" is the root "").
QString enteredPath(const std::optional<QString>& browsing, const QString& directory, const QString& name);
QString backPath(const QString& shown);
QString listedPath(const QString& path);

// The page of an uploaded file: the web host's "/preview" and the file's path, each segment
// percent-encoded.
QUrl previewLink(const QUrl& webBase, const QString& pathLower);
// A shared link made a direct-download one: the download host instead of the web host, and
// its "dl=0" query item gone (other items, such as the link's key, stay). A link on another
// host is returned as it came.
QUrl directLink(const QUrl& sharedLink, const QUrl& webBase, const QUrl& downloadBase);

} // namespace TRDropboxPaths

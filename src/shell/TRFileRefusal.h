#pragma once

#include <QString>

#include <optional>

// Why a file handed to the program (on its command line, by the desktop's "Open with", dropped on
// the drop zone) is not taken, and how the user is told. Only regular files are read: a FIFO or
// a device would hold the program until someone writes to it.
namespace TRFileRefusal {

enum class Reason { Missing, NotRegular, Unreadable, NotImage };

// To be opened: an image or a movie in a regular file this user may read. None when it is one.
std::optional<Reason> forOpening(const QString& path);
// To be uploaded: any regular file this user may read (a folder is the upload's own case).
std::optional<Reason> forUpload(const QString& path);
// The file's own problem once the image in it could not be read.
Reason afterFailedRead(const QString& path);
// What the user reads, in the user's language.
QString text(const QString& path, Reason reason);

} // namespace TRFileRefusal

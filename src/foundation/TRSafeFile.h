#pragma once

#include "foundation/TRError.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Writing files so that a reader never sees half of one and nothing is overwritten by
// accident: the bytes go to a temporary file in the target's folder, are flushed to disk, and
// the finished file is renamed into place.
namespace TRSafeFile {

inline const QString errorDomain = QStringLiteral("TRSafeFile");

// Replaces (or creates) the file at the path atomically (a link: the file it points to). The
// file gets the mode given (e.g. 0600 for private files); without one an existing file keeps
// its permissions and a new one gets the user's default. False (and the error) when the bytes
// could not all be written: the previous file is then untouched and no temporary file is left.
// (QSaveFile is not used: it reports a short write as success.)
bool writeReplacing(const QString& path, const QByteArray& data, TRError* error = nullptr, int mode = -1);

// As writeReplacing, but the file is replaced only when stillCurrent(), asked once the new bytes
// are on disk and just before the replacement, says the file is still the one to replace (so a
// change another program made meanwhile is not written over). When it says no, false with
// *overtaken set, the file untouched and no temporary file left.
bool writeReplacingIf(const QString& path, const QByteArray& data, const std::function<bool()>& stillCurrent,
                      bool* overtaken, TRError* error = nullptr, int mode = -1);

// Moves a damaged file out of the way ("<path>.bad-<time>", numbered when that is taken) so
// that nothing written next can destroy it. The new path, or an empty one when it could not
// be moved.
QString moveAside(const QString& path);

// Offers file names for a new file: the name for each attempt (0, 1, ...), nothing when there
// are no more.
using NameSource = std::function<std::optional<QString>(int attempt)>;

// Writes a new file into an existing folder under the first name the source offers that no
// file or link holds yet; an existing file is never replaced, even one that appears while
// this runs. Answers the path, or nothing (and the error).
std::optional<QString> writeNew(const QString& folder, const NameSource& names, const QByteArray& data,
                                TRError* error = nullptr);

// Puts a finished file (in the same file system) in place under the first free name the
// source offers, without replacing anything. The file is gone from its old place on success.
std::optional<QString> moveNew(const QString& file, const QString& folder, const NameSource& names,
                               TRError* error = nullptr);

// Creates an empty hidden temporary file in the folder, exclusively, for a writer that
// places it afterwards (replaceWith, moveNew). Answers its path.
std::optional<QString> makeTemporaryFile(const QString& folder, TRError* error = nullptr);
// Renames a finished file over the target (same file system), atomically.
bool replaceWith(const QString& file, const QString& target, TRError* error = nullptr);

// Removes the temporary files a writer of this program left in the folder when it was killed
// mid-write (only that name pattern, only regular files). For the start, while no writer runs.
// Answers how many were removed.
int removeStaleTemporaries(const QString& folder);

// Flushes a written file to disk; false when that fails.
bool flushToDisk(const QString& path);

// Makes a new folder only this user can enter (0700), with a unique name, inside the parent.
std::optional<QString> makeUniqueFolder(const QString& parent, TRError* error = nullptr);

} // namespace TRSafeFile

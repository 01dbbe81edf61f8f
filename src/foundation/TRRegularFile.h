#pragma once

#include <QString>

#include <memory>

class QFile;

// Opens a file named by the user for reading only when it is a regular file. A FIFO, a device
// or a socket is refused before anything is read: opening or reading one can wait forever (for
// a writer that never comes) on the thread that asked.
namespace TRRegularFile {

enum class Problem { None, Missing, NotRegular, Unreadable };

// The open file, or none with the problem set.
std::unique_ptr<QFile> open(const QString& path, Problem* problem = nullptr);
// What open would meet, without keeping the file open.
Problem check(const QString& path);

} // namespace TRRegularFile

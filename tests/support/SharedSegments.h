#pragma once

#include <QList>

#include <sys/types.h>

namespace tavrilen::test {

// The sizes in bytes of the System V shared-memory segments a process created that still exist
// (/proc/sysvipc/shm); empty when the table cannot be read.
QList<qint64> sharedSegmentSizesOf(pid_t pid);

} // namespace tavrilen::test

#include "support/SharedSegments.h"

#include <QFile>

namespace tavrilen::test {

QList<qint64> sharedSegmentSizesOf(pid_t pid)
{
    QFile file(QStringLiteral("/proc/sysvipc/shm"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<qint64> sizes;
    for (const QByteArray& line : file.readAll().split('\n').mid(1)) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // key shmid perms size cpid ...
        if (fields.size() > 4 && fields.at(4).toLongLong() == pid)
            sizes.append(fields.at(3).toLongLong());
    }
    return sizes;
}

} // namespace tavrilen::test

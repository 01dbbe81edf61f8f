#pragma once

#include <QFile>
#include <QIODevice>

namespace bench_support {

// The machine's load over the last minute (printed beside a figure: the machine is shared and
// its load moves what a run measures); -1 when it cannot be read.
inline double oneMinuteLoad()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readLine().split(' ').first().toDouble() : -1;
}

} // namespace bench_support

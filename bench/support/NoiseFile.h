#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace upload_bench {

// A file of that many MiB that no transfer can compress: the same bytes every run.
inline bool writeNoiseFile(const QString& path, int mebibytes)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    quint32 state = 11;
    for (int i = 0; i < mebibytes; ++i) {
        for (char& byte : block) {
            state = state * 1664525u + 1013904223u;
            byte = char(state >> 24);
        }
        if (out.write(block) != block.size())
            return false;
    }
    return out.flush();
}

} // namespace upload_bench

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Facts about this computer for the device description that requests to the maker's service
// carry: the operating system, the machine, memory, graphics, processor and local drives.
// Every fact that cannot be read stays empty; reading never fails.
struct TRDeviceFacts {
    struct Drive {
        QString name;
        qint64 bytesTotal = 0;
    };

    QString osName; // PRETTY_NAME of /etc/os-release, e.g. "Debian GNU/Linux 12 (bookworm)"
    QString kernelRelease; // uname -r
    QString model; // the firmware's product name (DMI), e.g. "ThinkPad X1 Carbon"
    QString hostName;
    quint64 memoryBytes = 0;
    QStringList graphics; // graphics adapters and displays, in the order found
    QString cpuBrand;
    QList<Drive> drives; // the root file system and fixed local drives, in the order found

    // Reads the facts of the running system.
    static TRDeviceFacts read();

    // The parsers behind read(), over the texts of the system files.
    static QString osNameFromOsRelease(const QByteArray& osRelease);
    static QString cpuBrandFromCpuInfo(const QByteArray& cpuInfo);
    static quint64 memoryFromMemInfo(const QByteArray& memInfo);
};

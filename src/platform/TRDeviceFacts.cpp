#include "platform/TRDeviceFacts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStorageInfo>
#include <QSysInfo>

#include <sys/utsname.h>

namespace {
QByteArray trDeviceReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // /proc and /sys files report no size; read them whole but never without bound.
    return file.read(1 << 20);
}

QString trDeviceLineValue(const QByteArray& text, const QByteArray& name, char separator)
{
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype at = line.indexOf(separator);
        if (at < 0 || line.left(at).trimmed() != name)
            continue;
        return QString::fromUtf8(line.mid(at + 1).trimmed());
    }
    return {};
}

QStringList trDeviceGraphicsAdapters()
{
    QStringList adapters;
    const QDir drm(QStringLiteral("/sys/class/drm"));
    for (const QString& card : drm.entryList({QStringLiteral("card*")}, QDir::Dirs | QDir::System, QDir::Name)) {
        if (card.contains(QLatin1Char('-'))) // connectors such as card0-HDMI-A-1
            continue;
        const QByteArray uevent = trDeviceReadFile(drm.filePath(card) + QStringLiteral("/device/uevent"));
        const QString driver = trDeviceLineValue(uevent, "DRIVER", '=');
        const QString pciId = trDeviceLineValue(uevent, "PCI_ID", '=');
        const QString text = QStringList{driver, pciId}.join(QLatin1Char(' ')).trimmed();
        if (!text.isEmpty())
            adapters << text;
    }
    return adapters;
}

QStringList trDeviceDisplays()
{
    QStringList displays;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return displays;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QSize size = screen->size() * screen->devicePixelRatio();
        QString name = screen->model().isEmpty() ? screen->name() : screen->model();
        displays << QStringLiteral("Display:%1 %2x%3").arg(name).arg(size.width()).arg(size.height());
    }
    return displays;
}

// Whether the block device behind a mount is removable (USB sticks, card readers).
bool trDeviceIsRemovable(const QByteArray& device)
{
    const QString name = QFileInfo(QString::fromLocal8Bit(device)).canonicalFilePath().section(QLatin1Char('/'), -1);
    if (name.isEmpty())
        return false;
    // A partition's own folder has no "removable"; its disk (the parent folder) has.
    const QString sysPath = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
    for (QString dir = sysPath; dir.startsWith(QLatin1String("/sys/devices")); dir = QFileInfo(dir).path()) {
        const QByteArray flag = trDeviceReadFile(dir + QStringLiteral("/removable")).trimmed();
        if (!flag.isEmpty())
            return flag == "1";
    }
    return false;
}

QList<TRDeviceFacts::Drive> trDeviceDrives()
{
    QList<TRDeviceFacts::Drive> drives;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const bool isRoot = volume.isRoot();
        // Local drives only: a real block device that stays in the machine.
        const bool fixedLocal = volume.device().startsWith("/dev/") && !trDeviceIsRemovable(volume.device());
        if (!isRoot && !fixedLocal)
            continue;
        const QString name = volume.displayName().isEmpty() ? volume.rootPath() : volume.displayName();
        drives.append({name, volume.bytesTotal()});
    }
    return drives;
}
} // namespace

QString TRDeviceFacts::osNameFromOsRelease(const QByteArray& osRelease)
{
    QString name = trDeviceLineValue(osRelease, "PRETTY_NAME", '=');
    if (name.isEmpty())
        name = trDeviceLineValue(osRelease, "NAME", '=');
    if (name.size() >= 2 && (name.front() == QLatin1Char('"') || name.front() == QLatin1Char('\''))
        && name.back() == name.front())
        name = name.mid(1, name.size() - 2);
    return name;
}

QString TRDeviceFacts::cpuBrandFromCpuInfo(const QByteArray& cpuInfo)
{
    // x86 names the brand "model name"; ARM kernels often give only "Hardware" or "Model".
    for (const char* field : {"model name", "Hardware", "Model", "cpu model"}) {
        const QString value = trDeviceLineValue(cpuInfo, field, ':');
        if (!value.isEmpty())
            return value;
    }
    return {};
}

quint64 TRDeviceFacts::memoryFromMemInfo(const QByteArray& memInfo)
{
    const QString value = trDeviceLineValue(memInfo, "MemTotal", ':'); // "16318440 kB"
    const QStringList parts = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return 0;
    bool ok = false;
    const quint64 amount = parts.first().toULongLong(&ok);
    if (!ok)
        return 0;
    return parts.size() > 1 && parts.at(1).compare(QLatin1String("kB"), Qt::CaseInsensitive) == 0 ? amount * 1024
                                                                                                  : amount;
}

TRDeviceFacts TRDeviceFacts::read()
{
    TRDeviceFacts facts;
    QByteArray osRelease = trDeviceReadFile(QStringLiteral("/etc/os-release"));
    if (osRelease.isEmpty())
        osRelease = trDeviceReadFile(QStringLiteral("/usr/lib/os-release"));
    facts.osName = osNameFromOsRelease(osRelease);
    if (facts.osName.isEmpty())
        facts.osName = QSysInfo::prettyProductName();
    utsname names{};
    if (::uname(&names) == 0)
        facts.kernelRelease = QString::fromLocal8Bit(names.release);
    facts.model
        = QString::fromUtf8(trDeviceReadFile(QStringLiteral("/sys/devices/virtual/dmi/id/product_name")).trimmed());
    facts.hostName = QSysInfo::machineHostName();
    facts.memoryBytes = memoryFromMemInfo(trDeviceReadFile(QStringLiteral("/proc/meminfo")));
    facts.graphics = trDeviceGraphicsAdapters() + trDeviceDisplays();
    facts.cpuBrand = cpuBrandFromCpuInfo(trDeviceReadFile(QStringLiteral("/proc/cpuinfo")));
    facts.drives = trDeviceDrives();
    return facts;
}

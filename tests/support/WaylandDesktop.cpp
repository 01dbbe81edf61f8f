#include "support/WaylandDesktop.h"

#include "foundation/TRFolders.h"
#include "support/EventWaits.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>

#include <cstdlib>

namespace tavrilen::test {

WaylandDesktop::WaylandDesktop() = default;

WaylandDesktop::~WaylandDesktop()
{
    hidePattern();
}

QString WaylandDesktop::compositor()
{
    return qEnvironmentVariable("WL_COMPOSITOR");
}

QString WaylandDesktop::program()
{
    return qEnvironmentVariable("TAVRILEN_WAYLAND_PROGRAM");
}

bool WaylandDesktop::showPattern(const QSize& size)
{
    hidePattern();
    m_pattern = std::make_unique<QProcess>();
    m_pattern->setProcessChannelMode(QProcess::SeparateChannels);
    QStringList arguments{qEnvironmentVariable("TAVRILEN_WAYLAND_PATTERN")};
    if (!size.isEmpty())
        arguments << QStringLiteral("--size") << QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    m_pattern->start(QStringLiteral("/usr/bin/python3"), arguments);
    m_patternSaid.clear();
    return waitUntil(
               [&] {
                   m_patternSaid += m_pattern->readAllStandardOutput();
                   return m_patternSaid.contains("drawn") || m_pattern->state() == QProcess::NotRunning;
               },
               20000)
           && m_patternSaid.contains("drawn");
}

std::vector<WaylandDesktop::Shown> WaylandDesktop::cornerShown()
{
    std::vector<Shown> shown;
    if (!m_pattern)
        return shown;
    m_patternSaid += m_pattern->readAllStandardOutput();
    // Whole lines only: the last may still be on its way.
    for (const QByteArray& line : m_patternSaid.left(m_patternSaid.lastIndexOf('\n') + 1).split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        bool ok = false;
        if (words.size() == 3 && words[0] == "shown") {
            const qint64 at = words[2].toLongLong(&ok);
            if (ok)
                shown.push_back(Shown{words[1] == "1", at});
        }
    }
    return shown;
}

void WaylandDesktop::hidePattern()
{
    if (!m_pattern)
        return;
    m_pattern->kill();
    m_pattern->waitForFinished(5000);
    m_pattern.reset();
    m_patternSaid.clear();
}

QImage WaylandDesktop::expectedPattern(const QSize& screen)
{
    // What draw_pattern.py draws: four quadrants and a white square a quarter of the height wide.
    const double w = screen.width();
    const double h = screen.height();
    QImage image(screen, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(QRectF(0, 0, w / 2, h / 2), QColor(255, 0, 0));
    painter.fillRect(QRectF(w / 2, 0, w / 2, h / 2), QColor(0, 255, 0));
    painter.fillRect(QRectF(0, h / 2, w / 2, h / 2), QColor(0, 0, 255));
    painter.fillRect(QRectF(w / 2, h / 2, w / 2, h / 2), QColor(255, 255, 0));
    const double side = h / 4;
    painter.fillRect(QRectF(w / 2 - side / 2, h / 2 - side / 2, side, side), Qt::white);
    painter.end();
    return image;
}

qsizetype WaylandDesktop::differingPixels(const QImage& capture, const QImage& expected, const QPoint& topLeft,
                                          const QRect& leftOut)
{
    if (capture.size() != expected.size())
        return -1;
    const QImage a = capture.convertToFormat(QImage::Format_RGB32);
    const QImage b = expected.convertToFormat(QImage::Format_RGB32);
    qsizetype differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (blinkingCorner().contains(topLeft + QPoint(x, y)) || leftOut.contains(topLeft + QPoint(x, y)))
                continue;
            if (std::abs(qRed(ra[x]) - qRed(rb[x])) > 24 || std::abs(qGreen(ra[x]) - qGreen(rb[x])) > 24
                || std::abs(qBlue(ra[x]) - qBlue(rb[x])) > 24)
                ++differing;
        }
    }
    return differing;
}

qsizetype WaylandDesktop::differingPixelsBesidesAPointer(const QImage& capture, const QImage& expected)
{
    if (capture.size() != expected.size())
        return -1;
    const QImage a = capture.convertToFormat(QImage::Format_RGB32);
    const QImage b = expected.convertToFormat(QImage::Format_RGB32);
    QRect differing;
    qsizetype count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (blinkingCorner().contains(x, y))
                continue;
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 24 || std::abs(qGreen(p) - qGreen(q)) > 24
                || std::abs(qBlue(p) - qBlue(q)) > 24) {
                differing |= QRect(x, y, 1, 1);
                ++count;
            }
        }
    // A pointer image is at most 32 x 40 pixels here.
    return differing.width() <= 32 && differing.height() <= 40 ? 0 : count;
}

QStringList WaylandDesktop::patternMismatches(const QImage& picture)
{
    const struct {
        double x, y;
        QColor colour;
    } points[] = {
        {0.03, 0.10, QColor(255, 0, 0)},   {0.97, 0.03, QColor(0, 255, 0)},   {0.03, 0.97, QColor(0, 0, 255)},
        {0.97, 0.97, QColor(255, 255, 0)}, {0.25, 0.25, QColor(255, 0, 0)},   {0.75, 0.25, QColor(0, 255, 0)},
        {0.25, 0.75, QColor(0, 0, 255)},   {0.75, 0.75, QColor(255, 255, 0)}, {0.47, 0.45, QColor(255, 255, 255)},
    };
    QStringList mismatches;
    for (const auto& p : points) {
        const QPoint at(int(p.x * picture.width()), int(p.y * picture.height()));
        const QColor got = picture.pixelColor(at);
        if (std::abs(got.red() - p.colour.red()) > 40 || std::abs(got.green() - p.colour.green()) > 40
            || std::abs(got.blue() - p.colour.blue()) > 40)
            mismatches << QStringLiteral("(%1,%2)=%3").arg(at.x()).arg(at.y()).arg(got.name());
    }
    return mismatches;
}

bool WaylandDesktop::setScreenshotPermission(const QString& answer)
{
    QDBusMessage set = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.impl.portal.PermissionStore"),
                                                      QStringLiteral("/org/freedesktop/impl/portal/PermissionStore"),
                                                      QStringLiteral("org.freedesktop.impl.portal.PermissionStore"),
                                                      QStringLiteral("SetPermission"));
    // Application id "": every program that runs outside a sandbox.
    set << QStringLiteral("screenshot") << true << QStringLiteral("screenshot") << QString() << QStringList{answer};
    const QDBusMessage reply = QDBusConnection::sessionBus().call(set, QDBus::Block, 10000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

QString WaylandDesktop::rememberMonitorCast()
{
    QProcess seed;
    seed.start(QStringLiteral("/usr/bin/python3"),
               {qEnvironmentVariable("TAVRILEN_WAYLAND_SEED"), QStringLiteral("monitor-cast")});
    if (!seed.waitForFinished(20000) || seed.exitCode() != 0)
        return {};
    return QString::fromUtf8(seed.readAllStandardOutput()).trimmed();
}

namespace {
// The objects below the path on the service that implement the interface.
QStringList objectsWith(const QString& service, const QString& path, const QString& interface)
{
    QDBusMessage introspect = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                                             QStringLiteral("Introspect"));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(introspect, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    const QString xml = reply.arguments().first().toString();
    QStringList found;
    if (xml.contains(QStringLiteral("<interface name=\"%1\"").arg(interface)))
        found << path;
    static const QRegularExpression node(QStringLiteral("<node name=\"([^\"]+)\""));
    for (auto it = node.globalMatch(xml); it.hasNext();) {
        const QString child = it.next().captured(1);
        found += objectsWith(service, path == QLatin1String("/") ? "/" + child : path + "/" + child, interface);
    }
    return found;
}
} // namespace

void WaylandDesktop::closeNotifications()
{
    // The sessions' notifications are dunst's (gnome-shell's headless mode shows none of its own).
    QDBusMessage close = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.dunstproject.cmd0"), QStringLiteral("NotificationCloseAll"));
    QDBusConnection::sessionBus().call(close, QDBus::Block, 5000);
}

int WaylandDesktop::stopScreenCasts()
{
    const QString backEnd = QStringLiteral("org.freedesktop.impl.portal.desktop.gnome");
    const QString session = QStringLiteral("org.freedesktop.impl.portal.Session");
    int closed = 0;
    for (const QString& path : objectsWith(backEnd, QStringLiteral("/org/freedesktop/portal/desktop/session"), session)) {
        QDBusMessage close = QDBusMessage::createMethodCall(backEnd, path, session, QStringLiteral("Close"));
        if (QDBusConnection::sessionBus().call(close, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage)
            ++closed;
    }
    return closed;
}

void WaylandDesktop::toldAboutShortcutsBefore()
{
    QSettings defaults(TRFolders::defaultsFile(), QSettings::IniFormat);
    defaults.setValue(QStringLiteral("WaylandShortcutHintShown"), true);
}

QString WaylandDesktop::keepForInspection(const QString& folder, const QString& caseName)
{
    // A folder of its own per failure: a copy never replaces a file, so an earlier failure's
    // files would hide this one's (its crash records above all).
    const QString kept = QStringLiteral("/tmp/tavrilen-wayland-failures/") + caseName + QLatin1Char('/')
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss-zzz"));
    QDir().mkpath(kept);
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
        QFile::copy(file.absoluteFilePath(), kept + QLatin1Char('/') + file.fileName());
    // With what the program kept between runs and its logs.
    for (const QString& file :
         {TRFolders::defaultsFile(), TRFolders::stateDir() + QStringLiteral("/last image.png"),
          TRFolders::stateDir() + QStringLiteral("/error.log"), TRFolders::stateDir() + QStringLiteral("/activity.log"),
          // A crash's call stack, which reaches the error log only at the next start.
          TRFolders::stateDir() + QStringLiteral("/crash-records")})
        QFile::copy(file, kept + QLatin1Char('/') + QFileInfo(file).fileName());
    return kept;
}

} // namespace tavrilen::test

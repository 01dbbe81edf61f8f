#include "FakeDisplay.h"

#include <QPainter>

QList<TRScreenInfo> FakeScreenSource::screens()
{
    ++m_screenReads;
    return m_screens;
}

void FakeScreenSource::takeSnapshot(SnapshotDone done)
{
    if (!m_snapshots) {
        done(std::nullopt);
        return;
    }
    m_waiting.append(std::move(done));
}

void FakeScreenSource::askPermission(SnapshotDone done)
{
    ++m_questions;
    takeSnapshot(std::move(done));
}

void FakeScreenSource::answerSnapshot(const std::optional<TRError>& failure)
{
    if (m_waiting.isEmpty())
        return;
    SnapshotDone done = m_waiting.takeFirst();
    m_snapshotHeld = !failure;
    done(failure);
}

TRScreenSource::Grab FakeScreenSource::grab(const QRect& area)
{
    m_grabs.append(area);
    Grab result;
    if (!m_failure.isEmpty()) {
        result.error.description = m_failure;
        return result;
    }
    if (m_snapshots && !m_snapshotHeld) {
        result.error.description = QStringLiteral("no snapshot");
        return result;
    }
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), m_desktop, area);
    painter.end();
    result.image = image;
    return result;
}

std::optional<TRCursorImage> FakeScreenSource::cursor()
{
    return m_cursor;
}

TRScreenInfo FakeScreenSource::screen(quint32 number, const QString& name, const QRect& geometry, qreal ratio)
{
    TRScreenInfo info;
    info.number = number;
    info.name = name;
    info.geometry = geometry;
    info.devicePixelRatio = ratio;
    info.primary = number == 1;
    return info;
}

std::optional<TRWindowEntry> FakeWindowSource::window(quint32 number)
{
    for (const TRWindowEntry& entry : m_windows)
        if (entry.number == number)
            return entry;
    return std::nullopt;
}

std::optional<QImage> FakeWindowSource::windowPixels(quint32 number, const QRect& bounds)
{
    m_ownAsked << bounds;
    const auto it = m_own.constFind(number);
    if (it == m_own.constEnd())
        return std::nullopt;
    return *it;
}

TRWindowEntry FakeWindowSource::entry(quint32 number, const QString& name, const QString& owner, const QRect& bounds,
                                      int layer)
{
    TRWindowEntry e;
    e.number = number;
    e.name = name;
    e.hasName = true;
    e.ownerName = owner;
    e.bounds = bounds;
    e.layer = layer;
    return e;
}

QColor placeColor(int x, int y)
{
    return QColor(x % 256, y % 256, (x / 256) * 16 + y / 256);
}

QImage placePicture(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = placeColor(x, y).rgb();
    }
    return image;
}

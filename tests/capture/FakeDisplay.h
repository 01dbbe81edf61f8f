#pragma once

#include "platform/TRScreenSource.h"
#include "platform/TRWindowSource.h"

#include <QHash>
#include <QImage>
#include <QList>

#include <optional>

// A desktop in memory: monitors over one picture (in device pixels), a pointer, and a window
// list. Every grab is counted and can be made to fail.
class FakeScreenSource final : public TRScreenSource {
public:
    QList<TRScreenInfo> screens() override;
    Grab grab(const QRect& area) override;
    std::optional<TRCursorImage> cursor() override;

    // Monitors in device pixels; the first is the main one.
    void setScreens(const QList<TRScreenInfo>& screens) { m_screens = screens; }
    // The desktop's pixels; its top-left pixel is the device point (0, 0).
    void setDesktop(const QImage& pixels) { m_desktop = pixels; }
    void setCursor(const std::optional<TRCursorImage>& cursor) { m_cursor = cursor; }
    void failWith(const QString& reason) { m_failure = reason; }

    int screenReads() const { return m_screenReads; }
    QList<QRect> grabs() const { return m_grabs; }

    // A desktop that hands out pictures on request (as a Wayland portal does): grabs read only
    // between a snapshot the test answered and its release. Requests wait until answered.
    void handOutSnapshots(bool on) { m_snapshots = on; }
    bool readsSnapshots() const override { return m_snapshots; }
    void takeSnapshot(SnapshotDone done) override;
    void askPermission(SnapshotDone done) override;
    void releaseSnapshot() override { m_snapshotHeld = false; }
    // Answers the oldest waiting request: nothing for a picture, else the failure.
    void answerSnapshot(const std::optional<TRError>& failure = std::nullopt);
    int waitingSnapshots() const { return int(m_waiting.size()); }
    int permissionQuestions() const { return m_questions; }
    bool holdsSnapshot() const { return m_snapshotHeld; }

    static TRScreenInfo screen(quint32 number, const QString& name, const QRect& geometry, qreal ratio = 1.0);

private:
    QList<TRScreenInfo> m_screens;
    QImage m_desktop;
    bool m_snapshots = false;
    bool m_snapshotHeld = false;
    QList<SnapshotDone> m_waiting;
    int m_questions = 0;
    std::optional<TRCursorImage> m_cursor;
    QString m_failure;
    int m_screenReads = 0;
    QList<QRect> m_grabs;
};

class FakeWindowSource final : public TRWindowSource {
public:
    QList<TRWindowEntry> onScreenWindows() override { return m_windows; }
    std::optional<TRWindowEntry> window(quint32 number) override;
    quint32 activeWindow() override { return m_active; }

    void setWindows(const QList<TRWindowEntry>& windows) { m_windows = windows; }
    void setActive(quint32 number) { m_active = number; }
    // A window's own pixels, as a compositing manager would keep them; none: the screen is read.
    std::optional<QImage> windowPixels(quint32 number, const QRect& bounds) override;
    void setOwnPixels(quint32 number, const QImage& pixels) { m_own.insert(number, pixels); }
    QList<QRect> ownPixelsAsked() const { return m_ownAsked; }

    static TRWindowEntry entry(quint32 number, const QString& name, const QString& owner, const QRect& bounds,
                               int layer = TRWindowLayer::normal);

private:
    QList<TRWindowEntry> m_windows;
    quint32 m_active = 0;
    QHash<quint32, QImage> m_own;
    QList<QRect> m_ownAsked;
};

// A picture whose every pixel tells its place: red = x mod 256, green = y mod 256,
// blue = x / 256 * 16 + y / 256.
QImage placePicture(const QSize& size);
QColor placeColor(int x, int y);

#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

namespace tavrilen::test {

// What a test of the `wayland` label meets in the headless Wayland session it runs in
// (tools/wayland/start-session.sh): the desktop's permission store, and a full-screen window that
// shows a known picture (tests/support/draw_pattern.py) to compare captures with.
class WaylandDesktop {
public:
    WaylandDesktop();
    ~WaylandDesktop();

    // The compositor of the session ("gnome", "kwin"); empty outside one.
    static QString compositor();
    // The program the tests drive (TAVRILEN_WAYLAND_PROGRAM, a copy the session's user can read).
    static QString program();

    // Opens the pattern window (full-screen, or of that size) and waits until the compositor has
    // shown it; false when it did not.
    bool showPattern(const QSize& size = {});
    void hidePattern();
    // What the screen showed of the blinking corner since the pattern window opened, as the
    // compositor told the pattern of each frame it presented: oldest first.
    struct Shown {
        bool grey = false;
        // CLOCK_MONOTONIC, microseconds.
        qint64 at = 0;
    };
    std::vector<Shown> cornerShown();
    // The pattern as the screen of that size shows it, without the corner that blinks.
    static QImage expectedPattern(const QSize& screen);
    // The corner square that blinks, left out of every comparison.
    static QRect blinkingCorner() { return QRect(0, 0, 16, 16); }
    // How many pixels of the capture differ from the expected part (beyond what colour conversion
    // may shift), the blinking corner left out; `topLeft`: where the capture's first pixel is on
    // the screen. -1 when the sizes differ.
    static qsizetype differingPixels(const QImage& capture, const QImage& expected, const QPoint& topLeft,
                                     const QRect& leftOut = {});
    // The same, where the desktop draws its pointer into the picture (KWin does, where its pointer
    // is): differing pixels that all lie within one pointer's size count as that pointer.
    static qsizetype differingPixelsBesidesAPointer(const QImage& capture, const QImage& expected);

    // Whether a lossy copy (a JPEG) shows the pattern: its colours at nine points well inside
    // the quadrants, the square and near the corners; the points that do not, else empty.
    static QStringList patternMismatches(const QImage& picture);

    // Stores in the desktop's permission store whether programs may take screenshots without
    // asking ("yes", "no"), as the desktop's own question would after the user answered it.
    static bool setScreenshotPermission(const QString& answer);
    // The user was told once before how to bind the desktop's shortcuts (the defaults' flag), so
    // no such notification covers the screen the case captures.
    static void toldAboutShortcutsBefore();
    // The desktop's choice of its monitor for screen casts, kept as after the user chose it in the
    // desktop's chooser and let the desktop remember it (GNOME); the restore token a program
    // passes to get it without the chooser, empty when it could not be stored.
    static QString rememberMonitorCast();
    // Closes the notifications the desktop shows (an earlier case's may still cover the screen).
    static void closeNotifications();
    // Ends every screen cast of the desktop from outside, as the desktop's own "Stop sharing"
    // does: the portal back-end's cast sessions are closed. How many were.
    static int stopScreenCasts();

    // Keeps the captures of a failed case below /tmp/tavrilen-wayland-failures/CASE/TIME, and
    // says where.
    static QString keepForInspection(const QString& folder, const QString& caseName);

private:
    std::unique_ptr<QProcess> m_pattern;
    QByteArray m_patternSaid;
};

} // namespace tavrilen::test

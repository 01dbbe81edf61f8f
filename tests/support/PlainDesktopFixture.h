#pragma once

#include "support/EventWaits.h"
#include "support/ProgramFixture.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QString>

namespace tavrilen::test {

// What the desktop shows where no window is: a colour no part of the program draws.
inline const QColor plainDesktopColour(0x2E, 0x8B, 0x57);

// The shipped program on a desktop of one plain colour, so that what it draws on the screen
// stands out; with the keys a user presses and the wait for the selection's overlay.
class PlainDesktopFixture : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_EQ(QProcess::execute("xsetroot", {"-solid", plainDesktopColour.name()}), 0);
    }
    static QString errors() { return TavrilenProgram::logNames("error.log").join(", "); }
    static bool press(const QString& keys) { return TavrilenProgram::pressKeys(keys); }
    // What the screen shows in the rectangle.
    static QImage grab(const QRect& rect)
    {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The selection's overlay covers the screen.
    bool waitForOverlay() const
    {
        return waitUntil(
            [this] {
                for (const auto& window : program.windows())
                    if (window.geometry == QGuiApplication::primaryScreen()->geometry())
                        return true;
                return false;
            },
            10000);
    }
};

} // namespace tavrilen::test

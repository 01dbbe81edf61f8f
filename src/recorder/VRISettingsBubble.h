#pragma once

#include <QColor>
#include <QPainterPath>
#include <QSizeF>

// The outline of the recorder's settings panel: a rounded rectangle (radius 4) with, when it
// stands below or above the settings button, a pointer 20 wide and 10 high centred on the edge
// towards the button. Toolkit coordinates (y down).
class VRISettingsBubble {
public:
    enum Pointer { NoPointer = 0, TopPointer = 1, BottomPointer = 2 };

    static constexpr double radius = 4;
    static constexpr double pointerWidth = 20;
    static constexpr double pointerHeight = 10;

    static QPainterPath path(const QSizeF& size, Pointer pointer);

    // The panel's own colours in the dark or the light appearance.
    struct Colours {
        QColor fill;
        QColor stroke;
        QColor text;
    };
    static Colours colours(bool dark);
};

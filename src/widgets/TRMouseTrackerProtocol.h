#pragma once

#include <QRect>
#include <QString>

class QWidget;

// A control that reports the pointer for tooltips: where it is, in which view, and the title
// that names its tooltip.
class TRMouseTrackerProtocol {
public:
    virtual ~TRMouseTrackerProtocol() = default;

    // The control's frame in its superview's coordinates.
    virtual QRect frame() const = 0;
    virtual QWidget* superview() const = 0;
    virtual QString title() const = 0;
};

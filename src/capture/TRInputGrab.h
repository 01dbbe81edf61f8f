#pragma once

#include <QPointer>
#include <QWidget>

// Holds the keyboard and the pointer for a window while it lives, and gives them back when it
// ends, on every path out of the scope that holds it.
class TRInputGrab {
public:
    explicit TRInputGrab(QWidget* window);
    ~TRInputGrab();
    TRInputGrab(const TRInputGrab&) = delete;
    TRInputGrab& operator=(const TRInputGrab&) = delete;

private:
    QPointer<QWidget> m_window;
};

#include "capture/TRInputGrab.h"

TRInputGrab::TRInputGrab(QWidget* window)
    : m_window(window)
{
    if (m_window) {
        m_window->grabMouse();
        m_window->grabKeyboard();
    }
}

TRInputGrab::~TRInputGrab()
{
    if (m_window) {
        m_window->releaseKeyboard();
        m_window->releaseMouse();
    }
}

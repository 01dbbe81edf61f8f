#include "shell/TRActiveStateWatch.h"

#include <QGuiApplication>
#include <QWindow>

TRActiveStateWatch::TRActiveStateWatch(QGuiApplication* application, std::function<void()> resigned)
    : m_resigned(std::move(resigned))
{
    if (!application)
        return;
    connect(application, &QGuiApplication::focusWindowChanged, this, &TRActiveStateWatch::focusChanged);
    connect(application, &QGuiApplication::applicationStateChanged, this, &TRActiveStateWatch::stateChanged);
}

void TRActiveStateWatch::focusChanged(QWindow* window)
{
    if (window)
        m_lastFocus = window;
}

void TRActiveStateWatch::stateChanged(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationInactive || !m_resigned)
        return;
    // The focus went away from a window that is still shown: to another program.
    if (m_lastFocus && m_lastFocus->isVisible())
        m_resigned();
}

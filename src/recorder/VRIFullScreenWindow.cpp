#include "recorder/VRIFullScreenWindow.h"

#include <QPainter>

VRIFullScreenWindow::VRIFullScreenWindow()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::WindowTransparentForInput
                           | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("VRIFullScreenWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void VRIFullScreenWindow::showOnScreen(const QRect& screen)
{
    m_wanted = true;
    setGeometry(screen);
    setBorderColor(m_borderColor);
}

void VRIFullScreenWindow::hideFullScreenWindow()
{
    m_wanted = false;
    hide();
}

void VRIFullScreenWindow::setIsRecording(bool recording)
{
    setBorderColor(recording ? QColor(Qt::transparent) : QColor(Qt::red));
}

void VRIFullScreenWindow::updateForPauseState(bool paused)
{
    setBorderColor(paused ? QColor(Qt::blue) : QColor(Qt::transparent));
}

void VRIFullScreenWindow::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    // Without a compositor a clear window would still cover the picture: a clear border is
    // no window.
    if (m_wanted && color.alpha() > 0) {
        show();
        raise();
    } else {
        hide();
    }
    update();
}

void VRIFullScreenWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_borderColor);
}

void VRIFullScreenWindow::resizeEvent(QResizeEvent*)
{
    // Only the border along the display's edges is the window's own.
    const QRect whole = rect();
    setMask(QRegion(whole).subtracted(QRegion(whole.adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth))));
}

#include "upload/ui/TRSwitchButton.h"

#include "upload/ui/TRLoginArtwork.h"

#include <QMouseEvent>
#include <QPainter>

TRSwitchButton::TRSwitchButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void TRSwitchButton::setIsButtonSelected(bool selected)
{
    m_isButtonSelected = selected;
    update();
}

void TRSwitchButton::setButtonState(int state)
{
    m_buttonState = state;
    update();
}

void TRSwitchButton::paintEvent(QPaintEvent*)
{
    const int state = m_isButtonSelected ? Pressed : m_buttonState;
    TRLoginArtwork::ButtonLook look;
    switch (state) {
    case Pressed:
        look.image = pressedName;
        look.color = pressedColor;
        break;
    case Hovered:
        look.image = hoveredName;
        look.color = defaultColor;
        break;
    case Normal:
        look.image = defaultName;
        look.color = defaultColor;
        break;
    default:
        break;
    }
    look.title = text();
    look.font = font();
    look.font.setBold(boldText);
    look.font.setPixelSize(qRound(fontSize));
    look.facebookLogo = isFacebookLogo;
    look.textWithShadow = textWithShadow;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    TRLoginArtwork::drawButton(painter, rect(), look);
}

void TRSwitchButton::enterEvent(QEnterEvent* event)
{
    if (!m_isButtonSelected)
        setButtonState(Hovered);
    QAbstractButton::enterEvent(event);
}

void TRSwitchButton::leaveEvent(QEvent* event)
{
    if (!m_isButtonSelected)
        setButtonState(Normal);
    QAbstractButton::leaveEvent(event);
}

void TRSwitchButton::mousePressEvent(QMouseEvent* event)
{
    if (m_isButtonSelected) {
        event->accept();
        return;
    }
    QAbstractButton::mousePressEvent(event);
    setButtonState(Pressed);
}

void TRSwitchButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_isButtonSelected) {
        event->accept();
        return;
    }
    // The action runs on release, and may select this very button.
    QAbstractButton::mouseReleaseEvent(event);
    if (!m_isButtonSelected)
        setButtonState(Pressed);
}

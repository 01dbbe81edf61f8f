#include "upload/ui/TRFacebookButtonClass.h"

#include "upload/ui/TRLoginArtwork.h"

#include <QPainter>

TRFacebookButtonClass::TRFacebookButtonClass(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void TRFacebookButtonClass::paintEvent(QPaintEvent*)
{
    TRLoginArtwork::ButtonLook look;
    look.image = m_isHovered ? hoveredName : defaultName;
    look.color = defaultColor;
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

void TRFacebookButtonClass::enterEvent(QEnterEvent* event)
{
    m_isHovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TRFacebookButtonClass::leaveEvent(QEvent* event)
{
    m_isHovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

#include "recorder/VRIImageButton.h"

#include "widgets/TRControlArt.h"

#include <QPainter>

VRIImageButton::VRIImageButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void VRIImageButton::setButtonImage(const QString& name)
{
    m_image = name;
    update();
}

void VRIImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    if (m_image.isEmpty())
        return;
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    TRControlArt::draw(painter, m_image, QRectF(rect()));
}

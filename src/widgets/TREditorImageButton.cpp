/*
 * Paints a centred picture over the sliced background and, for the special titles, swaps that
 * picture during a click. A press darkens m_image and renders the cache anew; release and leave
 * call resetImage(), which fetches the icon afresh. The darkening thus lives in the image, not in
 * the state.
 */
#include "widgets/TREditorImageButton.h"

#include "foundation/TRGeometry.h"
#include "image/BitmapHelpers.h"
#include "settings/TRSettingsManager.h"
#include "widgets/TRControlArt.h"
#include "widgets/TRExternalEditorIcon.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

bool TREditorImageButton::hasSpecialTitle() const
{
    const QString name = text();
    return name == QLatin1String("1") || name == QLatin1String("btnEditor_externEditor");
}

void TREditorImageButton::resetImage()
{
    const QString editor = TRSettingsManager::instance().externalEditorBundleName();
    const QIcon icon = TRExternalEditorIcon::iconOfDesktopEntry(editor);
    const qreal ratio = devicePixelRatioF();
    // At ratio 2 this is 40 by 40 pixels, which still counts as 20 by 20 points when drawn.
    QImage picture(QSize(20, 20) * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        icon.paint(&painter, QRect(0, 0, 20, 20));
    }
    m_image = picture;
    updateCache();
}

void TREditorImageButton::drawCache(QPainter& painter, const QRectF& rect)
{
    const bool special = hasSpecialTitle();
    if (!special)
        drawBackground(painter, rect);
    QSizeF size;
    if (!m_image.isNull())
        size = QSizeF(m_image.size()) / m_image.devicePixelRatio();
    else
        size = TRControlArt::size(text());
    // With neither an image nor a picture of that name, only the background remains. This also
    // keeps a zero height out of the division below.
    if (size.isEmpty())
        return;
    // The width follows the proportions: a 30 by 20 picture becomes 24 by 16.
    if (!special)
        size = QSizeF(16 * size.width() / size.height(), 16);
    qreal x = std::round((rect.width() - size.width()) / 2);
    if (position() != Alone)
        x -= 1;
    // Measured from the bottom edge; held down, the picture sinks by a point.
    const qreal y = std::round((rect.height() - size.height()) / 2 + (state() == Down ? -1 : 0));
    // In a 30-point-high button a 16-point picture has y = 7, or 6 while held.
    const QRectF place
        = TRGeometry::flipped(QRectF(x, y, size.width(), size.height()), rect.height()).translated(rect.topLeft());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (!m_image.isNull())
        painter.drawImage(place, m_image);
    else
        TRControlArt::draw(painter, text(), place);
    painter.restore();
}

void TREditorImageButton::mousePressEvent(QMouseEvent* event)
{
    // Darkens whatever m_image holds now, so the effect would build up over presses if release and
    // leave did not fetch a fresh icon.
    if (hasSpecialTitle() && !m_image.isNull()) {
        m_image = TRBitmap::MakeImageDarker(m_image, 0.6);
        updateCache();
    }
    TREditorButton::mousePressEvent(event);
}

void TREditorImageButton::mouseReleaseEvent(QMouseEvent* event)
{
    QPointer<TREditorImageButton> alive(this);
    // The plain icon is back before the base class runs the action, so a repaint during a long
    // action does not show it dark.
    if (hasSpecialTitle())
        resetImage();
    if (alive)
        TREditorButton::mouseReleaseEvent(event);
}

void TREditorImageButton::leaveEvent(QEvent* event)
{
    if (hasSpecialTitle())
        resetImage();
    TREditorButton::leaveEvent(event);
}

#pragma once

#include "widgets/TREditorButton.h"

#include <QImage>

// An editor button that is only a picture, without background: its image, or the picture named
// by its title, in a square of 25 points (20 for the title "1").
class TREditorIconButton : public TREditorButton {
    Q_OBJECT
public:
    using TREditorButton::TREditorButton;

    QImage image() const { return m_image; }
    // Stores the image and rebuilds the cache.
    void setImage(const QImage& image);

protected:
    void drawCache(QPainter& painter, const QRectF& rect) override;

private:
    QImage m_image;
};

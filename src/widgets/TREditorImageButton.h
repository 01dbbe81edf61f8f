#pragma once

#include "widgets/TREditorButton.h"

#include <QImage>

// An editor button that draws a picture over its background: the image it was given, or else
// the picture named by its title (TRControlArt), 16 points high. The titles "1" and
// "btnEditor_externEditor" make the external-editor button: no background, the external editor's
// icon at its own size, darkened while held.
class TREditorImageButton : public TREditorButton {
    Q_OBJECT
public:
    using TREditorButton::TREditorButton;

    QImage image() const { return m_image; }
    // Stores the image (no new cache). Its size in points is its pixel size over its pixel ratio.
    void setImage(const QImage& image) { m_image = image; }

    bool hasSpecialTitle() const;
    // Takes the icon of the settings' external editor at 20 by 20 points and rebuilds the cache.
    void resetImage();

protected:
    void drawCache(QPainter& painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QImage m_image;
};

#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QImage>

// The program's own icon (resources/icons/tavrilen.svg) without rendering SVG: the build rendered
// it at the sizes the tray and the windows ask for at scales 1, 1.5 and 2 (cmake/AppIcon.cmake),
// and those pixels are read where the library lies, not kept. A size the build did not render is
// rendered from the SVG when asked. Either way the pixels are those of Qt's SVG icon engine.
class TRAppIconEngine : public QIconEngine {
public:
    static QIcon icon();
    // The icon as a square picture of the side, premultiplied ARGB32, as the SVG renders.
    static QImage picture(int side);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    // None, as for an SVG icon: a window's icon then comes at the four sizes Qt picks for a
    // scalable one.
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;
};

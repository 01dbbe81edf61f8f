#pragma once

#include <QIconEngine>

class QWidget;

// The icon of a window the window manager never manages (an override-redirect window: a tooltip,
// the drop zone's edge strip): none at all. Qt gives every new window the application's icon and
// renders it at four sizes for the window manager, which never sees these windows.
class TRUnmanagedWindowIcon : public QIconEngine {
public:
    // Gives the window this icon. Before the window is first shown, so that making it renders
    // no other icon either.
    static void apply(QWidget& window);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;
};

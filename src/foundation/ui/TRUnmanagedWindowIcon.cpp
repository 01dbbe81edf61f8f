#include "foundation/ui/TRUnmanagedWindowIcon.h"

#include <QPixmap>
#include <QWidget>
#include <QWindow>

void TRUnmanagedWindowIcon::apply(QWidget& window)
{
    const QIcon none(new TRUnmanagedWindowIcon);
    window.setWindowIcon(none);
    // The X window takes the icon of the widget's QWindow when it is made, and that is the
    // application's until the widget hands over its own: a native widget has its QWindow before
    // it is shown, so the icon is there first.
    window.setAttribute(Qt::WA_NativeWindow);
    if (QWindow* handle = window.windowHandle())
        handle->setIcon(none);
}

void TRUnmanagedWindowIcon::paint(QPainter*, const QRect&, QIcon::Mode, QIcon::State)
{
}

QPixmap TRUnmanagedWindowIcon::pixmap(const QSize&, QIcon::Mode, QIcon::State)
{
    return {};
}

QList<QSize> TRUnmanagedWindowIcon::availableSizes(QIcon::Mode, QIcon::State)
{
    return {};
}

QIconEngine* TRUnmanagedWindowIcon::clone() const
{
    return new TRUnmanagedWindowIcon;
}

QString TRUnmanagedWindowIcon::key() const
{
    return QStringLiteral("TRUnmanagedWindowIcon");
}

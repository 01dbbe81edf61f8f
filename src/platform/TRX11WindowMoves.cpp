#include "platform/TRX11WindowMoves.h"

#include "platform/TRX11Connection.h"
#include "platform/TRX11Reply.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

void TRX11WindowMoves::flushToolkit()
{
    if (!qGuiApp)
        return;
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        xcb_flush(x11->connection());
}

bool TRX11WindowMoves::awayFrom(TRX11Connection& x, const QList<quint32>& windows, const QList<QRect>& screens)
{
    if (!x.isOpen())
        return true;
    xcb_connection_t* c = x.connection();
    QList<xcb_translate_coordinates_cookie_t> places;
    QList<xcb_get_geometry_cookie_t> sizes;
    for (const quint32 window : windows) {
        places.append(xcb_translate_coordinates(c, window, x.root(), 0, 0));
        sizes.append(xcb_get_geometry(c, window));
    }
    bool away = true;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        TRX11Reply<xcb_translate_coordinates_reply_t> place(xcb_translate_coordinates_reply(c, places[i], nullptr));
        TRX11Reply<xcb_get_geometry_reply_t> size(xcb_get_geometry_reply(c, sizes[i], nullptr));
        if (!place || !size)
            continue; // gone meanwhile: nothing of it is shown
        const QRect shown(place->dst_x, place->dst_y, size->width, size->height);
        for (const QRect& screen : screens)
            if (screen.intersects(shown))
                away = false;
    }
    return away;
}

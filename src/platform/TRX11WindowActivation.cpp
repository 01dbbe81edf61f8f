#include "platform/TRX11WindowActivation.h"

#include "platform/TRX11Connection.h"
#include "platform/TRX11Reply.h"

#include <xcb/xcb.h>

#include <cstring>

TRX11WindowActivation::TRX11WindowActivation(TRX11Connection& x)
    : m_x(x)
{
}

bool TRX11WindowActivation::activate(quint32 window)
{
    if (!m_x.isOpen() || window == 0)
        return false;
    xcb_connection_t* c = m_x.connection();
    TRX11Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    if (!attributes)
        return false;
    requestActivation(m_x, window, 2, XCB_CURRENT_TIME); // from a pager
    return true;
}

void TRX11WindowActivation::requestActivation(TRX11Connection& x, quint32 window, quint32 source, quint32 time)
{
    xcb_connection_t* c = x.connection();
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = x.atom("_NET_ACTIVE_WINDOW");
    event.data.data32[0] = source;
    event.data.data32[1] = time;
    xcb_send_event(c, 0, x.root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

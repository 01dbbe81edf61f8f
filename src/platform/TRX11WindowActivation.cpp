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
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = m_x.atom("_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2; // from a pager
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, m_x.root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
    return true;
}

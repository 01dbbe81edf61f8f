#include "platform/TRX11SelectionOwnerEvents.h"

#include "platform/TRX11Connection.h"
#include "platform/TRX11Reply.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

std::optional<quint8> watchSelectionOwner(TRX11Connection& x, quint32 selection)
{
    xcb_connection_t* c = x.connection();
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present)
        return std::nullopt;
    TRX11Reply<xcb_xfixes_query_version_reply_t> version(
        xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 1, 0), nullptr));
    if (!version)
        return std::nullopt;
    xcb_xfixes_select_selection_input(c, x.root(), selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(c);
    return xfixes->first_event;
}

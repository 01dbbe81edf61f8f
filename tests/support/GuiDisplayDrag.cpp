#include "support/GuiDisplayDrag.h"

#include "platform/TRX11Connection.h"
#include "platform/TRX11Reply.h"

#include <QProcess>
#include <QString>

#include <xcb/xcb.h>

namespace tavrilen::test {

DisplayDrag::DisplayDrag() = default;

DisplayDrag::~DisplayDrag()
{
    end();
}

bool DisplayDrag::begin()
{
    m_x = std::make_unique<TRX11Connection>();
    if (!m_x->isOpen())
        return false;
    xcb_connection_t* c = m_x->connection();
    // A small window no window manager handles, that takes the press itself.
    const xcb_window_t pad = xcb_generate_id(c);
    const quint32 values[] = {1, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, pad, m_x->root(), 40, 500, 80, 80, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_map_window(c, pad);
    TRX11Reply<xcb_get_input_focus_reply_t> synced(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    m_pressed = QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                                              QStringLiteral("80"), QStringLiteral("540"),
                                                              QStringLiteral("mousedown"), QStringLiteral("1")})
                == 0;
    if (!m_pressed)
        return false;
    xcb_set_selection_owner(c, pad, m_x->atom("XdndSelection"), XCB_CURRENT_TIME);
    xcb_flush(c);
    return true;
}

void DisplayDrag::end()
{
    if (m_pressed)
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
    m_pressed = false;
    // As toolkits do, the selection stays with its owner until its connection goes.
    m_x.reset();
}

} // namespace tavrilen::test

#include "platform/TRX11CursorControl.h"

#include "platform/TRX11Connection.h"
#include "platform/TRX11Reply.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

TRX11CursorControl::TRX11CursorControl(TRX11Connection& x)
    : m_x(x)
{
}

TRX11CursorControl::~TRX11CursorControl()
{
    std::lock_guard lock(m_mutex);
    if (m_depth > 0 && m_usable) {
        xcb_xfixes_show_cursor(m_x.connection(), m_x.root());
        xcb_flush(m_x.connection());
    }
}

bool TRX11CursorControl::ensureXFixes()
{
    if (!m_checked) {
        m_checked = true;
        if (m_x.isOpen()) {
            xcb_connection_t* c = m_x.connection();
            TRX11Reply<xcb_xfixes_query_version_reply_t> version(
                xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
            m_usable = version && version->major_version >= 4;
        }
    }
    return m_usable;
}

void TRX11CursorControl::hideCursor()
{
    std::lock_guard lock(m_mutex);
    if (!ensureXFixes())
        return;
    if (m_depth++ == 0) {
        xcb_xfixes_hide_cursor(m_x.connection(), m_x.root());
        xcb_flush(m_x.connection());
    }
}

void TRX11CursorControl::showCursor()
{
    std::lock_guard lock(m_mutex);
    if (!ensureXFixes() || m_depth == 0)
        return;
    if (--m_depth == 0) {
        xcb_xfixes_show_cursor(m_x.connection(), m_x.root());
        xcb_flush(m_x.connection());
    }
}

bool TRX11CursorControl::isHidden() const
{
    std::lock_guard lock(m_mutex);
    return m_depth > 0;
}

#include "platform/TRX11Mapping.h"

#include "platform/TRX11Connection.h"

#include <xcb/xcb.h>

TRX11Mapping::TRX11Mapping(TRX11Connection& connection)
    : m_connection(connection)
{
}

bool TRX11Mapping::isOpen() const
{
    return m_connection.isOpen();
}

void TRX11Mapping::unmap(const QList<quint32>& windows)
{
    if (!isOpen())
        return;
    for (quint32 window : windows)
        xcb_unmap_window(m_connection.connection(), window);
    xcb_flush(m_connection.connection());
}

void TRX11Mapping::map(const QList<quint32>& windows)
{
    if (!isOpen())
        return;
    for (quint32 window : windows)
        xcb_map_window(m_connection.connection(), window);
    xcb_flush(m_connection.connection());
}

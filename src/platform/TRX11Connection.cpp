#include "platform/TRX11Connection.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

TRX11Connection& TRX11Connection::shared()
{
    static TRX11Connection connection;
    return connection;
}

TRX11Connection::TRX11Connection(const QByteArray& displayName)
{
    int screenNumber = 0;
    m_connection = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    if (const int failure = xcb_connection_has_error(m_connection)) {
        m_error = QStringLiteral("Cannot connect to the X display \"%1\" (error %2).")
                      .arg(QString::fromLocal8Bit(displayName.isEmpty() ? qgetenv("DISPLAY") : displayName))
                      .arg(failure);
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; it.rem > 0 && i < screenNumber; ++i)
        xcb_screen_next(&it);
    if (it.rem > 0)
        m_screen = it.data;
    else
        m_error = QStringLiteral("The X display has no screen %1.").arg(screenNumber);
}

TRX11Connection::~TRX11Connection()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

quint32 TRX11Connection::root() const
{
    return m_screen ? m_screen->root : 0;
}

quint32 TRX11Connection::atom(const char* name)
{
    const QByteArray key(name);
    {
        std::lock_guard lock(m_atomsMutex);
        if (auto it = m_atoms.constFind(key); it != m_atoms.constEnd())
            return *it;
    }
    if (!isOpen())
        return XCB_ATOM_NONE;
    const auto cookie = xcb_intern_atom(m_connection, 0, uint16_t(key.size()), key.constData());
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(m_connection, cookie, nullptr), &std::free);
    const quint32 value = reply ? quint32(reply->atom) : quint32(XCB_ATOM_NONE);
    std::lock_guard lock(m_atomsMutex);
    m_atoms.insert(key, value);
    return value;
}

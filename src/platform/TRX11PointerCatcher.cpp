#include "platform/TRX11PointerCatcher.h"

#include "platform/TRX11Connection.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegion>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace {
// The cross of the X cursor font, and its mask.
constexpr std::uint16_t crosshairGlyph = 34;
} // namespace

TRX11PointerCatcher::TRX11PointerCatcher(const QRect& area, const QList<QRect>& holes, QObject* parent)
    : QObject(parent)
    , m_connection(std::make_unique<TRX11Connection>())
{
    if (!m_connection->isOpen()) {
        m_error = m_connection->error();
        return;
    }
    xcb_connection_t* connection = m_connection->connection();
    QRegion region(area);
    for (const QRect& hole : holes)
        region -= hole;
    if (region.isEmpty()) {
        m_error = QStringLiteral("Nothing is left of the area to take the pointer on.");
        return;
    }
    // The cross tells the pointer is taken here.
    const xcb_font_t font = xcb_generate_id(connection);
    xcb_open_font(connection, font, std::uint16_t(std::strlen("cursor")), "cursor");
    m_cursor = xcb_generate_id(connection);
    xcb_create_glyph_cursor(connection, m_cursor, font, font, crosshairGlyph, crosshairGlyph + 1, 0, 0, 0, 0xffff,
                            0xffff, 0xffff);
    xcb_close_font(connection, font);
    for (const QRect& part : region) {
        const xcb_window_t window = xcb_generate_id(connection);
        // Values in the order of their bits: override-redirect, event mask, cursor.
        const std::uint32_t values[] = {1,
                                        XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE
                                            | XCB_EVENT_MASK_BUTTON_MOTION,
                                        m_cursor};
        const xcb_void_cookie_t made = xcb_create_window_checked(
            connection, 0, window, m_connection->root(), std::int16_t(part.x()), std::int16_t(part.y()),
            std::uint16_t(part.width()), std::uint16_t(part.height()), 0, XCB_WINDOW_CLASS_INPUT_ONLY,
            XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK | XCB_CW_CURSOR, values);
        if (xcb_generic_error_t* failure = xcb_request_check(connection, made)) {
            m_error = QStringLiteral("The pointer cannot be taken on the screen (X error %1).").arg(failure->error_code);
            std::free(failure);
            return;
        }
        m_windows << window;
        // Named, and the program's, as window lists show them.
        const QByteArray name = QByteArrayLiteral("Drawing area");
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            std::uint32_t(name.size()), name.constData());
        const std::uint32_t pid = std::uint32_t(QCoreApplication::applicationPid());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, m_connection->atom("_NET_WM_PID"),
                            XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_map_window(connection, window);
    }
    raiseWindows();
    // A window the desktop raises or maps later (a window manager raising a window the pointer
    // entered or clicked) would lie over these and take the presses meant for the area: every
    // change of the stacking is heard, and these windows go back on top.
    const std::uint32_t rootEvents[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_change_window_attributes(connection, m_connection->root(), XCB_CW_EVENT_MASK, rootEvents);
    xcb_flush(connection);
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TRX11PointerCatcher::readEvents);
    m_open = true;
}

TRX11PointerCatcher::~TRX11PointerCatcher()
{
    m_notifier.reset();
    if (!m_connection->isOpen())
        return;
    xcb_connection_t* connection = m_connection->connection();
    for (const quint32 window : m_windows)
        xcb_destroy_window(connection, window);
    if (m_cursor)
        xcb_free_cursor(connection, m_cursor);
    xcb_flush(connection);
}

void TRX11PointerCatcher::raiseWindows()
{
    xcb_connection_t* connection = m_connection->connection();
    const std::uint32_t above[] = {XCB_STACK_MODE_ABOVE};
    for (const quint32 window : m_windows)
        xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, above);
}

void TRX11PointerCatcher::readEvents()
{
    xcb_connection_t* connection = m_connection->connection();
    // XCB may have read several events off the socket at once: all are taken here. A receiver
    // may end this catcher (with deleteLater, as it is the sender).
    bool restack = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        const std::uint8_t type = event->response_type & 0x7f;
        std::optional<QPoint> position;
        int kind = 0;
        if (type == XCB_CONFIGURE_NOTIFY || type == XCB_MAP_NOTIFY) {
            // Another window moved in the stack or came: these go back over it. Their own
            // restacking is told too, and needs nothing.
            const xcb_window_t changed = type == XCB_CONFIGURE_NOTIFY
                                             ? reinterpret_cast<xcb_configure_notify_event_t*>(event)->window
                                             : reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            if (!m_windows.contains(changed))
                restack = true;
        } else if (type == XCB_BUTTON_PRESS) {
            const auto* press = reinterpret_cast<xcb_button_press_event_t*>(event);
            if (press->detail == XCB_BUTTON_INDEX_1 && !m_pressed) {
                m_pressed = true;
                position = QPoint(press->root_x, press->root_y);
                kind = 1;
            }
        } else if (type == XCB_MOTION_NOTIFY) {
            const auto* motion = reinterpret_cast<xcb_motion_notify_event_t*>(event);
            if (m_pressed) {
                position = QPoint(motion->root_x, motion->root_y);
                kind = 2;
            }
        } else if (type == XCB_BUTTON_RELEASE) {
            const auto* release = reinterpret_cast<xcb_button_release_event_t*>(event);
            if (release->detail == XCB_BUTTON_INDEX_1 && m_pressed) {
                m_pressed = false;
                position = QPoint(release->root_x, release->root_y);
                kind = 3;
            }
        }
        std::free(event);
        if (!position)
            continue;
        const QPointer<TRX11PointerCatcher> self(this);
        if (kind == 1)
            emit pressed(*position);
        else if (kind == 2)
            emit moved(*position);
        else
            emit released(*position);
        if (!self)
            return;
    }
    if (restack) {
        raiseWindows();
        xcb_flush(connection);
    }
}

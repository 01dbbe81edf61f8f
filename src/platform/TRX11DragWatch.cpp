#include "platform/TRX11DragWatch.h"

#include "platform/TRX11Reply.h"
#include "platform/TRX11SelectionOwnerEvents.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>

TRX11DragWatch::TRX11DragWatch(const QByteArray& displayName, QObject* parent)
    : QObject(parent)
    , m_x(displayName)
{
    m_buttons.setInterval(buttonPollMs);
    connect(&m_buttons, &QTimer::timeout, this, &TRX11DragWatch::checkButtons);
    if (!m_x.isOpen())
        return;
    m_selection = m_x.atom("XdndSelection");
    const std::optional<quint8> xfixesEvent = watchSelectionOwner(m_x, m_selection);
    if (!xfixesEvent)
        return;
    m_xfixesEvent = *xfixesEvent;
    xcb_connection_t* c = m_x.connection();
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TRX11DragWatch::readEvents);
}

TRX11DragWatch::~TRX11DragWatch() = default;

void TRX11DragWatch::readEvents()
{
    xcb_connection_t* c = m_x.connection();
    // The last report counts: a drag may start and end between two reads.
    std::optional<bool> owned;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        if ((event->response_type & 0x7f) == m_xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
            owned = notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && notify->owner != XCB_NONE;
        }
        std::free(event);
    }
    if (xcb_connection_has_error(c)) {
        // The display went away: nothing more will come on this connection.
        m_notifier->setEnabled(false);
        m_buttons.stop();
        setDragging(false);
        return;
    }
    if (!owned)
        return;
    // A drag is made with a button held; a selection taken without one is no drag.
    setDragging(*owned && anyButtonDown());
}

bool TRX11DragWatch::anyButtonDown()
{
    xcb_connection_t* c = m_x.connection();
    TRX11Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, m_x.root()), nullptr));
    constexpr quint16 buttons = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 | XCB_KEY_BUT_MASK_BUTTON_3
                                | XCB_KEY_BUT_MASK_BUTTON_4 | XCB_KEY_BUT_MASK_BUTTON_5;
    return pointer && (pointer->mask & buttons) != 0;
}

void TRX11DragWatch::checkButtons()
{
    if (!anyButtonDown())
        setDragging(false);
}

void TRX11DragWatch::setDragging(bool dragging)
{
    if (dragging)
        m_buttons.start();
    else
        m_buttons.stop();
    if (dragging == m_dragging)
        return;
    m_dragging = dragging;
    emit draggingChanged(dragging);
}

#include "platform/TRCompositorWatch.h"

#include "platform/TRX11Reply.h"
#include "platform/TRX11SelectionOwnerEvents.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>

TRCompositorWatch::TRCompositorWatch(const QByteArray& displayName, QObject* parent)
    : QObject(parent)
    , m_x(displayName)
{
    if (!m_x.isOpen())
        return;
    xcb_connection_t* c = m_x.connection();
    m_composited = compositingManagerRuns(m_x);

    const std::optional<quint8> xfixesEvent = watchSelectionOwner(m_x, selectionAtom(m_x));
    if (!xfixesEvent)
        return;
    m_xfixesEvent = *xfixesEvent;
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TRCompositorWatch::readEvents);
    // An owner that changed between the first question and the subscription is caught here.
    m_composited = compositingManagerRuns(m_x);
}

TRCompositorWatch::~TRCompositorWatch() = default;

quint32 TRCompositorWatch::selectionAtom(TRX11Connection& x)
{
    // The screen the connection's root belongs to names the selection.
    int screenNumber = 0;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(x.connection())); it.rem > 0;
         xcb_screen_next(&it), ++screenNumber)
        if (it.data->root == x.root())
            break;
    return x.atom(QByteArrayLiteral("_NET_WM_CM_S").append(QByteArray::number(screenNumber)).constData());
}

bool TRCompositorWatch::compositingManagerRuns(TRX11Connection& x)
{
    if (!x.isOpen())
        return false;
    xcb_connection_t* c = x.connection();
    TRX11Reply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selectionAtom(x)), nullptr));
    return reply && reply->owner != XCB_NONE;
}

void TRCompositorWatch::readEvents()
{
    xcb_connection_t* c = m_x.connection();
    bool ownerChanged = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        if ((event->response_type & 0x7f) == m_xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY)
            ownerChanged = true;
        std::free(event);
    }
    if (xcb_connection_has_error(c)) {
        // The display went away: nothing more will come on this connection.
        m_notifier->setEnabled(false);
        return;
    }
    if (!ownerChanged)
        return;
    const bool composited = compositingManagerRuns(m_x);
    if (composited == m_composited)
        return;
    m_composited = composited;
    emit compositedChanged(composited);
}

#include "platform/TRX11StartupNotification.h"

#include "platform/TRX11Connection.h"
#include "platform/TRX11WindowActivation.h"

#include <QRegularExpression>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>

TRX11StartupNotification::TRX11StartupNotification(TRX11Connection& x)
    : m_x(x)
{
}

TRX11StartupNotification::~TRX11StartupNotification()
{
    if (m_sender && m_x.isOpen()) {
        xcb_destroy_window(m_x.connection(), m_sender);
        xcb_flush(m_x.connection());
    }
}

std::optional<quint32> TRX11StartupNotification::timestampOf(const QByteArray& id)
{
    static const QRegularExpression time(QStringLiteral("_TIME([0-9]+)$"));
    const QRegularExpressionMatch match = time.match(QString::fromUtf8(id));
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qulonglong value = match.captured(1).toULongLong(&ok);
    if (!ok || value > 0xffffffffULL)
        return std::nullopt;
    return quint32(value);
}

QByteArray TRX11StartupNotification::removeMessage(const QByteArray& id)
{
    // A value with spaces, quotes or backslashes is quoted, and those escaped.
    QByteArray value = id;
    if (value.contains(' ') || value.contains('"') || value.contains('\\')) {
        value.replace('\\', "\\\\").replace('"', "\\\"");
        value = '"' + value + '"';
    }
    return "remove: ID=" + value;
}

bool TRX11StartupNotification::complete(const QByteArray& id)
{
    if (!m_x.isOpen() || id.isEmpty())
        return false;
    xcb_connection_t* c = m_x.connection();
    if (!m_sender) {
        m_sender = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_sender, m_x.root(), -100, -100, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    // The message, with its closing zero byte, in pieces of 20 bytes: the first piece says it
    // begins, the others go on.
    QByteArray message = removeMessage(id);
    message.append('\0');
    const xcb_atom_t begin = m_x.atom("_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = m_x.atom("_NET_STARTUP_INFO");
    for (qsizetype offset = 0; offset < message.size(); offset += 20) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = m_sender;
        event.type = offset == 0 ? begin : more;
        const qsizetype length = std::min<qsizetype>(20, message.size() - offset);
        std::memcpy(event.data.data8, message.constData() + offset, size_t(length));
        xcb_send_event(c, 0, m_x.root(), XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
    }
    xcb_flush(c);
    return true;
}

bool TRX11StartupNotification::activate(quint32 window, const QByteArray& id)
{
    if (!m_x.isOpen() || window == 0)
        return false;
    xcb_connection_t* c = m_x.connection();
    const std::optional<quint32> time = timestampOf(id);
    if (!id.isEmpty())
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, m_x.atom("_NET_STARTUP_ID"), m_x.atom("UTF8_STRING"), 8,
                            quint32(id.size()), id.constData());
    if (time) {
        const quint32 value = *time;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, m_x.atom("_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32,
                            1, &value);
    }
    // From an application, with the time of the user's request.
    TRX11WindowActivation::requestActivation(m_x, window, 1, time ? *time : XCB_CURRENT_TIME);
    return true;
}

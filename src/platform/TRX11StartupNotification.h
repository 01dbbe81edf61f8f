#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

class TRX11Connection;

// The desktop's startup notification (freedesktop.org's startup-notification protocol): a
// launcher that starts the program gives it a startup id (DESKTOP_STARTUP_ID), shows that it is
// starting until the program says it is done, and lets the window the start opens take the
// focus. A window manager that prevents focus stealing gives a window the focus when the start
// that asked for it was the user's last action: the id carries its time ("_TIME<ms>"), which
// goes with the activation.
class TRX11StartupNotification {
public:
    explicit TRX11StartupNotification(TRX11Connection& x);
    ~TRX11StartupNotification();
    TRX11StartupNotification(const TRX11StartupNotification&) = delete;
    TRX11StartupNotification& operator=(const TRX11StartupNotification&) = delete;

    // The X server time an id was made at, when it says.
    static std::optional<quint32> timestampOf(const QByteArray& id);
    // The message that ends the start of that id ("remove: ID=…", the value quoted as the
    // protocol wants).
    static QByteArray removeMessage(const QByteArray& id);

    // The start is over: the launcher stops showing it. False without a display.
    bool complete(const QByteArray& id);
    // The window (a client window) comes to the front with the focus as the start of that id
    // asked: it is tagged with the id and the id's time, and the window manager asked to
    // activate it. False without a display.
    bool activate(quint32 window, const QByteArray& id);

private:
    TRX11Connection& m_x;
    // The window the messages are sent from (never shown).
    quint32 m_sender = 0;
};

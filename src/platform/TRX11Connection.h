#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <mutex>

struct xcb_connection_t;
struct xcb_screen_t;

// A connection of our own to the X server (the toolkit keeps its own), shared by the platform
// services that read screens, windows and the pointer. XCB connections may be used from any
// thread.
class TRX11Connection {
public:
    // The connection to $DISPLAY, opened on first use.
    static TRX11Connection& shared();

    // displayName: as in $DISPLAY; empty uses $DISPLAY.
    explicit TRX11Connection(const QByteArray& displayName = {});
    ~TRX11Connection();
    TRX11Connection(const TRX11Connection&) = delete;
    TRX11Connection& operator=(const TRX11Connection&) = delete;

    // False when the server could not be reached; error() says why.
    bool isOpen() const { return m_screen != nullptr; }
    QString error() const { return m_error; }

    xcb_connection_t* connection() const { return m_connection; }
    xcb_screen_t* screen() const { return m_screen; }
    quint32 root() const;

    // The atom of the name, interned once.
    quint32 atom(const char* name);

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_screen_t* m_screen = nullptr;
    QString m_error;
    std::mutex m_atomsMutex;
    QHash<QByteArray, quint32> m_atoms;
};

#pragma once

#include "platform/TRPortalRequest.h"

#include <QDBusConnection>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// The desktop portal (xdg-desktop-portal) of a Wayland session, over the session bus: what it
// offers, the handle of a window of ours its dialogs attach to, and the non-interactive
// screenshot. The screen cast and the global shortcuts are sessions of their own
// (TRPortalScreenCast, TRPortalGlobalShortcuts) over the same portal.
class TRDesktopPortal : public QObject {
    Q_OBJECT
public:
    static inline const QString screenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
    static inline const QString screenCastInterface = QStringLiteral("org.freedesktop.portal.ScreenCast");
    static inline const QString globalShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

    // What the portal offers, once asked.
    struct Offer {
        // Something answers as the portal on the session bus.
        bool reachable = false;
        bool screenshot = false;
        bool screenCast = false;
        // ScreenCast's AvailableSourceTypes: 1 monitor, 2 window, 4 virtual.
        uint castSourceTypes = 0;
        // ScreenCast's AvailableCursorModes: 1 hidden, 2 drawn in, 4 beside the frames.
        uint castCursorModes = 0;
        bool globalShortcuts = false;
        // Why the portal could not be asked, for the log.
        QString problem;

        bool castsWindows() const { return screenCast && (castSourceTypes & 2u); }
        bool castsMonitors() const { return screenCast && (castSourceTypes & 1u); }
    };

    // A screenshot's outcome: the picture, or why there is none.
    struct Shot {
        TRPortalAnswer::Outcome outcome = TRPortalAnswer::Outcome::Failed;
        QImage image;
        // The portal's error or a file that would not read, for the log.
        QString problem;
    };

    // How long a screenshot may take before it counts as unanswered: long enough for a
    // compositor under load, short enough that a dialog nobody sees does not keep the user
    // waiting in silence.
    static constexpr std::chrono::milliseconds screenshotTimeout{10000};
    // Asked from a window of ours that has the focus, the desktop's own question may stay open
    // while the user reads it.
    static constexpr std::chrono::milliseconds questionTimeout{120000};

    explicit TRDesktopPortal(const QDBusConnection& bus, QObject* parent = nullptr);

    QDBusConnection bus() const { return m_bus; }

    // Asks once what the portal offers (the portal may be started by D-Bus activation); `done`
    // runs on the main thread, at once when the answer is known.
    void whenProbed(QObject* context, std::function<void(const Offer&)> done);
    std::optional<Offer> offer() const { return m_offer; }

    // The picture of the whole desktop the portal's Screenshot gives without asking the user to
    // pick anything (interactive=false). The file the portal wrote for it is read and removed.
    void screenshot(std::chrono::milliseconds timeout, QObject* context, std::function<void(const Shot&)> done);

    // The handle ("x11:" and the window's id in hexadecimal) of a window of ours the desktop can
    // put its dialogs over: the focused one, else one that is shown; empty when none is.
    static QString parentWindow();
    // The interfaces an introspection's XML names.
    static QStringList interfacesIn(const QString& introspection);

private:
    void probe();
    void probed();

    QDBusConnection m_bus;
    std::optional<Offer> m_offer;
    bool m_probing = false;
    Offer m_probe;
    struct Waiting {
        QPointer<QObject> context;
        std::function<void(const Offer&)> done;
    };
    QList<Waiting> m_waiting;
};

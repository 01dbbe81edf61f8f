#pragma once

#include "platform/TRPortalRequest.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>

class TRDesktopPortal;

// One screen-cast session of the desktop portal (org.freedesktop.portal.ScreenCast): the
// session is made, the sources chosen (by the desktop's own chooser, or as the restore token
// says the user chose before), the cast started and its PipeWire remote opened; the frames are
// then read with TRCastFrameReader. A window capture casts one window for one frame; a recording
// casts a monitor for as long as it records. Closing (or destroying) the object ends the cast.
class TRPortalScreenCast : public QObject {
    Q_OBJECT
public:
    // Source types, as the portal counts them.
    static constexpr uint monitor = 1;
    static constexpr uint window = 2;
    // Cursor modes: hidden, drawn into the frames, or sent beside them.
    static constexpr uint cursorHidden = 1;
    static constexpr uint cursorEmbedded = 2;

    struct Stream {
        quint32 node = 0;
        QPoint position;
        QSize size;
        uint sourceType = 0;
    };

    struct Started {
        TRPortalAnswer::Outcome outcome = TRPortalAnswer::Outcome::Failed;
        QList<Stream> streams;
        // What the next session passes to get the same sources without the chooser; empty when
        // the desktop gave none (it keeps none, or the user did not allow it to).
        QString restoreToken;
        // The PipeWire remote's descriptor, the caller's to hand on (or close); -1 without one.
        int remoteFd = -1;
        // The portal's error, for the log.
        QString problem;

        bool ok() const { return outcome == TRPortalAnswer::Outcome::Granted && remoteFd >= 0 && !streams.isEmpty(); }
    };

    struct Options {
        uint types = monitor;
        // From an earlier session; empty: the desktop's chooser asks.
        QString restoreToken;
        // 0 leaves the cursor to the desktop.
        uint cursorMode = 0;
        // How long each step may take; the chooser waits for the user.
        std::chrono::milliseconds timeout{120000};
    };

    explicit TRPortalScreenCast(TRDesktopPortal& portal, QObject* parent = nullptr);
    ~TRPortalScreenCast() override;

    // Runs the steps; `done` runs once, on the main thread.
    void start(const Options& options, std::function<void(const Started&)> done);
    // Ends the cast (the desktop stops its stream).
    void close();

    // The streams of Start's results (a(ua{sv})).
    static QList<Stream> streamsIn(const QVariant& streams);

signals:
    // The desktop closed the session of a cast that had started (the user stopped sharing).
    void closedByDesktop();

private slots:
    void sessionClosed(const QVariantMap& details);

private:
    // The session's "Closed" signal is no longer listened to.
    void stopWatchingClose();
    void selectSources(const Options& options);
    void startCast(const Options& options);
    void openRemote();
    void fail(const TRPortalAnswer& answer);
    void finish();

    TRDesktopPortal& m_portal;
    QString m_session;
    bool m_watchingClose = false;
    Started m_started;
    std::function<void(const Started&)> m_done;
};

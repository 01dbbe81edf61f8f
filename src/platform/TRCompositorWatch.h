#pragma once

#include "platform/TRX11Connection.h"

#include <QObject>

#include <memory>

class QSocketNotifier;

// Whether a compositing manager runs on the X display, followed as it comes and goes.
// Without one, translucent windows draw black where they should let the screen through, so
// windows that rely on translucency shape themselves instead. A compositing manager owns the
// selection "_NET_WM_CM_S<screen>"; the watch asks the server to report every change of that
// owner on a connection of its own.
class TRCompositorWatch : public QObject {
    Q_OBJECT
public:
    // displayName: as in $DISPLAY; empty uses $DISPLAY.
    explicit TRCompositorWatch(const QByteArray& displayName = {}, QObject* parent = nullptr);
    ~TRCompositorWatch() override;

    bool isComposited() const { return m_composited; }

    // Asked once, on any connection.
    static bool compositingManagerRuns(TRX11Connection& x);

signals:
    void compositedChanged(bool composited);

private:
    void readEvents();
    static quint32 selectionAtom(TRX11Connection& x);

    TRX11Connection m_x;
    quint8 m_xfixesEvent = 0;
    bool m_composited = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

#pragma once

#include "platform/TRX11Connection.h"

#include <QObject>
#include <QTimer>

#include <memory>

class QSocketNotifier;

// Whether a drag and drop runs anywhere on the X display. X tells a program nothing of drags
// between other programs' windows, but every XDND drag starts by taking the selection
// "XdndSelection": the watch asks the server (XFixes) to report each change of its owner on a
// connection of its own. Toolkits keep the selection after the drop, so the end of a drag is
// the owner letting it go, or the pointer's buttons all coming up, which the watch looks at
// while a drag runs.
class TRX11DragWatch : public QObject {
    Q_OBJECT
public:
    // How often the pointer's buttons are looked at while a drag runs.
    static constexpr int buttonPollMs = 100;

    // displayName: as in $DISPLAY; empty uses $DISPLAY.
    explicit TRX11DragWatch(const QByteArray& displayName = {}, QObject* parent = nullptr);
    ~TRX11DragWatch() override;

    // False without a display or without XFixes: no drag is ever reported then.
    bool isWatching() const { return m_notifier != nullptr; }
    bool isDragging() const { return m_dragging; }

signals:
    void draggingChanged(bool dragging);

private:
    void readEvents();
    void checkButtons();
    bool anyButtonDown();
    void setDragging(bool dragging);

    TRX11Connection m_x;
    quint32 m_selection = 0;
    quint8 m_xfixesEvent = 0;
    bool m_dragging = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_buttons;
};

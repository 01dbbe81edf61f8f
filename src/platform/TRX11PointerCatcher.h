#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>

class QSocketNotifier;
class TRX11Connection;

// Takes the left button's presses on one area of the screen, and only there: invisible X windows
// (of the InputOnly class, which draw nothing and so hide nothing, with or without a compositing
// manager) lie over the area less its holes, and a press elsewhere reaches whatever lies below it
// as always. A press that lands on them is followed to its release wherever the pointer goes.
// Positions are device pixels of the root window. The windows are named "Drawing area". Main
// thread; a connection of its own.
class TRX11PointerCatcher : public QObject {
    Q_OBJECT
public:
    // holes: parts of the area left to the windows below (the recording's controls).
    explicit TRX11PointerCatcher(const QRect& area, const QList<QRect>& holes = {}, QObject* parent = nullptr);
    ~TRX11PointerCatcher() override;

    // False when the X server could not be reached or the windows not made; error() says why.
    bool isOpen() const { return m_open; }
    QString error() const { return m_error; }

signals:
    void pressed(const QPoint& position);
    void moved(const QPoint& position);
    void released(const QPoint& position);

private:
    void raiseWindows();
    void readEvents();

    std::unique_ptr<TRX11Connection> m_connection;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QList<quint32> m_windows;
    quint32 m_cursor = 0;
    bool m_open = false;
    bool m_pressed = false;
    QString m_error;
};

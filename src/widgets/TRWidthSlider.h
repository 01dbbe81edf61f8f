#pragma once

#include <QAbstractSlider>
#include <QString>

class TRNotificationCenter;

// The line-width slider: a thin-end dot, a 72-point track from x 14 to 86 on which every value
// of the range has its own place, the knob, and a thick-end dot. A press left of the track sets the minimum and right
// of it the maximum; a press on the track starts a drag. Every change is sent as activated(). Never takes the keyboard
// focus, and the wheel passes it by (a change the owner would not hear of).
//
// The first slider drawn in the process follows the editor menu's "editor width +" and
// "editor width -" (two steps up or down) on the notification centre it was given.
class TRWidthSlider : public QAbstractSlider {
    Q_OBJECT
public:
    static const QString editorWidthPlus;
    static const QString editorWidthMinus;

    // The notification centre may be null: the slider then follows no menu.
    explicit TRWidthSlider(TRNotificationCenter* notifications = nullptr, QWidget* parent = nullptr);
    ~TRWidthSlider() override;

    bool isDragStarted() const { return m_isDragStarted; }
    bool isCached() const { return m_isCached; }

    void widthInc();
    void widthDec();
    void sendAction();

    // The value a pointer at x (slider coordinates, truncated) stands for: the one whose knob is
    // drawn nearest (before the range holds it).
    int valueAt(int x) const;

signals:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void followMenu();

    TRNotificationCenter* m_notifications;
    bool m_isCached = false;
    bool m_isDragStarted = false;
};

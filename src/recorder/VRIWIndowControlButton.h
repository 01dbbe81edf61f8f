#pragma once

#include <QImage>
#include <QWidget>

#include <array>

class VRICompositeButtonProtocol;
class VRIWindowControlButtonProtocol;

// One of the recording frame's title buttons (close, minimise, full screen), drawn from four
// pictures by state: 0 inactive, 1 normal, 2 hover, 3 pressed. Hovering one shows the signs on
// all three (through the delegate); while the mouse button is held the locker's mouse handling is
// suspended. A disabled button shows the inactive picture and ignores the mouse.
class VRIWIndowControlButton : public QWidget {
    Q_OBJECT
public:
    enum Type { Close = 0, Minimise = 1, FullScreen = 3 };
    enum State { Inactive = 0, Normal = 1, Hovered = 2, Pressed = 3 };

    explicit VRIWIndowControlButton(QWidget* parent = nullptr);

    int buttonType() const { return m_buttonType; }
    void setButtonType(int type) { m_buttonType = type; }
    // Key window, pointer outside, normal; the type's pictures (6 is the graphite appearance).
    void initButton(int aquaColorVariant);
    // The picture names by state; empty for an unknown type.
    QStringList imageNames() const { return m_names; }

    int controlButtonState() const { return m_state; }
    void setControlButtonState(int state);
    bool isDisabled() const { return m_isDisabled; }
    void setIsDisabled(bool disabled);
    bool windowIsKey() const { return m_windowIsKey; }
    void setWindowIsKey(bool key) { m_windowIsKey = key; }
    bool isMouseInside() const { return m_isMouseInside; }
    bool isMousePressed() const { return m_isMousePressed; }
    // The picture drawn now.
    int drawnState() const { return m_isDisabled ? Inactive : m_state; }

    // Not owned; may be null.
    void setDelegate(VRIWindowControlButtonProtocol* delegate) { m_delegate = delegate; }
    void setLockerDelegate(VRICompositeButtonProtocol* locker) { m_locker = locker; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void entered();
    void exited();

    int m_buttonType = Close;
    int m_state = Normal;
    bool m_isDisabled = false;
    bool m_windowIsKey = true;
    bool m_isMouseInside = false;
    bool m_isMousePressed = false;
    QStringList m_names;
    VRIWindowControlButtonProtocol* m_delegate = nullptr;
    VRICompositeButtonProtocol* m_locker = nullptr;
};

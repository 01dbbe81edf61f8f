#pragma once

#include "widgets/TREditorButton.h"

#include <QString>

#include <array>

class VRICompositeButtonProtocol;

// The recorder's self-drawing button: three named pictures (left cap, centre, right cap) for
// each of its looks, drawn from the bottom edge with the editor buttons' art and state cache.
// States: Normal (1), Hovered (2), Down (3, the pressed look). A checked button shows the pressed
// look whatever its state. A click inside runs the clicked() signal first and then inverts the
// checked state; pressing, dragging out and releasing runs nothing. While the mouse button is held
// the delegate's mouse handling is locked.
class VRIThreeSliceButton : public TREditorButton {
    Q_OBJECT
public:
    explicit VRIThreeSliceButton(QWidget* parent = nullptr);

    // The pictures of one look, by state: Normal, Hovered, Down.
    struct Slices {
        QString left, center, right;
    };
    void setSlices(int state, const Slices& slices);
    Slices slices(int state) const;
    void clearSlices();

    // Widths of the three slices and their height, in points (truncated to whole points).
    void setSizesForButtonLeftW(double leftW, double centerW, double rightW, double height);
    int leftW() const { return m_leftW; }
    int centerW() const { return m_centerW; }
    int rightW() const { return m_rightW; }
    int sliceHeight() const { return m_height; }

    int buttonStates() const { return state(); }
    void setButtonStates(int state) { setState(state); }
    bool mouseIsInside() const { return m_mouseIsInside; }
    bool isMousePressed() const { return m_isMousePressed; }

    // Not owned; may be null.
    VRICompositeButtonProtocol* delegate() const { return m_delegate; }
    void setDelegate(VRICompositeButtonProtocol* delegate) { m_delegate = delegate; }

protected:
    void drawCache(QPainter& painter, const QRectF& rect) override;
    int cachedState() const override;
    // Whether the pressed look is drawn whatever the state.
    virtual bool showsPressedLook() const { return isChecked(); }
    // The look of hovering and of pressing (a subclass may keep the normal look instead).
    virtual int hoverState() const { return Hovered; }
    virtual int downState() const { return Down; }
    void drawSlices(QPainter& painter, const QRectF& rect);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void entered();
    void exited();

    std::array<Slices, 3> m_slices;
    int m_leftW = 0;
    int m_centerW = 0;
    int m_rightW = 0;
    int m_height = 0;
    bool m_mouseIsInside = false;
    bool m_isMousePressed = false;
    VRICompositeButtonProtocol* m_delegate = nullptr;
};

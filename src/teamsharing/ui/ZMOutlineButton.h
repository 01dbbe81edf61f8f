#pragma once

#include <QColor>
#include <QPushButton>

// A push button drawn as a rounded outline that fills grey under the pointer, or, as the share
// variant, solid blue that turns white with a blue outline under the pointer. A press and a
// release over the button click it (a release elsewhere does nothing); the click is handed on
// once the release has been dealt with.
class ZMOutlineButton : public QPushButton {
public:
    explicit ZMOutlineButton(const QString& title, QWidget* parent = nullptr);

    bool isSharebutton() const { return m_isSharebutton; }
    void setIsSharebutton(bool share)
    {
        m_isSharebutton = share;
        update();
    }
    // The plain button's looks; unset, it is drawn in the desktop's colours.
    QColor outlineColor() const { return m_outlineColor; }
    void setOutlineColor(const QColor& colour)
    {
        m_outlineColor = colour;
        update();
    }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& colour)
    {
        m_backgroundColor = colour;
        update();
    }
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& colour)
    {
        m_textColor = colour;
        update();
    }

    bool isHovered() const { return m_isHovered; }
    bool isPressed() const { return m_isPressed; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool m_isSharebutton = false;
    bool m_isHovered = false;
    bool m_isPressed = false;
    QColor m_outlineColor;
    QColor m_backgroundColor;
    QColor m_textColor;
};

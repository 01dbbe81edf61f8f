#pragma once

#include <QAbstractButton>
#include <QColor>

#include <optional>

// A self-drawn button: a rounded box filled with a vertical gradient, with up to two borders.
// Tag 123 makes it a toggle whose look follows its state (on: a dark gradient, white title);
// any other tag makes a push button that is on only while it is being clicked, its gradient
// turned upside down meanwhile.
class TRGradientButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int toggleTag = 123;

    // What the button looks like in its current state.
    struct Look {
        QColor startColor; // at the top edge
        QColor endColor;   // at the bottom edge
        std::optional<QColor> outerBorder;
        std::optional<QColor> innerBorder;
        QColor titleColor;
    };

    explicit TRGradientButton(QWidget* parent = nullptr);

    int tag() const { return m_tag; }
    void setTag(int tag);
    bool isToggle() const { return m_tag == toggleTag; }
    // 1 while on (a toggle that is checked, a push button while held), else 0.
    int state() const;
    void setState(int state);

    QColor topColor() const { return m_topColor; }
    void setTopColor(const QColor& color) { m_topColor = color; update(); }
    QColor bottomColor() const { return m_bottomColor; }
    void setBottomColor(const QColor& color) { m_bottomColor = color; update(); }
    std::optional<QColor> outerBorderColor() const { return m_outerBorderColor; }
    void setOuterBorderColor(std::optional<QColor> color) { m_outerBorderColor = color; update(); }
    std::optional<QColor> innerBorderColor() const { return m_innerBorderColor; }
    void setInnerBorderColor(std::optional<QColor> color) { m_innerBorderColor = color; update(); }
    int borderRadius() const { return m_borderRadius; }
    void setBorderRadius(int radius) { m_borderRadius = radius; update(); }
    // Black until one is chosen.
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    // While set, clicks do nothing (a toggle keeps its state).
    bool isButtonPressed() const { return m_isButtonPressed; }
    void setIsButtonPressed(bool pressed) { m_isButtonPressed = pressed; }

    Look look() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_tag = 0;
    QColor m_topColor{0xff, 0xff, 0xff};
    QColor m_bottomColor{0xe6, 0xe6, 0xe6};
    std::optional<QColor> m_outerBorderColor;
    std::optional<QColor> m_innerBorderColor;
    int m_borderRadius = 4;
    QColor m_textColor{Qt::black};
    bool m_isButtonPressed = false;
};

#pragma once

#include <QAbstractButton>
#include <QColor>

// The tabs and the big buttons of the login form: a picture per state (normal, hovered,
// pressed) with the title over it. A selected button is drawn pressed and ignores the pointer,
// so a chosen tab cannot be chosen again.
class TRSwitchButton : public QAbstractButton {
    Q_OBJECT
public:
    enum ButtonState { Normal = 0, Hovered = 1, Pressed = 2 };

    explicit TRSwitchButton(QWidget* parent = nullptr);

    bool isButtonSelected() const { return m_isButtonSelected; }
    void setIsButtonSelected(bool selected);
    int buttonState() const { return m_buttonState; }
    void setButtonState(int state);

    bool boldText = false;
    bool textWithShadow = false;
    bool isFacebookLogo = false;
    QString defaultName;
    QString hoveredName;
    QString pressedName;
    double fontSize = 13;
    QColor pressedColor;
    QColor defaultColor;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_isButtonSelected = false;
    int m_buttonState = Normal;
};

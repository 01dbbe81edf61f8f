#pragma once

#include <QAbstractButton>
#include <QColor>

// The Facebook button of the login form: its picture, hovered or not, with a white title to
// the right of the logo.
class TRFacebookButtonClass : public QAbstractButton {
    Q_OBJECT
public:
    explicit TRFacebookButtonClass(QWidget* parent = nullptr);

    bool isHovered() const { return m_isHovered; }

    bool boldText = false;
    bool textWithShadow = false;
    bool isFacebookLogo = false;
    bool isButtonSelected = false;
    QString defaultName;
    QString hoveredName;
    double fontSize = 13;
    QColor pressedColor;
    QColor defaultColor;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_isHovered = false;
};

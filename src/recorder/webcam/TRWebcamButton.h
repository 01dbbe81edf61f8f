#pragma once

#include <QAbstractButton>

#include <functional>

// A button of the webcam's control window, named by what it does ("snap", "cancel", "accept",
// "resnap", "video", "stopRecord", "settings"); drawn normal, hovered or pressed. Its action
// runs when the press is released over it.
class TRWebcamButton : public QAbstractButton {
    Q_OBJECT
public:
    TRWebcamButton(const QString& name, const QRect& frame, QWidget* parent);

    QString name() const { return m_name; }
    // 0 normal, 1 hovered, 2 pressed.
    int state() const { return m_state; }
    bool mouseIn() const { return m_mouseIn; }
    // The button lies under the pointer from now on (it took the place of the one pressed).
    void setMouseIn(bool in) { m_mouseIn = in; }
    void setButtonDelegate(std::function<void(const QString& name)> delegate) { m_delegate = std::move(delegate); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QString m_name;
    int m_state = 0;
    bool m_mouseIn = false;
    bool m_mousePressed = false;
    std::function<void(const QString& name)> m_delegate;
};

#pragma once

#include <QIcon>
#include <QWidget>

#include <functional>

// The help icon of the recorder's settings: a click while the pointer is over it opens the
// audio-recording guide.
class aboutView : public QWidget {
    Q_OBJECT
public:
    explicit aboutView(std::function<void()> openGuide, QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> m_openGuide;
    QIcon m_question;
    QIcon m_activeQuestion;
    bool m_hovered = false;
};

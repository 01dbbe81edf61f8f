#pragma once

#include <QColor>
#include <QWidget>

// The window of a full-screen recording: it covers the display with a thin border, red before the
// recording starts and blue while it is paused. While the recording runs the border is clear, so
// the window is not mapped at all and never reaches the picture. Clicks always go through it.
class VRIFullScreenWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int borderWidth = 3;

    VRIFullScreenWindow();

    void showOnScreen(const QRect& screen);
    void hideFullScreenWindow();
    void setIsRecording(bool recording);
    void updateForPauseState(bool paused);
    QColor borderColor() const { return m_borderColor; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setBorderColor(const QColor& color);

    QColor m_borderColor = Qt::red;
    bool m_wanted = false;
};

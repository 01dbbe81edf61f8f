#pragma once

#include <QWidget>

#include <functional>

// The speech bubble of the tag tooltip: a rounded body with a pointer on its top edge and one
// line of white text.
class TRTagTooltipView : public QWidget {
    Q_OBJECT
public:
    static constexpr int horMargin = 12;
    static constexpr int bubbleHeight = 29;
    static constexpr int minimumWidth = 40;
    static constexpr int pointerHeight = 6;

    explicit TRTagTooltipView(QWidget* parent = nullptr);

    // May be called from any thread; the redraw happens on the main thread.
    void setText(const QString& text);
    QString text() const;
    QSize requiredSize() const;
    // The tip of the pointer, in the view's coordinates.
    QPoint pointerOffset() const;

    void setClickHandler(std::function<void()> handler) { m_clicked = std::move(handler); }

    static QFont textFont();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_text;
    std::function<void()> m_clicked;
};

#pragma once

#include <QColor>
#include <QWidget>

// A veil over other views: it fills what it covers with its colour, blended over what lies
// below (a translucent colour lets it show through).
class TROverView : public QWidget {
public:
    explicit TROverView(QWidget* parent = nullptr);

    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor& color);
    // Kept for owners that track the pointer; the drawing does not use it.
    bool hovered() const { return m_hovered; }
    void setHovered(bool hovered) { m_hovered = hovered; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backColor{Qt::transparent};
    bool m_hovered = false;
};

#pragma once

#include <QScrollArea>

// A scroll view without background that can be frozen: while frozen it ignores the wheel and
// shows no scroll bars.
class TRScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit TRScrollView(QWidget* parent = nullptr);

    bool isScrollingDisabled() const { return m_isScrollingDisabled; }
    void setIsScrollingDisabled(bool disabled);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    bool m_isScrollingDisabled = false;
};

#pragma once

#include <QColor>
#include <QWidget>

// A panel filled with one colour, with a grey line along its bottom edge.
class TRColoredView : public QWidget {
    Q_OBJECT
public:
    explicit TRColoredView(QWidget* parent = nullptr);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backgroundColor = Qt::white;
};

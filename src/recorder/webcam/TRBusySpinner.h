#pragma once

#include <QTimer>
#include <QWidget>

// A spinning busy indicator: twelve spokes, the brightest turning round while it runs.
class TRBusySpinner : public QWidget {
    Q_OBJECT
public:
    explicit TRBusySpinner(QWidget* parent = nullptr);

    void start();
    void stop();
    bool isSpinning() const { return m_timer.isActive(); }
    int step() const { return m_step; }

    static constexpr int spokes = 12;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_timer;
    int m_step = 0;
};

#pragma once

#include <QWidget>

#include <cstdint>

class QLabel;
class TRScheduler;

// The clip's running time: "Rec" and hours, minutes and seconds, counted each second.
class TRRecordTimer : public QWidget {
    Q_OBJECT
public:
    TRRecordTimer(TRScheduler& scheduler, QWidget* parent = nullptr);
    ~TRRecordTimer() override;

    void startTimer();
    void timeTic();
    void stopTimer();
    QString text() const;

    // "hh:mm:ss", the hours wrapping at 60.
    static QString timeText(int seconds);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshTime();

    TRScheduler& m_scheduler;
    QLabel* m_timerField;
    QLabel* m_recField;
    std::uint64_t m_timer = 0;
    int m_time = 0;
};

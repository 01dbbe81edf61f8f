#pragma once

#include <QWidget>

#include <cstdint>

// The photo countdown: a digit over a pie that shrinks from a full circle.
class TRAnimatedTimeClock : public QWidget {
    Q_OBJECT
public:
    explicit TRAnimatedTimeClock(QWidget* parent = nullptr);

    void StartTimer();
    void StopTimer();

    float time() const { return m_time; }
    void setTime(float time) { m_time = time; }
    std::uint64_t timingFull() const { return m_timingFull; }
    void setTimingFull(std::uint64_t digit) { m_timingFull = digit; }
    std::uint64_t timingDegrees() const { return m_timingDegrees; }
    void setTimingDegrees(std::uint64_t degrees) { m_timingDegrees = degrees; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float m_time = 0;
    std::uint64_t m_timingFull = 3;
    std::uint64_t m_timingDegrees = 360;
};

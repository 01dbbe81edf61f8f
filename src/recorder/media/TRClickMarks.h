#pragma once

#include <QPoint>

#include <cstdint>
#include <mutex>
#include <vector>

struct AVFrame;

// The presses of the mouse's buttons during a recording, and the ring each leaves in the
// pictures: from the press until the release, and for at least 0.4 s, around the point where
// the press was made. Times are the capture clock's microseconds, points the recorded area's
// pixels. Pressed from one thread, drawn from another.
class TRClickMarks {
public:
    static constexpr std::int64_t shortestMark = 400'000;
    static constexpr int outerRadius = 20;
    static constexpr int ringWidth = 5;

    void press(int button, std::int64_t at, const QPoint& where);
    void release(int button, std::int64_t at);
    // Where rings stand in the picture captured at that time.
    std::vector<QPoint> marksAt(std::int64_t at) const;
    // Draws them into a picture in YUV 4:2:0 (limited range).
    void drawOn(AVFrame& picture, std::int64_t at) const;

private:
    struct Mark {
        int button;
        std::int64_t pressed;
        std::int64_t released;
        QPoint where;
    };
    mutable std::mutex m_mutex;
    std::vector<Mark> m_marks;
};

#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <atomic>
#include <thread>

class TRClickMarks;

// Listens, on a thread and an X connection of its own, for every press and release of the
// mouse's three buttons on the X display (XInput 2's raw events, which come whichever program
// the press goes to), and records those inside the recorded area in the marks.
class TRXcbClickWatch {
public:
    // area: device pixels of the root window. Nothing is watched when the display or its XInput
    // extension cannot be reached (why says so); the recording goes on without marks.
    TRXcbClickWatch(const QString& display, const QRect& area, TRClickMarks& marks);
    ~TRXcbClickWatch();

    bool isWatching() const { return m_thread.joinable(); }
    QString why() const { return m_why; }

private:
    void run();

    struct xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::uint8_t m_opcode = 0;
    const QRect m_area;
    TRClickMarks& m_marks;
    std::atomic<bool> m_stop{false};
    QString m_why;
    std::thread m_thread;
};

#pragma once

#include <deque>

// A running average over the numbers pushed and not yet popped (oldest first).
class TRDistQueue {
public:
    void push(double value);
    // Removes the oldest number; nothing happens when the queue is empty.
    void pop();
    // The average of the numbers held; 0 when there are none.
    double average() const;
    std::size_t count() const { return m_queue.size(); }

private:
    std::deque<double> m_queue;
    double m_sum = 0.0;
};

#include "foundation/TRDistQueue.h"

void TRDistQueue::push(double value)
{
    m_queue.push_back(value);
    m_sum += value;
}

void TRDistQueue::pop()
{
    if (m_queue.empty())
        return;
    m_sum -= m_queue.front();
    m_queue.pop_front();
    if (m_queue.empty())
        m_sum = 0.0; // drop rounding residue
}

double TRDistQueue::average() const
{
    return m_queue.empty() ? 0.0 : m_sum / static_cast<double>(m_queue.size());
}

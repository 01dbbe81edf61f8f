#include "upload/services/TRSessionWorker.h"

#include <QCoreApplication>
#include <QMetaObject>

TRSessionWorker::TRSessionWorker()
    : m_cancelled(std::make_shared<std::atomic<bool>>(false))
    , m_alive(std::make_shared<bool>(true))
{
}

TRSessionWorker::~TRSessionWorker()
{
    *m_alive = false;
    cancel();
    if (m_thread.joinable())
        m_thread.join();
}

void TRSessionWorker::run(Job job)
{
    m_thread = std::thread([cancelled = m_cancelled, job = std::move(job)] { job(*cancelled); });
}

void TRSessionWorker::post(std::function<void()> function) const
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [alive = m_alive, function = std::move(function)] {
            if (*alive)
                function();
        },
        Qt::QueuedConnection);
}

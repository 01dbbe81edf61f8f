#include "upload/TRServerHandler.h"

#include "upload/TRQueueDelegate.h"

#include <atomic>

namespace {
std::atomic<bool> trServerHandlersStopped{false};
} // namespace

TRServerHandler::TRServerHandler(QObject* parent)
    : QObject(parent)
{
}

TRServerHandler::~TRServerHandler() = default;

void TRServerHandler::start()
{
    m_active = true;
}

void TRServerHandler::stop()
{
    trServerHandlersStopped.store(true);
    m_active = false;
    reportFinished();
}

bool TRServerHandler::isStopped()
{
    return trServerHandlersStopped.load();
}

void TRServerHandler::reportFinished()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_queueDeleg)
        m_queueDeleg->queueHandlerFinished(this);
}

void TRServerHandler::reportProgressChanged()
{
    if (m_queueDeleg && !m_finished)
        m_queueDeleg->queueChangedProgress(this);
}

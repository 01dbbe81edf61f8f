#include "upload/TRServerHandler.h"

#include "upload/TRQueueDelegate.h"

TRServerHandler::TRServerHandler(QObject* parent)
    : QObject(parent)
{
}

TRServerHandler::~TRServerHandler() = default;

void TRServerHandler::start()
{
    m_active = true;
    m_stopped = false;
}

void TRServerHandler::stop()
{
    m_stopped = true;
    m_active = false;
    reportFinished();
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

void TRServerHandler::reportWoundDown()
{
    if (m_queueDeleg)
        m_queueDeleg->queueHandlerWoundDown(this);
}

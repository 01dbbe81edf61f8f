/*
 * Keeps a handler's state flags and passes its reports to the queue delegate, if one is set.
 */
#include "upload/TRServerHandler.h"

#include "upload/TRQueueDelegate.h"

#include <QCoreApplication>
#include <QEvent>

TRServerHandler::TRServerHandler(QObject* parent)
    : QObject(parent)
{
}

TRServerHandler::~TRServerHandler() = default;

void TRServerHandler::release(std::shared_ptr<TRServerHandler> handler)
{
    // Turns null if the reset has already deleted the handler; otherwise its pending deleteLater()
    // is carried out below.
    const QPointer<TRServerHandler> last = handler.get();
    handler.reset();
    // A handler held elsewhere has no deletion waiting yet: its last holder deletes it.
    if (last)
        QCoreApplication::sendPostedEvents(last, QEvent::DeferredDelete);
}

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
    // Set before the call, so a stop() made from within the queue's reaction can't report twice.
    // start() doesn't clear it.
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

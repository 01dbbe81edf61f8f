#include "teamsharing/TRZemlaServer.h"

#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRZemlaAccount.h"
#include "teamsharing/TRZemlaHandler.h"
#include "teamsharing/TRZemlaOutlets.h"

#include <QCoreApplication>

TRZemlaServer::TRZemlaServer(const TRZemlaEnvironment& environment)
    : m_env(environment)
{
}

TRZemlaServer::~TRZemlaServer()
{
    std::vector<std::shared_ptr<TRZemlaHandler>> queue;
    {
        std::lock_guard lock(m_mutex);
        queue.swap(m_queue);
    }
    for (const auto& handler : queue)
        handler->setManager(nullptr);
}

void TRZemlaServer::queueHandler(const std::shared_ptr<TRZemlaHandler>& handler)
{
    if (!handler)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(handler);
    }
    handler->setManager(this);
    handler->start();
    if (handler->needsProgressRefreshWhenQueued())
        progressChanged();
}

void TRZemlaServer::handlerNotAuthorized(TRZemlaHandler&)
{
    m_env.outlets->showAtAccounts();
}

void TRZemlaServer::handlerChangedCredentials(TRZemlaHandler& handler)
{
    // The account the sign-in stored is the one the waiting uploads can now use.
    if (auto account = handler.storedAccount())
        m_sender = account;
    const auto sender = m_sender.lock();
    if (!sender || sender->isNull())
        return;
    const auto token = sender->accessToken();
    if (!token || token->isEmpty())
        return;
    std::vector<std::shared_ptr<TRZemlaHandler>> waiting;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& queued : m_queue)
            if (!queued->isActive() && queued.get() != &handler)
                waiting.push_back(queued);
    }
    for (const auto& queued : waiting)
        queued->resume();
}

void TRZemlaServer::handlerFinished(TRZemlaHandler& handler)
{
    std::shared_ptr<TRZemlaHandler> finished;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
            if (it->get() == &handler) {
                finished = *it;
                m_queue.erase(it);
                break;
            }
        }
    }
    if (!finished)
        return;
    finished->deallocImage();
    finished->setManager(nullptr);
    // The request may still be inside its own code: it goes once the event loop runs again.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [finished]() mutable { finished.reset(); }, Qt::QueuedConnection);
    progressChanged();
}

void TRZemlaServer::handlerChangedProgress(TRZemlaHandler&)
{
    progressChanged();
}

void TRZemlaServer::progressChanged()
{
    if (!m_env.settings->appearanceShowAnimationProgress())
        m_env.outlets->progressChanged();
}

TRZemlaProgress TRZemlaServer::currentProgress() const
{
    std::int64_t count = 0;
    double value = 0.0;
    int kind = TRZemlaProgress::None;
    QString action;
    QString object;
    bool haveWords = false;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& handler : m_queue) {
            const TRZemlaProgress record = handler->currentProgress();
            if (record.activeRequestsNumber == 0)
                continue;
            if (kind == TRZemlaProgress::None) {
                kind = record.progressType;
                if (kind == TRZemlaProgress::Determinate)
                    value = record.progress;
            } else if (kind == TRZemlaProgress::Determinate) {
                if (record.progressType == TRZemlaProgress::Indeterminate)
                    kind = TRZemlaProgress::Indeterminate;
                else
                    value += record.progress;
            }
            count += record.activeRequestsNumber;
            if (!haveWords) {
                action = record.action;
                object = record.object;
                haveWords = true;
            } else if (action != record.action || object != record.object) {
                action = QStringLiteral("Processing");
                object = QStringLiteral("request");
            }
        }
    }
    if (count == 0)
        return TRZemlaProgress::noProgress();
    if (kind == TRZemlaProgress::Determinate)
        return {count, TRZemlaProgress::Determinate, value, action, object};
    return {count, TRZemlaProgress::Indeterminate, 0.0, action, object};
}

void TRZemlaServer::cancelProgress()
{
    std::vector<std::shared_ptr<TRZemlaHandler>> queue;
    {
        std::lock_guard lock(m_mutex);
        queue = m_queue;
    }
    for (const auto& handler : queue)
        handler->stop();
}

int TRZemlaServer::count() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_queue.size());
}

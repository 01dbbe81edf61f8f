#pragma once

#include "foundation/TRWorkThreads.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPromise>

#include <functional>
#include <memory>
#include <utility>

// Runs blocking work on the program's work threads and hands its result to `done` on the thread of
// the context object, never once the context is gone. The worker never touches the context: a
// watcher that belongs to it receives the result, so its lifetime is checked on its own thread.
namespace TRWorkerTask {

template<class Result>
void run(QObject* context, std::function<Result()> work, std::function<void(const Result&)> done)
{
    auto promise = std::make_shared<QPromise<Result>>();
    auto* watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, done = std::move(done)] {
        const QFuture<Result> future = watcher->future();
        watcher->deleteLater();
        if (future.resultCount() > 0 && done)
            done(future.result());
    });
    watcher->setFuture(promise->future());
    promise->start();
    TRWorkThreads::start([promise, work = std::move(work)] {
        promise->addResult(work());
        promise->finish();
    });
}

} // namespace TRWorkerTask

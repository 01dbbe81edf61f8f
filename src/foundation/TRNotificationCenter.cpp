#include "foundation/TRNotificationCenter.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

TRNotificationCenter::ObserverId TRNotificationCenter::addObserver(const QString& name, QObject* owner, Handler handler,
                                                                   const QObject* sender)
{
    std::lock_guard lock(m_mutex);
    const ObserverId id = m_nextId++;
    m_observers.push_back(Observer{id, name, owner, owner != nullptr, std::move(handler), sender, sender != nullptr});
    return id;
}

void TRNotificationCenter::removeObserver(ObserverId id)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_observers, [id](const Observer& o) { return o.id == id; });
}

void TRNotificationCenter::removeObserver(const QObject* owner)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_observers, [owner](const Observer& o) { return o.hasOwner && o.owner == owner; });
}

void TRNotificationCenter::post(const QString& name, const QObject* object, const QVariantMap& userInfo)
{
    QPointer<const QObject> guarded(object);
    auto* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(
            app,
            [this, name, guarded, hadObject = object != nullptr, userInfo] {
                deliver(name, guarded, hadObject, userInfo);
            },
            Qt::QueuedConnection);
        return;
    }
    deliver(name, guarded, object != nullptr, userInfo);
}

void TRNotificationCenter::deliver(const QString& name, QPointer<const QObject> object, bool hadObject,
                                   const QVariantMap& userInfo)
{
    std::vector<std::pair<ObserverId, Handler>> toCall;
    {
        std::lock_guard lock(m_mutex);
        // Observers whose owner is gone are dropped, never called.
        std::erase_if(m_observers, [](const Observer& o) { return o.hasOwner && !o.owner; });
        for (const auto& o : m_observers) {
            if (o.name != name)
                continue;
            if (o.hasSender && (!hadObject || o.sender != object))
                continue;
            toCall.emplace_back(o.id, o.handler);
        }
    }
    for (auto& [id, handler] : toCall) {
        {
            // An observer removed by an earlier handler of this same post is skipped.
            std::lock_guard lock(m_mutex);
            auto it = std::find_if(m_observers.begin(), m_observers.end(),
                                   [id = id](const Observer& o) { return o.id == id; });
            if (it == m_observers.end() || (it->hasOwner && !it->owner))
                continue;
        }
        handler(name, object.data(), userInfo);
    }
}

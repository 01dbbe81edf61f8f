#include "platform/TRSleepWatcher.h"

TRSleepWatcher::TRSleepWatcher(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
{
    // Only the owner of logind's name is heard.
    m_watching = m_bus.isConnected()
                 && m_bus.connect(serviceName, objectPath, interfaceName, QStringLiteral("PrepareForSleep"), this,
                                  SLOT(onPrepareForSleep(bool)));
}

void TRSleepWatcher::onPrepareForSleep(bool start)
{
    if (start)
        emit willSleep();
    else
        emit didWake();
}

#include "settings/TRUploadServiceRegistry.h"

#include "foundation/TRServiceCatalogue.h"

void TRUploadServiceRegistry::registerService(int number, const QString& name, IsConfigured isConfigured)
{
    std::lock_guard lock(m_mutex);
    m_services[number] = Service{name, std::move(isConfigured)};
}

bool TRUploadServiceRegistry::isServiceConfigured(int number) const
{
    IsConfigured answer;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_services.find(number);
        if (it == m_services.end())
            return false;
        answer = it->second.isConfigured;
    }
    // Outside the lock: an answer may ask the keyring.
    return answer && answer();
}

QString TRUploadServiceRegistry::serviceName(int number) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_services.find(number);
    return it == m_services.end() ? unnamed : it->second.name;
}

void TRUploadServiceRegistry::registerService(QStringView key, IsConfigured isConfigured)
{
    const TRServiceEntry* entry = TRServiceCatalogue::find(key);
    if (!entry)
        return;
    registerService(entry->number, entry->accountName ? QString::fromLatin1(entry->accountName) : unnamed,
                    std::move(isConfigured));
}

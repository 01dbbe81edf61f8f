#include "foundation/TRNetwork.h"

#include "foundation/TRNetworkAccessManager.h"

TRNetworkOnFirstUse::TRNetworkOnFirstUse() = default;

TRNetworkOnFirstUse::~TRNetworkOnFirstUse() = default;

QNetworkAccessManager* TRNetworkOnFirstUse::manager()
{
    if (!m_manager)
        m_manager = std::make_unique<TRNetworkAccessManager>();
    return m_manager.get();
}

QNetworkAccessManager* TRNetwork::manager() const
{
    return m_given ? m_given : m_program ? m_program->manager() : nullptr;
}

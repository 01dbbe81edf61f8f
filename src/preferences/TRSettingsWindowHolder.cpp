#include "preferences/TRSettingsWindowHolder.h"

#include "preferences/TRSettingsWindow.h"

TRSettingsWindowHolder::TRSettingsWindowHolder(std::function<std::unique_ptr<TRSettingsWindow>()> make)
    : m_make(std::move(make))
{
}

TRSettingsWindowHolder::~TRSettingsWindowHolder() = default;

TRSettingsWindow* TRSettingsWindowHolder::instance()
{
    if (m_creating)
        return nullptr;
    if (!m_window) {
        m_creating = true;
        m_window = m_make();
        m_creating = false;
    }
    return m_window.get();
}

#pragma once

#include "shell/TRAboutAlert.h"
#include "shell/TRAboutLink.h"

#include <functional>
#include <memory>

// The About window as the tray menu's role: made the first time it is asked for, so its credits
// and their rich text are neither laid out nor kept while the program waits in the tray.
class TRAboutRole : public TRAboutLink {
public:
    explicit TRAboutRole(std::function<TRAboutAlert::Environment()> environment)
        : m_environment(std::move(environment))
    {
    }

    void show() override
    {
        if (!m_window)
            m_window = std::make_unique<TRAboutAlert>(m_environment());
        m_window->show();
    }

private:
    std::function<TRAboutAlert::Environment()> m_environment;
    std::unique_ptr<TRAboutAlert> m_window;
};

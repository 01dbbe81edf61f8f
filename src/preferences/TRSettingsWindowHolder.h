#pragma once

#include <functional>
#include <memory>

class TRSettingsWindow;

// Holds the process's one preferences window, made on first use. While it is being made, an ask
// for it (a pane reaching back, or a show that arrives meanwhile) gets none, so no second window
// is ever made.
class TRSettingsWindowHolder {
public:
    explicit TRSettingsWindowHolder(std::function<std::unique_ptr<TRSettingsWindow>()> make);
    ~TRSettingsWindowHolder();

    // The window, made now if there is none yet; none while it is being made.
    TRSettingsWindow* instance();
    // The window if it exists, without making it.
    TRSettingsWindow* existing() const { return m_window.get(); }
    bool isCreating() const { return m_creating; }

private:
    const std::function<std::unique_ptr<TRSettingsWindow>()> m_make;
    std::unique_ptr<TRSettingsWindow> m_window;
    bool m_creating = false;
};

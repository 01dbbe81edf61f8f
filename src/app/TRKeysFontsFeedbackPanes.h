#pragma once

#include "preferences/TRSettingsFeedbackView.h"
#include "preferences/TRSettingsFontsView.h"
#include "preferences/TRSettingsHotkeysView.h"
#include "preferences/TRSettingsWindow.h"

#include <functional>
#include <optional>

// Makes the preferences window's Hot keys, Fonts and Feedback panes over the parts they edit;
// none for the other tags.
class TRKeysFontsFeedbackPanes {
public:
    struct Environment {
        std::function<TRSettingsHotkeysView::Environment()> hotkeys;
        std::function<TRSettingsFontsView::Environment()> fonts;
        std::function<TRSettingsFeedbackView::Environment()> feedback;
    };

    explicit TRKeysFontsFeedbackPanes(Environment environment)
        : m_env(std::move(environment))
    {
    }

    TRSettingsPane* make(int tag, QSize size, QWidget* parent) const
    {
        switch (tag) {
        case TRSettingsWindow::Hotkeys:
            return new TRSettingsHotkeysView(m_env.hotkeys(), size, parent);
        case TRSettingsWindow::Fonts:
            return new TRSettingsFontsView(m_env.fonts(), size, parent);
        case TRSettingsWindow::Feedback:
            return new TRSettingsFeedbackView(m_env.feedback(), size, parent);
        default:
            return nullptr;
        }
    }

private:
    Environment m_env;
};

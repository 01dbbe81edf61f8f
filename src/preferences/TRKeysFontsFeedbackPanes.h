#pragma once

#include "preferences/TRSettingsFeedbackView.h"
#include "preferences/TRSettingsFontsView.h"
#include "preferences/TRSettingsHotkeysView.h"

#include <functional>

// Makes the preferences window's Hot keys, Fonts and Feedback panes over the parts they edit;
// none for the other tags.
class TRKeysFontsFeedbackPanes {
public:
    struct Environment {
        std::function<TRSettingsHotkeysView::Environment()> hotkeys;
        // The Fonts pane's environment; without a shippedFontPath the pane finds the editor's own
        // fonts where the program installs them.
        std::function<TRSettingsFontsView::Environment()> fonts;
        std::function<TRSettingsFeedbackView::Environment()> feedback;
    };

    explicit TRKeysFontsFeedbackPanes(Environment environment);

    TRSettingsPane* make(int tag, QSize size, QWidget* parent) const;

private:
    Environment m_env;
};

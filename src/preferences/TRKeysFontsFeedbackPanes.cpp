#include "preferences/TRKeysFontsFeedbackPanes.h"

#include "preferences/TRSettingsWindow.h"

TRKeysFontsFeedbackPanes::TRKeysFontsFeedbackPanes(Environment environment)
    : m_env(std::move(environment))
{
}

TRSettingsPane* TRKeysFontsFeedbackPanes::make(int tag, QSize size, QWidget* parent) const
{
    switch (tag) {
    case TRSettingsWindow::Hotkeys:
        return new TRSettingsHotkeysView(m_env.hotkeys(), size, parent);
    case TRSettingsWindow::Fonts: {
        TRSettingsFontsView::Environment fonts = m_env.fonts();
        if (!fonts.shippedFontPath)
            fonts.shippedFontPath = [](const QString& name) { return TRSettingsFontsView::shippedFontFile(name); };
        return new TRSettingsFontsView(std::move(fonts), size, parent);
    }
    case TRSettingsWindow::Feedback:
        return new TRSettingsFeedbackView(m_env.feedback(), size, parent);
    default:
        return nullptr;
    }
}

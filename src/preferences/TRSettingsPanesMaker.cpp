#include "preferences/TRSettingsPanesMaker.h"

#include "foundation/TRFolders.h"
#include "foundation/TRStrings.h"
#include "platform/TRExternalEditorList.h"
#include "preferences/TRSettingsAdvancedView.h"
#include "preferences/TRSettingsAppearanceView.h"
#include "preferences/TRSettingsGeneralView.h"
#include "preferences/TRSettingsWindow.h"
#include "settings/TRSettingsManager.h"

#include <QGuiApplication>
#include <QScreen>

TRSettingsPanesMaker::TRSettingsPanesMaker(Environment environment)
    : m_env(std::make_shared<Environment>(std::move(environment)))
{
}

TRSettingsPane* TRSettingsPanesMaker::operator()(int tag, QSize size, QWidget* parent) const
{
    const TRSettingsPaneEnvironment pane{m_env->settings, m_env->startFlushTimer, &m_env->notifications,
                                         TRFolders::productName(), TRStrings::getSystemLanguage() == 1};
    switch (tag) {
    case TRSettingsWindow::General: {
        TRSettingsGeneralView::Environment general{pane};
        // The desktop's applications are asked for when the pane is first made.
        auto editors = std::make_shared<std::unique_ptr<TRExternalEditorList>>();
        auto env = m_env;
        general.editors = [editors, env]() -> TRExternalEditorList& {
            if (!*editors)
                *editors = std::make_unique<TRExternalEditorList>(TRFolders::productName(),
                                                                  env->settings.externalEditorBundleName());
            return **editors;
        };
        general.showAbout = m_env->showAbout;
        general.analytics = m_env->analytics;
        general.shortLinkDomain = m_env->shortLinkDomain;
        return new TRSettingsGeneralView(std::move(general), size, parent);
    }
    case TRSettingsWindow::Appearance:
        return new TRSettingsAppearanceView(pane, size, parent);
    case TRSettingsWindow::Advanced: {
        TRSettingsAdvancedView::Environment advanced{pane};
        double largest = 1.0;
        for (const QScreen* screen : QGuiApplication::screens())
            largest = std::max(largest, screen->devicePixelRatio());
        advanced.largestScreenScale = largest;
        // A reset brings the first keys back: the running program takes them at once.
        advanced.beforeReset = m_env->hotkeysOff;
        advanced.afterReset = m_env->hotkeysOn;
        return new TRSettingsAdvancedView(std::move(advanced), size, parent);
    }
    default:
        return nullptr;
    }
}

#include "preferences/TRPreferencesEntry.h"

#include "preferences/TRPreferencesRole.h"

#include <QtGlobal>

namespace {
std::unique_ptr<TRSettingsWindowLink> makePreferences(TRPreferencesEnvironment environment, TRSettingsFlushTimer& flush)
{
    auto role = std::make_unique<TRPreferencesRole>(flush, environment.settings, environment.notifications);
    role->setPageMaker(TRServicePagesMaker(std::move(environment.pages)));
    role->setTeamPageMaker([team = std::move(environment.team)](QSize size, QWidget* parent) -> QWidget* {
        return new TRZemlaAccountView_new(team, size, parent);
    });
    role->setPaneMaker(TRSettingsPanesMaker(std::move(environment.panes)));
    role->setPaneMaker([panes = std::make_shared<TRKeysFontsFeedbackPanes>(std::move(environment.keysFontsFeedback))](
                           int tag, QSize size, QWidget* parent) { return panes->make(tag, size, parent); });
    return role;
}
} // namespace

extern "C" Q_DECL_EXPORT const TRPreferencesFunctions* tavrilenPreferences()
{
    static const TRPreferencesFunctions functions{&makePreferences};
    return &functions;
}

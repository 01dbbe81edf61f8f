// The CloudApp page joins the Account pane.
#include "preferences/services/TRServicePageTable.h"
#include "preferences/services/cloudapp/TRCloudAppSettingsView.h"

static const TRServicePageRegistration trCloudAppPageRegistration(
    u"cloudapp",
    [](const TRServicePageSources& sources, QSize size, QWidget* parent) -> QWidget* {
        const TRServicePagesMaker::Environment& env = *sources.signIns;
        return new TRCloudAppSettingsView({env.settings, env.uploads, env.changed, sources.parts.russian}, size,
                                          parent);
    },
    TRServicePageTable::Needs::signIns);

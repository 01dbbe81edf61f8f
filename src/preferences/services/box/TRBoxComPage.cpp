// The Box page joins the Account pane.
#include "preferences/services/TRServicePageTable.h"
#include "preferences/services/box/TRBoxComSettingsView.h"
#include "upload/TROAuthSheet.h"

static const TRServicePageRegistration trBoxComPageRegistration(
    u"box",
    [](const TRServicePageSources& sources, QSize size, QWidget* parent) -> QWidget* {
        const TRServicePagesMaker::Environment& env = *sources.signIns;
        return new TRBoxComSettingsView(
            {env.settings, env.uploads, env.boxClient, env.makeSheet, env.changed, sources.parts.russian}, size,
            parent);
    },
    TRServicePageTable::Needs::signIns);

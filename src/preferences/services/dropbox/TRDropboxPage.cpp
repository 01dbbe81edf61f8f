// The Dropbox page joins the Account pane.
#include "preferences/services/TRServicePageTable.h"
#include "preferences/services/dropbox/TRDropboxSettingsView.h"
#include "upload/TROAuthSheet.h"

static const TRServicePageRegistration trDropboxPageRegistration(
    u"dropbox",
    [](const TRServicePageSources& sources, QSize size, QWidget* parent) -> QWidget* {
        const TRServicePagesMaker::Environment& env = *sources.signIns;
        return new TRDropboxSettingsView(
            {env.settings, env.uploads, env.dropbox, env.makeSheet, env.changed, sources.parts.russian}, size, parent);
    },
    TRServicePageTable::Needs::signIns);

// The Evernote page joins the Account pane.
#include "preferences/services/TRServicePageTable.h"
#include "preferences/services/evernote/TREvernoteSettingView.h"
#include "upload/TROAuthSheet.h"

static const TRServicePageRegistration trEvernotePageRegistration(
    u"evernote",
    [](const TRServicePageSources& sources, QSize size, QWidget* parent) -> QWidget* {
        const TRServicePagesMaker::Environment& env = *sources.signIns;
        return new TREvernoteSettingView({env.settings, env.uploads, env.makeSheet, env.evernoteConsumerKey,
                                          env.evernoteConsumerSecret, env.changed, sources.parts.russian},
                                         size, parent);
    },
    TRServicePageTable::Needs::signIns);

// The Yandex Disk page joins the Account pane.
#include "preferences/services/TRServicePageTable.h"
#include "preferences/services/yandexdisk/TRYaDiskSettingsView.h"
#include "upload/TROAuthSheet.h"

static const TRServicePageRegistration trYaDiskPageRegistration(
    u"yandexdisk",
    [](const TRServicePageSources& sources, QSize size, QWidget* parent) -> QWidget* {
        const TRServicePagesMaker::Environment& env = *sources.signIns;
        return new TRYaDiskSettingsView(
            {env.settings, env.uploads, env.makeSheet, env.yandexClientId, env.changed, sources.parts.russian}, size,
            parent);
    },
    TRServicePageTable::Needs::signIns);

#pragma once

#include "preferences/TRPreferencesEnvironment.h"
#include "settings/TRSettingsWindowLink.h"

#include <memory>

class TRSettingsFlushTimer;

// The preferences library's functions, handed to the program the first time it needs the
// preferences window: a program waiting in the tray maps none of the window, its panes and the
// Account pane's pages.
struct TRPreferencesFunctions {
    // The window's role over the program's parts; the window itself is made when first asked for,
    // and its edits are written through `flush`, which outlives the role.
    std::unique_ptr<TRSettingsWindowLink> (*make)(TRPreferencesEnvironment environment, TRSettingsFlushTimer& flush);
};

inline constexpr char trPreferencesEntryName[] = "tavrilenPreferences";

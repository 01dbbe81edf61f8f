#pragma once

#include <QString>

struct TRDesktopEntryFunctions;

// GIO's desktop entries, loaded from their module on first use.
namespace TRDesktopEntryModule {
// The module's functions, or nullptr with the reason (for the user) in `why`.
const TRDesktopEntryFunctions* functions(QString* why = nullptr);
} // namespace TRDesktopEntryModule

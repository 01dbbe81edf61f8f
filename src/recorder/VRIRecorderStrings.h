#pragma once

#include "foundation/TRStrings.h"

#include <QString>

// The recorder's string table and the choice of the wording of texts composed in code.
namespace VRIRecorderStrings {

inline QString text(const char* key)
{
    return TRStrings::text(QStringLiteral("recordingModuleStrings"), QString::fromLatin1(key));
}

inline bool russian()
{
    return TRStrings::getSystemLanguage() == 1;
}

} // namespace VRIRecorderStrings

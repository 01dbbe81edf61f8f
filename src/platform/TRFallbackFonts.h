#pragma once

#include <QStringList>

// The desktop's fonts (through fontconfig) for the writing systems that the text tool's own
// fonts lack: Arabic, Hebrew, the Indic scripts, Thai and the like. Appended after the user's
// and the default fonts, they are the text tool's fallback.
class TRFallbackFonts
{
public:
    // The font files fontconfig picks for those languages, those already in have left out.
    static QStringList forScripts(const QStringList& have);
};

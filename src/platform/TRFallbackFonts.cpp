#include "platform/TRFallbackFonts.h"

#include <fontconfig/fontconfig.h>

namespace {

// One language for each writing system the default fonts (Latin, Greek, Cyrillic and the CJK
// fallback) do not cover.
const char* const kLanguages[] = {"ar", "he", "hi", "bn", "pa", "gu", "or", "ta", "te", "kn", "ml", "si",
                                  "th", "lo", "km", "my", "ka", "hy", "am", "bo", "syr", "dv"};

// The file fontconfig matches for the language, when the matched font supports it.
QString fallbackFontFile(FcConfig* config, const char* language)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return {};
    FcLangSet* wanted = FcLangSetCreate();
    FcLangSetAdd(wanted, reinterpret_cast<const FcChar8*>(language));
    FcPatternAddLangSet(pattern, FC_LANG, wanted);
    FcLangSetDestroy(wanted);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return {};
    QString path;
    FcLangSet* supported = nullptr;
    FcChar8* file = nullptr;
    if (FcPatternGetLangSet(match, FC_LANG, 0, &supported) == FcResultMatch
        && FcLangSetHasLang(supported, reinterpret_cast<const FcChar8*>(language)) == FcLangEqual
        && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = QString::fromUtf8(reinterpret_cast<const char*>(file));
    FcPatternDestroy(match);
    return path;
}

} // namespace

QStringList TRFallbackFonts::forScripts(const QStringList& have)
{
    QStringList paths;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config)
        return paths;
    for (const char* language : kLanguages) {
        const QString path = fallbackFontFile(config, language);
        // Only TrueType and OpenType files: the engine's faces come from them.
        if (path.isEmpty() || have.contains(path) || paths.contains(path)
            || !(path.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive)
                 || path.endsWith(QLatin1String(".otf"), Qt::CaseInsensitive)))
            continue;
        paths << path;
    }
    FcConfigDestroy(config);
    return paths;
}

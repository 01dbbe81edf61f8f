#include "platform/TRFontFiles.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace {
struct ConfigDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using Config = std::unique_ptr<FcConfig, ConfigDeleter>;

QString stringOf(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}
} // namespace

QStringList TRFontFiles::list()
{
    QStringList files;
    const Config config(FcInitLoadConfigAndFonts());
    if (!config)
        return files;
    FcPattern* any = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* set = any && objects ? FcFontList(config.get(), any, objects) : nullptr;
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            const QString file = stringOf(set->fonts[i], FC_FILE);
            if (!file.isEmpty())
                files << file;
        }
        FcFontSetDestroy(set);
    }
    if (objects)
        FcObjectSetDestroy(objects);
    if (any)
        FcPatternDestroy(any);
    files.removeDuplicates();
    files.sort();
    return files;
}

std::optional<QString> TRFontFiles::fileOf(const QString& family, const QString& style)
{
    const Config config(FcInitLoadConfigAndFonts());
    if (!config)
        return std::nullopt;
    FcPattern* wanted = FcPatternCreate();
    if (!wanted)
        return std::nullopt;
    FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    FcPatternAddString(wanted, FC_STYLE, reinterpret_cast<const FcChar8*>(style.toUtf8().constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_FAMILY, FC_STYLE, nullptr);
    FcFontSet* set = objects ? FcFontList(config.get(), wanted, objects) : nullptr;
    std::optional<QString> found;
    if (set) {
        QStringList files;
        for (int i = 0; i < set->nfont; ++i)
            files << stringOf(set->fonts[i], FC_FILE);
        files.removeAll(QString());
        files.sort();
        if (!files.isEmpty())
            found = files.first();
        FcFontSetDestroy(set);
    }
    if (objects)
        FcObjectSetDestroy(objects);
    FcPatternDestroy(wanted);
    return found;
}

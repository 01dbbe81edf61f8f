// settings.json as the settings tree restores it at start. Whatever the file holds, the load
// either refuses the file as a whole (it is then set aside for the user) or takes what fits;
// and the tree it leaves writes a file that restores to the same tree.
#include "settings/TRSettingsManager.h"
#include "support/FuzzSandbox.h"
#include "support/FuzzWorld.h"

#include <QJsonDocument>

using namespace tavrilen::fuzz;

namespace {
std::optional<QJsonValue> trSavedForm(TRSettingsManager& settings)
{
    const std::optional<QJsonValue> json = settings.toJSONObject();
    FUZZ_CHECK(json && json->isObject());
    return json;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    startSandbox(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzWorld& world = FuzzWorld::get();
    world.beginInput();
    TRSettingsManager& settings = world.settings();
    settings.initDefaults();
    if (settings.restoreFromData(bytesOf(data, size)))
        return 0; // not a settings file: the program sets it aside and keeps the defaults
    const std::optional<QJsonValue> saved = trSavedForm(settings);

    settings.initDefaults();
    FUZZ_CHECK(!settings.restoreFromData(QJsonDocument(saved->toObject()).toJson(QJsonDocument::Indented)));
    FUZZ_CHECK(trSavedForm(settings) == saved);
    return 0;
}

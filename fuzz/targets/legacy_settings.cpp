// The settings.cfg of older versions ("key::value" lines), imported once when there is no
// settings.json: what cannot be read is left alone, and the tree the import leaves writes a
// settings.json that restores to the same tree.
#include "settings/TRSettingsManager.h"
#include "support/FuzzSandbox.h"
#include "support/FuzzWorld.h"

#include <QJsonDocument>
#include <QStringDecoder>

using namespace tavrilen::fuzz;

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
    // As the program reads the file: text that is not UTF-8 is not imported.
    auto decode = QStringDecoder(QStringDecoder::Utf8);
    const QString text = decode(bytesOf(data, size));
    settings.restoreLegacyFromString(decode.hasError() ? std::nullopt : std::optional(text));

    const std::optional<QJsonValue> saved = settings.toJSONObject();
    FUZZ_CHECK(saved && saved->isObject());
    settings.initDefaults();
    FUZZ_CHECK(!settings.restoreFromData(QJsonDocument(saved->toObject()).toJson(QJsonDocument::Indented)));
    FUZZ_CHECK(settings.toJSONObject() == saved);
    return 0;
}

// The user defaults (defaults.conf, an INI file) as a start reads them: the old settings'
// import takes the keys it knows, a first installation rebuilds the S3 account from its copy,
// and the start checks that the file can be written and read back. Whatever the file held,
// that check passes while its folder is writable, and what the file said is not lost.
#include "foundation/TRUserDefaults.h"
#include "settings/TRLegacySettingsImport.h"
#include "settings/TRSettingsManager.h"
#include "support/FuzzSandbox.h"
#include "support/FuzzWorld.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

using namespace tavrilen::fuzz;

namespace {
// An old settings.cfg with every hot key, so that the defaults' "deleted_hotkeys" is read.
const QString trLegacyHotkeys = QStringLiteral("TRHotkeyAllScreens::20 1179648 3\n"
                                               "TRHotkeyAllScreensDelayed::21 1179648 4\n"
                                               "TRHotkeyCropAndUpload::23 1179648 5\n"
                                               "TRHotkeyCroppedScreen::22 1179648 6\n"
                                               "TRHotkeyFreezedScreenKey::26 1179648 7\n"
                                               "TRHotkeyShoTavrilen::28 1179648 8\n"
                                               "Username::someone\n");
const QString trCheckKey = QStringLiteral("check_is_defaults_fine");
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
    // QSettings keeps files it has read in a process-wide cache that a rewrite within the same
    // millisecond may not invalidate: every input has a file of its own.
    static quint64 inputs = 0;
    const QString folder = scratchDir() + QStringLiteral("/defaults");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/defaults-%1.conf").arg(++inputs);
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(bytesOf(data, size)) == qint64(size));
    }
    // Whether QSettings can read all of it, asked of a copy: QSettings reads a file once for
    // the whole process, and only the first reader hears of what it could not read.
    bool readable = false;
    {
        const QString copy = scratchDir() + QStringLiteral("/copy-%1.conf").arg(inputs);
        QFile file(copy);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(bytesOf(data, size)) == qint64(size));
        file.close();
        readable = QSettings(copy, QSettings::IniFormat).status() == QSettings::NoError;
        file.remove();
    }
    {
        TRUserDefaults defaults(path);
        TRSettingsManager& settings = world.settings();
        settings.initDefaults();
        TRLegacySettingsImport import(settings, &defaults);
        import.restoreLegacyFromString(trLegacyHotkeys);
        import.importS3FromUserDefaults();
        FUZZ_CHECK(settings.toJSONObject());

        // The start's check of the file.
        defaults.setValue(trCheckKey, QStringLiteral("1"));
        FUZZ_CHECK(defaults.sync());
        FUZZ_CHECK(defaults.value(trCheckKey).toString() == QLatin1String("1"));
        defaults.remove(trCheckKey);
        FUZZ_CHECK(defaults.sync());
        FUZZ_CHECK(!defaults.contains(trCheckKey));
    }
    // A file that could not be read whole is kept beside the rewritten one, as it was.
    if (!readable) {
        bool kept = false;
        for (const QString& name : QDir(folder).entryList(QDir::Files)) {
            QFile file(folder + QLatin1Char('/') + name);
            kept = kept
                   || (name != QFileInfo(path).fileName() && file.open(QIODevice::ReadOnly)
                       && file.readAll() == bytesOf(data, size));
        }
        FUZZ_CHECK(kept);
    }
    QDir(folder).removeRecursively();
    return 0;
}

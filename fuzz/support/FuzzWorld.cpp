#include "support/FuzzWorld.h"

#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRProcessWide.h"
#include "image/TRFileManager.h"
#include "settings/TRSettingsManager.h"
#include "support/FakeKeychain.h"
#include "support/ManualScheduler.h"

#include <QDir>

namespace tavrilen::fuzz {

namespace {
// Inputs between two rebuilds: the log's entries stay a few hundred, far under what it keeps.
constexpr int trWorldInputs = 256;
} // namespace

struct FuzzWorld::Objects {
    Objects()
        : log(TRFolders::stateDir(), clock)
        , settings(TRSettingsManager::Environment{TRFolders::settingsDir(),
                                                  &notifications,
                                                  &log,
                                                  nullptr,
                                                  {},
                                                  {},
                                                  {},
                                                  &keychain,
                                                  TRFolders::settingsDir() + QStringLiteral("/defaults.conf"),
                                                  nullptr,
                                                  nullptr})
        , files(TRFileManager::Environment{[this] { return settings.advanced(); }, TRFolders::defaultSaveDir(),
                                           TRFolders::tmpDir(), TRFolders::movieDir(), &log, &clock,
                                           TRFolders::handedOutDir(), {}})
    {
    }

    test::ManualScheduler clock;
    TRNotificationCenter notifications;
    test::FakeKeychain keychain;
    TRLogManager log;
    TRProcessWideRegistration<TRLogManager> logRegistration{log};
    TRSettingsManager settings;
    TRProcessWideRegistration<TRSettingsManager> settingsRegistration{settings};
    TRFileManager files;
    TRProcessWideRegistration<TRFileManager> filesRegistration{files};
};

FuzzWorld& FuzzWorld::get()
{
    // Never destroyed: libFuzzer ends the process with exit() from any point of a run.
    static FuzzWorld* world = new FuzzWorld;
    return *world;
}

FuzzWorld::FuzzWorld()
    : m_objects(std::make_unique<Objects>())
{
}

void FuzzWorld::beginInput()
{
    if (++m_inputs % trWorldInputs == 0) {
        m_objects.reset();
        // The next world starts as a first installation, like the first one.
        QDir(TRFolders::stateDir()).removeRecursively();
        QDir(TRFolders::settingsDir()).removeRecursively();
        m_objects = std::make_unique<Objects>();
    }
    m_objects->keychain.generic.clear();
    m_objects->keychain.internet.clear();
}

TRLogManager& FuzzWorld::log()
{
    return m_objects->log;
}

TRSettingsManager& FuzzWorld::settings()
{
    return m_objects->settings;
}

TRFileManager& FuzzWorld::files()
{
    return m_objects->files;
}

test::FakeKeychain& FuzzWorld::keychain()
{
    return m_objects->keychain;
}

QString FuzzWorld::defaultsFile() const
{
    return TRFolders::settingsDir() + QStringLiteral("/defaults.conf");
}

} // namespace tavrilen::fuzz

#pragma once

#include <QString>

#include <memory>

class TRFileManager;
class TRLogManager;
class TRSettingsManager;

namespace tavrilen::test {
class FakeKeychain;
}

namespace tavrilen::fuzz {

// The objects the code under test reaches, built over the sandbox as the composition root
// builds them: the log, the settings tree (with an in-memory keyring and the user defaults
// beside settings.json) and the file manager, registered for their instance().
//
// The log keeps its newest entries in memory and each input adds some: the world is built
// anew every few hundred inputs, so that each write of the log stays small. Targets reset what
// they use at the start of each input, so that nothing one input leaves behind changes what the
// next one does.
class FuzzWorld {
public:
    static FuzzWorld& get();

    // At the start of each input: the keyring emptied, now and then the whole world rebuilt.
    void beginInput();

    TRLogManager& log();
    TRSettingsManager& settings();
    TRFileManager& files();
    test::FakeKeychain& keychain();
    // The user defaults file the settings tree reads and writes.
    QString defaultsFile() const;

private:
    FuzzWorld();
    struct Objects;

    std::unique_ptr<Objects> m_objects;
    int m_inputs = 0;
};

} // namespace tavrilen::fuzz

#pragma once

#include "foundation/TRError.h"
#include "platform/TRKeychain.h"

#include <QString>

#include <optional>

class TRUploadServiceRegistry;

// What every account record of the settings tree answers: signing out, the service number it
// stands for, and, for the services the old settings.cfg knew, filling the record from one of
// its lines.
class TRAccountProtocol {
public:
    virtual ~TRAccountProtocol() = default;

    // Back to no account: the secrets leave the keyring, the fields are emptied and the record
    // drops out of settings.json at the next save. When the keyring cannot delete a secret,
    // the record stays as it was and the keyring's answer says why.
    virtual TRKeychain::Result clearAccount() = 0;

    // Registers the upload service whose account the record holds: its number, its account-side
    // name and whether it is ready for use. A record that is no numbered destination of its own
    // (a team-sharing account) registers nothing.
    virtual void registerService(TRUploadServiceRegistry& services) { Q_UNUSED(services); }

    // Whether legacyRestoreFromString() is more than "not handled".
    virtual bool answersLegacyRestore() const { return false; }
    // Fills the record from a whole settings.cfg line ("FTP Credentials::host 21 …"); none on
    // success. Never sets a secret: those are found in the keyring.
    virtual std::optional<TRError> legacyRestoreFromString(const QString& line);

    // The failure of a legacy line whose server is missing.
    static TRError wrongHostError();
};

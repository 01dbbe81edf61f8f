#include "settings/TRKeychainResults.h"

namespace TRKeychainResults {

TRKeychain::Result ok()
{
    return TRKeychain::Result{TRKeychain::Status::Ok, QString(), QString()};
}

TRKeychain::Result orNoKeyring(TRKeychain* keychain, const std::function<TRKeychain::Result(TRKeychain&)>& call)
{
    if (!keychain)
        return TRKeychain::Result{TRKeychain::Status::NoKeyring, QString(), QStringLiteral("No keyring is available")};
    return call(*keychain);
}

bool isDone(const TRKeychain::Result& result)
{
    return result.status == TRKeychain::Status::Ok || result.status == TRKeychain::Status::NotFound;
}

} // namespace TRKeychainResults

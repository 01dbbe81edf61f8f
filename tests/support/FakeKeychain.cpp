/*
 * Serves the keychain interface from two in-memory maps, one keyed by service and account, the
 * other by the tuple idOf() builds. The six find, store and delete methods first ask refused(),
 * which counts the call and may supply the answer before a map is touched. Past that point each
 * works on its map and wraps the outcome in a Result.
 */
#include "support/FakeKeychain.h"

#include <QStringList>

namespace tavrilen::test {

namespace {
TRKeychain::Result fakeAnswer(TRKeychain::Status status, const QString& password = QString())
{
    return TRKeychain::Result{status, password, QString()};
}
} // namespace

// True means the caller must return *answer at once. With refuseWith at Ok, *answer is left alone
// and the caller goes on to its map.
bool FakeKeychain::refused(Result* answer)
{
    // Counted before the check, so refused calls are in the total too.
    ++calls;
    if (refuseWith == Status::Ok)
        return false;
    const QString message = refuseWith == Status::KeyringLocked ? QStringLiteral("The keyring is locked")
                            : refuseWith == Status::NoKeyring   ? QStringLiteral("No keyring service answers")
                                                                : QStringLiteral("The keyring failed");
    *answer = Result{refuseWith, QString(), message};
    return true;
}

FakeKeychain::InternetId FakeKeychain::idOf(const InternetKey& key)
{
    // Entries that differ in just one of these five values, such as the port, are separate.
    return {key.server, key.account, key.path, key.port, key.protocol};
}

TRKeychain::Result FakeKeychain::findGenericPassword(const QString& service, const QString& account)
{
    Result answer;
    if (refused(&answer))
        return answer;
    const auto it = generic.find({service, account});
    return it == generic.end() ? fakeAnswer(Status::NotFound) : fakeAnswer(Status::Ok, it->second);
}

TRKeychain::Result FakeKeychain::storeGenericPassword(const QString& service, const QString& account,
                                                      const QString& password)
{
    Result answer;
    if (refused(&answer))
        return answer;
    // The password is tested for null, not for empty: an empty but non-null password is stored.
    if (service.isEmpty() || account.isEmpty() || password.isNull())
        return fakeAnswer(Status::Failed);
    generic[{service, account}] = password;
    return fakeAnswer(Status::Ok);
}

TRKeychain::Result FakeKeychain::deleteGenericPassword(const QString& service, const QString& account)
{
    Result answer;
    if (refused(&answer))
        return answer;
    return generic.erase({service, account}) ? fakeAnswer(Status::Ok) : fakeAnswer(Status::NotFound);
}

TRKeychain::Result FakeKeychain::findInternetPassword(const InternetKey& key)
{
    Result answer;
    if (refused(&answer))
        return answer;
    auto it = internet.find(idOf(key));
    // An FTP lookup that misses is tried again under protocolFTPAccount. The fallback goes one
    // way, and deleteInternetPassword() matches the exact protocol.
    if (it == internet.end() && key.protocol == protocolFTP) {
        InternetKey other = key;
        other.protocol = protocolFTPAccount;
        it = internet.find(idOf(other));
    }
    return it == internet.end() ? fakeAnswer(Status::NotFound) : fakeAnswer(Status::Ok, it->second);
}

TRKeychain::Result FakeKeychain::storeInternetPassword(const InternetKey& key, const QString& password)
{
    Result answer;
    if (refused(&answer))
        return answer;
    if (key.server.isEmpty() || key.account.isEmpty() || password.isNull())
        return fakeAnswer(Status::Failed);
    internet[idOf(key)] = password;
    return fakeAnswer(Status::Ok);
}

TRKeychain::Result FakeKeychain::deleteInternetPassword(const InternetKey& key)
{
    Result answer;
    if (refused(&answer))
        return answer;
    return internet.erase(idOf(key)) ? fakeAnswer(Status::Ok) : fakeAnswer(Status::NotFound);
}

void FakeKeychain::unlockAsync(std::function<void(bool unlocked)> done)
{
    // Runs done before returning and leaves the call counter as it was.
    done(refuseWith == Status::Ok);
}

QStringList FakeKeychain::allSecrets() const
{
    QStringList secrets;
    for (const auto& [id, password] : generic)
        secrets << password;
    for (const auto& [id, password] : internet)
        secrets << password;
    return secrets;
}

} // namespace tavrilen::test

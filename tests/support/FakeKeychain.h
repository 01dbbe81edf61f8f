#pragma once

#include "platform/TRKeychain.h"

#include <map>
#include <tuple>

namespace tavrilen::test {

// An in-memory keyring for tests of the settings tree: generic and internet entries in maps,
// a switch that makes every call answer as a locked or missing keyring, and a call counter.
class FakeKeychain final : public TRKeychain {
public:
    using InternetId = std::tuple<QString, QString, QString, int, std::uint32_t>;

    Result findGenericPassword(const QString& service, const QString& account) override;
    Result storeGenericPassword(const QString& service, const QString& account, const QString& password) override;
    Result deleteGenericPassword(const QString& service, const QString& account) override;
    Result findInternetPassword(const InternetKey& key) override;
    Result storeInternetPassword(const InternetKey& key, const QString& password) override;
    Result deleteInternetPassword(const InternetKey& key) override;
    void unlockAsync(std::function<void(bool unlocked)> done) override;

    // While not Ok, every call answers this status and changes nothing.
    Status refuseWith = Status::Ok;
    // Calls made so far.
    int calls = 0;

    std::map<std::pair<QString, QString>, QString> generic;
    std::map<InternetId, QString> internet;

    static InternetId idOf(const InternetKey& key);
    std::size_t entryCount() const { return generic.size() + internet.size(); }
    // Every secret held, for checks that a secret is nowhere else.
    QStringList allSecrets() const;

private:
    bool refused(Result* answer);
};

} // namespace tavrilen::test

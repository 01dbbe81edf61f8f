#include "platform/TRSecretServiceKeychain.h"

#include "foundation/TRModuleLoader.h"
#include "platform/TRSecretServiceFunctions.h"

namespace {
using Status = TRKeychain::Status;
using Result = TRKeychain::Result;
using Schema = TRSecretServiceFunctions::Schema;
using Attributes = TRSecretServiceFunctions::Attributes;

Result failure(Status status, const QString& message)
{
    return Result{status, QString(), message};
}

// libsecret, loaded with the first keyring call.
const TRSecretServiceFunctions* secretService(Result* why)
{
    static TRModule<const TRSecretServiceFunctions> module(QStringLiteral(TAVRILEN_KEYRING_MODULE),
                                                           trSecretServiceEntryName);
    QString reason;
    const TRSecretServiceFunctions* functions = module.get(&reason);
    if (!functions && why)
        *why = failure(Status::Failed, QStringLiteral("The keyring library could not be loaded: %1").arg(reason));
    return functions;
}

Result findPassword(Schema schema, const Attributes& attributes)
{
    Result why;
    const TRSecretServiceFunctions* secret = secretService(&why);
    return secret ? secret->find(schema, attributes) : why;
}

Result storePassword(Schema schema, const Attributes& attributes, const QString& label, const QString& password)
{
    Result why;
    const TRSecretServiceFunctions* secret = secretService(&why);
    return secret ? secret->store(schema, attributes, label, password) : why;
}

Result deletePassword(Schema schema, const Attributes& attributes)
{
    Result why;
    const TRSecretServiceFunctions* secret = secretService(&why);
    return secret ? secret->remove(schema, attributes) : why;
}

Attributes genericAttributes(const QString& service, const QString& account)
{
    return {{"service", service}, {"account", account}};
}

Attributes internetAttributes(const TRKeychain::InternetKey& key, std::uint32_t protocol)
{
    // A missing path is filed as the empty path.
    return {{"server", key.server},
            {"account", key.account},
            {"protocol", TRKeychain::fourCharText(protocol)},
            {"port", QString::number(key.port)},
            {"path", key.path}};
}

QString internetLabel(const TRKeychain::InternetKey& key)
{
    const QString scheme = TRKeychain::fourCharText(key.protocol).trimmed();
    return QStringLiteral("Tavrilen: %1://%2@%3:%4%5").arg(scheme, key.account, key.server).arg(key.port).arg(key.path);
}
} // namespace

QString TRKeychain::fourCharText(std::uint32_t code)
{
    const char text[4] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
    return QString::fromLatin1(text, 4);
}

TRSecretServiceKeychain::TRSecretServiceKeychain() = default;
TRSecretServiceKeychain::~TRSecretServiceKeychain() = default;

TRKeychain::Result TRSecretServiceKeychain::findGenericPassword(const QString& service, const QString& account)
{
    if (service.isEmpty() || account.isEmpty())
        return failure(Status::NotFound, QString());
    const Attributes attributes = genericAttributes(service, account);
    return findPassword(Schema::Generic, attributes);
}

TRKeychain::Result TRSecretServiceKeychain::storeGenericPassword(const QString& service, const QString& account,
                                                                 const QString& password)
{
    if (service.isEmpty() || account.isEmpty() || password.isNull())
        return failure(Status::Failed, QStringLiteral("A password needs a service, an account and a value"));
    const Attributes attributes = genericAttributes(service, account);
    return storePassword(Schema::Generic, attributes, service, password);
}

TRKeychain::Result TRSecretServiceKeychain::deleteGenericPassword(const QString& service, const QString& account)
{
    if (service.isEmpty() || account.isEmpty())
        return failure(Status::NotFound, QString());
    const Attributes attributes = genericAttributes(service, account);
    return deletePassword(Schema::Generic, attributes);
}

TRKeychain::Result TRSecretServiceKeychain::findInternetPassword(const InternetKey& key)
{
    if (key.server.isEmpty() || key.account.isEmpty())
        return failure(Status::NotFound, QString());
    const Attributes attributes = internetAttributes(key, key.protocol);
    Result result = findPassword(Schema::Internet, attributes);
    if (result.status == Status::NotFound && key.protocol == protocolFTP) {
        const Attributes accountAttributes = internetAttributes(key, protocolFTPAccount);
        result = findPassword(Schema::Internet, accountAttributes);
    }
    return result;
}

TRKeychain::Result TRSecretServiceKeychain::storeInternetPassword(const InternetKey& key, const QString& password)
{
    if (key.server.isEmpty() || key.account.isEmpty() || password.isNull())
        return failure(Status::Failed, QStringLiteral("A password needs a server, an account and a value"));
    const Attributes attributes = internetAttributes(key, key.protocol);
    return storePassword(Schema::Internet, attributes, internetLabel(key), password);
}

TRKeychain::Result TRSecretServiceKeychain::deleteInternetPassword(const InternetKey& key)
{
    if (key.server.isEmpty() || key.account.isEmpty())
        return failure(Status::NotFound, QString());
    const Attributes attributes = internetAttributes(key, key.protocol);
    return deletePassword(Schema::Internet, attributes);
}

void TRSecretServiceKeychain::unlockAsync(std::function<void(bool unlocked)> done)
{
    const TRSecretServiceFunctions* secret = secretService(nullptr);
    if (!secret) {
        done(false);
        return;
    }
    secret->unlockAsync(std::move(done));
}

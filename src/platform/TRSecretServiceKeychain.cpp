#include "platform/TRSecretServiceKeychain.h"

// glib names a struct member "signals", which Qt defines as a macro.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <memory>

namespace {
using Status = TRKeychain::Status;
using Result = TRKeychain::Result;

const SecretSchema* genericSchema()
{
    static const SecretSchema schema = {TRSecretServiceKeychain::genericSchemaName,
                                        SECRET_SCHEMA_NONE,
                                        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SecretSchemaAttributeType(0)}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

const SecretSchema* internetSchema()
{
    static const SecretSchema schema = {TRSecretServiceKeychain::internetSchemaName,
                                        SECRET_SCHEMA_NONE,
                                        {{"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"protocol", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"port", SECRET_SCHEMA_ATTRIBUTE_INTEGER},
                                         {"path", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SecretSchemaAttributeType(0)}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

struct GErrorDeleter {
    void operator()(GError* e) const { g_error_free(e); }
};
struct GHashTableDeleter {
    void operator()(GHashTable* t) const { g_hash_table_unref(t); }
};
struct GObjectDeleter {
    void operator()(gpointer o) const { g_object_unref(o); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorDeleter>;
using AttributesPtr = std::unique_ptr<GHashTable, GHashTableDeleter>;

QString errorText(const GError* error)
{
    return error ? QString::fromUtf8(error->message) : QString();
}

Result failure(Status status, const QString& message)
{
    return Result{status, QString(), message};
}

// Keeps attribute strings alive while libsecret reads the table.
struct Attributes {
    std::vector<QByteArray> storage;
    AttributesPtr table{g_hash_table_new(g_str_hash, g_str_equal)};

    void add(const char* name, const QString& value)
    {
        storage.push_back(value.toUtf8());
        g_hash_table_insert(table.get(), const_cast<char*>(name), storage.back().data());
    }
    void add(const char* name, int value) { add(name, QString::number(value)); }
};

Attributes genericAttributes(const QString& service, const QString& account)
{
    Attributes a;
    a.storage.reserve(2);
    a.add("service", service);
    a.add("account", account);
    return a;
}

Attributes internetAttributes(const TRKeychain::InternetKey& key, std::uint32_t protocol)
{
    Attributes a;
    a.storage.reserve(5);
    a.add("server", key.server);
    a.add("account", key.account);
    a.add("protocol", TRKeychain::fourCharText(protocol));
    a.add("port", key.port);
    a.add("path", key.path); // a missing path is filed as the empty path
    return a;
}

// The Secret Service with a session open, or why there is none.
SecretService* connectService(Result* why)
{
    GError* raw = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &raw);
    ErrorPtr error(raw);
    if (!service)
        *why = failure(Status::NoKeyring, QStringLiteral("No keyring service answers: %1").arg(errorText(error.get())));
    return service;
}

// The default keyring; with a Locked or NoKeyring result when it cannot be used now.
SecretCollection* defaultCollection(SecretService* service, Result* why)
{
    GError* raw = nullptr;
    SecretCollection* collection
        = secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &raw);
    ErrorPtr error(raw);
    if (!collection) {
        *why = failure(Status::NoKeyring,
                       error ? QStringLiteral("The default keyring cannot be opened: %1").arg(errorText(error.get()))
                             : QStringLiteral("There is no default keyring"));
        return nullptr;
    }
    if (secret_collection_get_locked(collection)) {
        *why = failure(Status::KeyringLocked, QStringLiteral("The keyring is locked"));
        g_object_unref(collection);
        return nullptr;
    }
    return collection;
}

Result findPassword(const SecretSchema* schema, Attributes& attributes)
{
    Result why;
    std::unique_ptr<SecretService, GObjectDeleter> service(connectService(&why));
    if (!service)
        return why;
    GError* raw = nullptr;
    GList* items
        = secret_service_search_sync(service.get(), schema, attributes.table.get(),
                                     SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS), nullptr, &raw);
    ErrorPtr error(raw);
    if (error)
        return failure(Status::Failed, QStringLiteral("The keyring search failed: %1").arg(errorText(error.get())));
    Result result = failure(Status::NotFound, QString());
    for (GList* node = items; node; node = node->next) {
        auto* item = static_cast<SecretItem*>(node->data);
        if (secret_item_get_locked(item)) {
            if (result.status == Status::NotFound)
                result = failure(Status::KeyringLocked, QStringLiteral("The keyring is locked"));
            continue;
        }
        SecretValue* value = secret_item_get_secret(item);
        if (!value)
            continue;
        gsize length = 0;
        const gchar* bytes = secret_value_get(value, &length);
        result = Result{Status::Ok, QString::fromUtf8(bytes, static_cast<qsizetype>(length)), QString()};
        secret_value_unref(value);
        break;
    }
    g_list_free_full(items, g_object_unref);
    return result;
}

Result storePassword(const SecretSchema* schema, Attributes& attributes, const QString& label, const QString& password)
{
    Result why;
    std::unique_ptr<SecretService, GObjectDeleter> service(connectService(&why));
    if (!service)
        return why;
    // Check the keyring first: storing into a locked one would wait for a prompt.
    std::unique_ptr<SecretCollection, GObjectDeleter> collection(defaultCollection(service.get(), &why));
    if (!collection)
        return why;
    const QByteArray secret = password.toUtf8();
    SecretValue* value = secret_value_new(secret.constData(), secret.size(), "text/plain");
    GError* raw = nullptr;
    const gboolean stored
        = secret_service_store_sync(service.get(), schema, attributes.table.get(), SECRET_COLLECTION_DEFAULT,
                                    label.toUtf8().constData(), value, nullptr, &raw);
    secret_value_unref(value);
    ErrorPtr error(raw);
    if (!stored)
        return failure(Status::Failed,
                       QStringLiteral("The keyring refused the password: %1").arg(errorText(error.get())));
    return Result{Status::Ok, QString(), QString()};
}

Result deletePassword(const SecretSchema* schema, Attributes& attributes)
{
    Result why;
    std::unique_ptr<SecretService, GObjectDeleter> service(connectService(&why));
    if (!service)
        return why;
    std::unique_ptr<SecretCollection, GObjectDeleter> collection(defaultCollection(service.get(), &why));
    if (!collection)
        return why;
    GError* raw = nullptr;
    const gboolean removed = secret_service_clear_sync(service.get(), schema, attributes.table.get(), nullptr, &raw);
    ErrorPtr error(raw);
    if (error)
        return failure(Status::Failed,
                       QStringLiteral("The keyring could not delete the password: %1").arg(errorText(error.get())));
    return removed ? Result{Status::Ok, QString(), QString()} : failure(Status::NotFound, QString());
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
    Attributes attributes = genericAttributes(service, account);
    return findPassword(genericSchema(), attributes);
}

TRKeychain::Result TRSecretServiceKeychain::storeGenericPassword(const QString& service, const QString& account,
                                                                 const QString& password)
{
    if (service.isEmpty() || account.isEmpty() || password.isNull())
        return failure(Status::Failed, QStringLiteral("A password needs a service, an account and a value"));
    Attributes attributes = genericAttributes(service, account);
    return storePassword(genericSchema(), attributes, service, password);
}

TRKeychain::Result TRSecretServiceKeychain::deleteGenericPassword(const QString& service, const QString& account)
{
    if (service.isEmpty() || account.isEmpty())
        return failure(Status::NotFound, QString());
    Attributes attributes = genericAttributes(service, account);
    return deletePassword(genericSchema(), attributes);
}

TRKeychain::Result TRSecretServiceKeychain::findInternetPassword(const InternetKey& key)
{
    if (key.server.isEmpty() || key.account.isEmpty())
        return failure(Status::NotFound, QString());
    Attributes attributes = internetAttributes(key, key.protocol);
    Result result = findPassword(internetSchema(), attributes);
    if (result.status == Status::NotFound && key.protocol == protocolFTP) {
        Attributes accountAttributes = internetAttributes(key, protocolFTPAccount);
        result = findPassword(internetSchema(), accountAttributes);
    }
    return result;
}

TRKeychain::Result TRSecretServiceKeychain::storeInternetPassword(const InternetKey& key, const QString& password)
{
    if (key.server.isEmpty() || key.account.isEmpty() || password.isNull())
        return failure(Status::Failed, QStringLiteral("A password needs a server, an account and a value"));
    Attributes attributes = internetAttributes(key, key.protocol);
    return storePassword(internetSchema(), attributes, internetLabel(key), password);
}

TRKeychain::Result TRSecretServiceKeychain::deleteInternetPassword(const InternetKey& key)
{
    if (key.server.isEmpty() || key.account.isEmpty())
        return failure(Status::NotFound, QString());
    Attributes attributes = internetAttributes(key, key.protocol);
    return deletePassword(internetSchema(), attributes);
}

void TRSecretServiceKeychain::unlockAsync(std::function<void(bool unlocked)> done)
{
    Result why;
    SecretService* service = connectService(&why);
    if (!service) {
        done(false);
        return;
    }
    GError* raw = nullptr;
    SecretCollection* collection
        = secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &raw);
    ErrorPtr error(raw);
    if (!collection) {
        g_object_unref(service);
        done(false);
        return;
    }
    if (!secret_collection_get_locked(collection)) {
        g_object_unref(collection);
        g_object_unref(service);
        done(true);
        return;
    }
    GList* objects = g_list_append(nullptr, collection);
    auto* callback = new std::function<void(bool)>(std::move(done));
    // The desktop shows its own unlock prompt; the answer comes back through the event loop.
    secret_service_unlock(
        service, objects, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::function<void(bool)>> finish(static_cast<std::function<void(bool)>*>(data));
            GList* unlocked = nullptr;
            GError* raw = nullptr;
            const gint count = secret_service_unlock_finish(SECRET_SERVICE(source), result, &unlocked, &raw);
            ErrorPtr error(raw);
            g_list_free_full(unlocked, g_object_unref);
            (*finish)(count > 0);
        },
        callback);
    g_list_free(objects);
    g_object_unref(collection);
    g_object_unref(service);
}

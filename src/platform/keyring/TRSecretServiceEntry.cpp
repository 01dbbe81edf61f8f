// The keyring module: libsecret's calls, handed to the program on its first keyring call.
#include "platform/TRSecretServiceFunctions.h"
#include "platform/TRSecretServiceKeychain.h"

// glib names a struct member "signals", which Qt defines as a macro.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <QtGlobal>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {
using Status = TRKeychain::Status;
using Result = TRKeychain::Result;

// A schema with these attributes; the rest of the struct (the attribute list's terminating
// entry and libsecret's reserved fields) stays zero.
SecretSchema makeSchema(const char* name, std::initializer_list<SecretSchemaAttribute> attributes)
{
    SecretSchema schema{};
    schema.name = name;
    schema.flags = SECRET_SCHEMA_NONE;
    std::copy(attributes.begin(), attributes.end(), schema.attributes);
    return schema;
}

const SecretSchema* genericSchema()
{
    static const SecretSchema schema
        = makeSchema(TRSecretServiceKeychain::genericSchemaName,
                     {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"account", SECRET_SCHEMA_ATTRIBUTE_STRING}});
    return &schema;
}

const SecretSchema* internetSchema()
{
    static const SecretSchema schema
        = makeSchema(TRSecretServiceKeychain::internetSchemaName, {{"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                                                   {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                                                   {"protocol", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                                                   {"port", SECRET_SCHEMA_ATTRIBUTE_INTEGER},
                                                                   {"path", SECRET_SCHEMA_ATTRIBUTE_STRING}});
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

// The table libsecret reads, with the attributes' names and values kept alive meanwhile.
struct Attributes {
    std::vector<QByteArray> storage;
    AttributesPtr table{g_hash_table_new(g_str_hash, g_str_equal)};

    explicit Attributes(const TRSecretServiceFunctions::Attributes& attributes)
    {
        // Reserved up front: the table points into these arrays.
        storage.reserve(size_t(attributes.size()) * 2);
        for (const auto& [name, value] : attributes) {
            storage.push_back(name);
            const char* key = storage.back().constData();
            storage.push_back(value.toUtf8());
            g_hash_table_insert(table.get(), const_cast<char*>(key), storage.back().data());
        }
    }
};

const SecretSchema* schemaOf(TRSecretServiceFunctions::Schema schema)
{
    return schema == TRSecretServiceFunctions::Schema::Generic ? genericSchema() : internetSchema();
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

using ServicePtr = std::unique_ptr<SecretService, GObjectDeleter>;

// The service, once its default keyring is known to be open and unlocked: writing to or clearing
// from a locked one would wait for a prompt.
ServicePtr serviceWithUnlockedKeyring(Result* why)
{
    ServicePtr service(connectService(why));
    if (!service)
        return nullptr;
    std::unique_ptr<SecretCollection, GObjectDeleter> collection(defaultCollection(service.get(), why));
    return collection ? std::move(service) : nullptr;
}

Result findPassword(TRSecretServiceFunctions::Schema kind, const TRSecretServiceFunctions::Attributes& list)
{
    const SecretSchema* schema = schemaOf(kind);
    Attributes attributes(list);
    Result why;
    ServicePtr service(connectService(&why));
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

Result storePassword(TRSecretServiceFunctions::Schema kind, const TRSecretServiceFunctions::Attributes& list,
                     const QString& label, const QString& password)
{
    const SecretSchema* schema = schemaOf(kind);
    Attributes attributes(list);
    Result why;
    const ServicePtr service = serviceWithUnlockedKeyring(&why);
    if (!service)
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

Result deletePassword(TRSecretServiceFunctions::Schema kind, const TRSecretServiceFunctions::Attributes& list)
{
    const SecretSchema* schema = schemaOf(kind);
    Attributes attributes(list);
    Result why;
    const ServicePtr service = serviceWithUnlockedKeyring(&why);
    if (!service)
        return why;
    GError* raw = nullptr;
    const gboolean removed = secret_service_clear_sync(service.get(), schema, attributes.table.get(), nullptr, &raw);
    ErrorPtr error(raw);
    if (error)
        return failure(Status::Failed,
                       QStringLiteral("The keyring could not delete the password: %1").arg(errorText(error.get())));
    return removed ? Result{Status::Ok, QString(), QString()} : failure(Status::NotFound, QString());
}

void unlockAsync(std::function<void(bool unlocked)> done)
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
} // namespace

extern "C" Q_DECL_EXPORT const TRSecretServiceFunctions* tavrilenKeyring()
{
    static const TRSecretServiceFunctions functions{&findPassword, &storePassword, &deletePassword, &unlockAsync};
    return &functions;
}

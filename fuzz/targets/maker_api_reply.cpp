// A reply of the maker's web API, read as the upload, the short-link step and the folder list
// read it. Whatever the server sends, a reply that is not a JSON object is an error with a
// reason, and a file id from the reply makes a link that stays on the maker's site.
#include "foundation/StringHelpers.h"
#include "foundation/TREndpoints.h"
#include "support/FuzzSandbox.h"
#include "upload/TRTavrilenAPI.h"

#include <QJsonArray>

using namespace tavrilen::fuzz;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    startSandbox(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TRError error;
    const std::optional<QJsonObject> reply = TRTavrilenAPI::parseReply(bytesOf(data, size), &error);
    if (!reply) {
        FUZZ_CHECK(!error.description.isEmpty());
        return 0;
    }
    TRTavrilenAPI::succeeded(*reply);
    const TRError refused = TRTavrilenAPI::errorWithTavrilenDictionary(*reply);
    FUZZ_CHECK(refused.domain == TRTavrilenAPI::errorDomain);
    for (const QJsonValue& value : *reply)
        TRTavrilenAPI::integerValue(value);
    for (const QJsonValue& folder : reply->value(QStringLiteral("folders")).toArray())
        folder.toObject().contains(QStringLiteral("title"));

    // The update check compares the program's version with the newest one the reply names.
    const QString newest
        = reply->value(QStringLiteral("last")).toObject().value(QStringLiteral("number")).toVariant().toString();
    for (const QString& current : {QStringLiteral("1.12.3"), QStringLiteral("2"), QString()}) {
        FUZZ_CHECK(!(TRString::isVersionLess(current, newest) && TRString::isVersionLess(newest, current)));
        FUZZ_CHECK(!TRString::isVersionLess(newest, newest));
    }

    static const TREndpoints endpoints;
    const QUrl site = endpoints.url(TREndpoints::makerSite);
    const QString fileId = reply->value(QStringLiteral("file_id")).toVariant().toString();
    for (const QString& kind : {QStringLiteral("/file/"), QStringLiteral("/direct/")}) {
        const QUrl link(endpoints.url(TREndpoints::makerSite, kind + fileId).toString(QUrl::FullyEncoded));
        FUZZ_CHECK(link.isValid() && link.scheme() == site.scheme() && link.host() == site.host()
                   && link.port() == site.port() && link.userInfo().isEmpty());
        FUZZ_CHECK(link.path().startsWith(kind) && !link.hasQuery() && !link.hasFragment());
    }
    return 0;
}

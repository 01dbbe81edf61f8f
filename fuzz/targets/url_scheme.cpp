// A link of one of the program's URL schemes, handed over as a later start hands it (a command
// line argument, parsed as the program parses it) and as a bare address. The handler lives in
// the UI library but needs no widgets: its one source file is compiled in, with recording
// stand-ins of the parts it hands over to. Whatever the link says, only web addresses are
// downloaded, an image link fetches only a page of the maker's sites, one link does at most one
// thing, and a link held until start-up has finished does what it does at once.
#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsWindowLink.h"
#include "shell/TRLaunchArguments.h"
#include "shell/TRSignInRedirectLink.h"
#include "shell/TRURLSchemeHandler.h"
#include "support/FuzzSandbox.h"
#include "support/FuzzWorld.h"
#include "upload/TRURLHandler.h"

using namespace tavrilen::fuzz;

namespace {
struct Download {
    QUrl url;
    std::int32_t action;
};

// Everything the handler hands over: downloads apart, the rest as text in order.
struct RecordingParts : TRDownloadLink, TRSettingsWindowLink, TRSignInRedirectLink {
    QList<Download> downloads;
    QStringList trace;

    void downloadURL(const QUrl& url, const TRAfterDownloadInfo& info) override
    {
        downloads.append({url, info.action()});
        trace << QStringLiteral("download ") + url.toString(QUrl::FullyEncoded);
    }
    void makeWindowFocus() override { trace << QStringLiteral("focus"); }
    void show() override { trace << QStringLiteral("show"); }
    void showAtFeedback() override { trace << QStringLiteral("feedback"); }
    void showAtGeneralSettings() override { trace << QStringLiteral("general"); }
    void showAtAccounts() override { trace << QStringLiteral("accounts"); }
    void showAtAccountWithSelectedService(int service) override { trace << QString::number(service); }
    void facebookReturnedState(const QString& state, const QString& code) override
    {
        trace << QStringLiteral("facebook ") + state + QLatin1Char(' ') + code;
    }
    void dropboxRedirect(const QUrl& url) override { trace << QStringLiteral("dropbox ") + url.toString(); }
    void dropboxContinueAuthWithToken(const QString& token) override { trace << QStringLiteral("dropbox ") + token; }
    void evernoteContinueAuthWithVerifier(const QString& verifier) override
    {
        trace << QStringLiteral("evernote ") + verifier;
    }
    void boxComContinueAuthWithState(const QString& state, const QString& code) override
    {
        trace << QStringLiteral("box ") + state + QLatin1Char(' ') + code;
    }
};

const TREndpoints& trEndpoints()
{
    static const TREndpoints endpoints;
    return endpoints;
}

struct Run {
    TRNotificationCenter notifications;
    RecordingParts parts;
    QStringList messages;
    TRURLSchemeHandler handler;

    Run()
        : handler(TRURLSchemeHandler::Environment{
            FuzzWorld::get().settings(),
            FuzzWorld::get().log(),
            notifications,
            trEndpoints().url(TREndpoints::makerSite),
            {trEndpoints().url(TREndpoints::makerSite).host(), trEndpoints().url(TREndpoints::makerDevSite).host()},
            QStringLiteral("123"),
            QStringLiteral("key"),
            [this](const QString& text) { messages << text; },
            [this]() -> TRDownloadLink* { return &parts; },
            [this]() -> TRSettingsWindowLink* { return &parts; },
            [this]() -> TRSignInRedirectLink* { return &parts; },
        })
    {
        handler.setupDefaultSchemes();
    }
};

bool trIsSiteHost(const QString& host)
{
    for (const QString& site : {TREndpoints::makerSite, TREndpoints::makerDevSite})
        if (host.compare(trEndpoints().url(site).host(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void trCheck(const Run& run, const QUrl& link)
{
    FUZZ_CHECK(run.parts.trace.size() + run.messages.size() <= 1);
    for (const Download& download : run.parts.downloads) {
        FUZZ_CHECK(TRURLHandler::isWebLink(download.url));
        if (link.scheme() == TRURLSchemeHandler::actionScheme || link.scheme() == TRURLSchemeHandler::linkScheme) {
            FUZZ_CHECK(trIsSiteHost(download.url.host()));
            FUZZ_CHECK(download.url.userInfo().isEmpty() && download.url.port() == -1);
            FUZZ_CHECK(download.url.path().startsWith(QLatin1String("/image/")));
            FUZZ_CHECK(download.action == TRAfterDownloadInfo::instanceForTavrEditor().action());
        }
    }
}

// The link run at once and held until start-up has finished: the same result.
void trHandle(const QUrl& url)
{
    Run now;
    now.handler.setAppInitialized(true);
    now.handler.handleURL(url);
    trCheck(now, url);

    Run held;
    held.handler.handleURL(url);
    FUZZ_CHECK(held.parts.trace.isEmpty() && held.messages.isEmpty());
    held.handler.setAppInitialized(true);
    FUZZ_CHECK(held.parts.trace == now.parts.trace && held.messages == now.messages);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    startSandbox(argc, argv);
    TRStrings::forceLanguage(TRStrings::Language::English);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzWorld::get().beginInput();
    const QString text = QString::fromUtf8(bytesOf(data, size));
    for (const QUrl& url : TRLaunchArguments::parse({text}, QStringLiteral("/")).urls)
        trHandle(url);

    Run bare;
    bare.handler.setAppInitialized(true);
    bare.handler.handleURLEvent(text);
    FUZZ_CHECK(bare.parts.trace.size() + bare.messages.size() <= 1);
    for (const Download& download : bare.parts.downloads)
        FUZZ_CHECK(TRURLHandler::isWebLink(download.url));
    return 0;
}

// Uploads of one 100 MiB file to the user's own servers on 127.0.0.1 (tools/servers), each
// against the best peer measured here in the same run: S3 against boto3's single PUT, SFTP
// against curl -T sftp:// (libssh2) and OpenSSH's sftp -b, FTP against curl -T ftp://, WebDAV
// against curl -T with Basic. peak_rss_mb is the process's peak resident size after the
// benchmark (the 10 MiB runs come first: a flat figure means the file is never held whole).
// Run with the servers up:  bench/upload_servers.sh build/bin/bench_upload_servers
#include "UploadBenchParts.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "image/TRFileManager.h"
#include "platform/TRWorkspace.h"
#include "settings/TRSettingsManager.h"
#include "support/FakeKeychain.h"
#include "support/TestEnvironment.h"
#include "upload/TRUploadPipeline.h"
#include "upload/services/ftp/TRUploadFTPHandler.h"
#include "upload/services/s3/TRUploadS3Handler.h"
#include "upload/services/sftp/TRUploadSFTPHandler.h"
#include "upload/services/webdav/TRUploadWebDAVHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

namespace {

using namespace tavrilen::test;

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

struct Bench {
    Bench()
    {
        QFile description(qEnvironmentVariable("TAVRILEN_TEST_SERVERS"));
        if (description.open(QIODevice::ReadOnly))
            servers = QJsonDocument::fromJson(description.readAll()).object();
        home = useFreshHome();
        log = std::make_unique<TRLogManager>(TRFolders::stateDir(), clock);
        settings = std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{
            TRFolders::settingsDir(), &center, log.get(), nullptr, {}, {}, {}, &keychain, {}, nullptr});
        TRSettingsManager* tree = settings.get();
        files = std::make_unique<TRFileManager>(TRFileManager::Environment{[tree] { return tree->advanced(); },
                                                                           TRFolders::defaultSaveDir(),
                                                                           TRFolders::tmpDir(),
                                                                           TRFolders::movieDir(),
                                                                           log.get(),
                                                                           &clock,
                                                                           {},
                                                                           nullptr,
                                                                           {}});
        settings->setAfterUploadOpenBrowser(false);
        settings->setShortLinks(false);
        environment.network = &network;
        environment.endpoints = &endpoints;
        environment.settings = settings.get();
        environment.log = log.get();
        environment.scheduler = &clock;
        environment.notifications = &center;
        environment.files = files.get();
        environment.workspace = &workspace;
        environment.notices = [] { return static_cast<TRUploadNotices*>(nullptr); };
        environment.preferences = [] { return static_cast<TRSettingsWindowLink*>(nullptr); };
        environment.copyText = [](const QString&) {};
        environment.thumbsDir = TRFolders::thumbsDir();
        objects.files = files.get();
        objects.log = log.get();
        objects.imageFileFormat = [] { return 1; };
        objects.jpegQuality = [] { return 90u; };
        objects.shrinkRetina = [] { return false; };
        pipeline = std::make_unique<TRUploadPipeline>(environment, nullptr, objects);
        // The servers' certificate authority, for S3 over HTTPS.
        QFile endpointsFile(home + "/endpoints.json");
        endpointsFile.open(QIODevice::WriteOnly);
        endpointsFile.write(
            QJsonDocument(QJsonObject{{"entries", QJsonObject{}}, {"trust", servers.value("ca")}}).toJson());
        endpointsFile.close();
        endpoints.applyOverrideFile(endpointsFile.fileName());
        endpoints.installTrust();
    }
    QString file(int mebibytes)
    {
        const QString path = home + QStringLiteral("/bench-%1.bin").arg(mebibytes);
        if (!QFile::exists(path)) {
            QFile out(path);
            out.open(QIODevice::WriteOnly);
            QByteArray block(1024 * 1024, Qt::Uninitialized);
            quint32 state = 11;
            for (int i = 0; i < mebibytes; ++i) {
                for (char& byte : block) {
                    state = state * 1664525u + 1013904223u;
                    byte = char(state >> 24);
                }
                out.write(block);
            }
        }
        return path;
    }
    // Runs our handler once; the seconds it took, or a negative value on failure.
    template<class Make> double upload(const QString& path, const Make& make)
    {
        auto object = TRUploadObject::initWithFilepath(path, QStringLiteral("application/octet-stream"),
                                                       std::uint64_t(QFileInfo(path).size()), objects);
        QEventLoop loop;
        FinishingQueue queue(pipeline->manager(), loop);
        std::shared_ptr<TRUploadConnectionHandler> handler = make(object);
        handler->setQueueDeleg(&queue);
        QElapsedTimer timer;
        timer.start();
        pipeline->manager().addHandlerToQueue(handler);
        loop.exec();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const int before = failures;
        // A failed upload leaves an error entry.
        const int errors = int(log->errorLog().size());
        failures += errors > loggedErrors ? 1 : 0;
        loggedErrors = errors;
        return failures > before ? -1.0 : seconds;
    }
    // Runs a peer program once; the seconds it took, or a negative value on failure.
    static double peer(const QString& program, const QStringList& arguments, const QByteArray& input = {})
    {
        QProcess process;
        QElapsedTimer timer;
        timer.start();
        process.start(program, arguments);
        if (!input.isEmpty()) {
            process.write(input);
            process.closeWriteChannel();
        }
        if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
            return -1.0;
        }
        return double(timer.nsecsElapsed()) / 1e9;
    }
    QJsonObject server(const QString& name) const { return servers.value(name).toObject(); }

    QJsonObject servers;
    QString home;
    FakeKeychain keychain;
    TRSystemScheduler clock;
    TRNotificationCenter center;
    TREndpoints endpoints;
    std::unique_ptr<TRLogManager> log;
    std::unique_ptr<TRSettingsManager> settings;
    std::unique_ptr<TRFileManager> files;
    QNetworkAccessManager network;
    NoWorkspace workspace;
    TRUploadEnvironment environment;
    TRUploadObject::Environment objects;
    std::unique_ptr<TRUploadPipeline> pipeline;
    int failures = 0;
    int loggedErrors = 0;
};

// Made on first use and dropped before the application object, which its network session needs.
std::unique_ptr<Bench> benchInstance;

Bench& bench()
{
    if (!benchInstance)
        benchInstance = std::make_unique<Bench>();
    return *benchInstance;
}

// One timed run per iteration of the function, which answers seconds or a failure.
template<class Run> void measure(benchmark::State& state, int mebibytes, const Run& run)
{
    for (auto _ : state) {
        const double seconds = run(bench().file(mebibytes));
        if (seconds < 0) {
            state.SkipWithError("the upload failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(mebibytes) * 1024 * 1024);
    state.counters["peak_rss_mb"] = peakRssMb();
}

bool needs(benchmark::State& state, const QString& name)
{
    if (bench().server(name).contains("port"))
        return true;
    state.SkipWithError("the server is not running (bench/upload_servers.sh starts them)");
    return false;
}

// S3: radosgw over HTTPS, path style, signature version 4.
void useS3()
{
    const QJsonObject s3 = bench().server("s3");
    bench().endpoints.setUrl(TREndpoints::amazonS3,
                             QUrl(QStringLiteral("https://127.0.0.1:%1").arg(s3.value("sslPort").toInt())));
    auto account = bench().settings->accounts()->s3();
    account->setAccessKey(s3.value("accessKey").toString());
    account->setSecretKey(s3.value("secretKey").toString());
    account->setBucket(QStringLiteral("bench"));
    account->setBucketRegion(QStringLiteral("us-east-1"));
    account->setUseSSL(true);
    account->setSignatureVersion(TRS3Account::SignatureV4);
    account->setIsNull(false);
}

void BM_S3_Ours(benchmark::State& state)
{
    if (!needs(state, "s3"))
        return;
    useS3();
    measure(state, int(state.range(0)), [](const QString& path) {
        return bench().upload(path, [](const auto& object) {
            return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadS3Handler>(
                object, bench().pipeline->environment(), bench().pipeline->links());
        });
    });
}

void BM_S3_Boto3(benchmark::State& state)
{
    if (!needs(state, "s3"))
        return;
    const QJsonObject s3 = bench().server("s3");
    const QString script
        = QStringLiteral(
              "import sys, boto3\n"
              "from botocore.config import Config\n"
              "c = boto3.client('s3', endpoint_url='https://127.0.0.1:%1', region_name='us-east-1',\n"
              "  aws_access_key_id='%2', aws_secret_access_key=sys.stdin.readline().strip(), verify='%3',\n"
              "  config=Config(s3={'addressing_style': 'path'}, signature_version='s3v4'))\n"
              "c.put_object(Bucket='bench', Key='boto3.bin', Body=open(sys.argv[1], 'rb'), ACL='public-read')\n")
              .arg(s3.value("sslPort").toInt())
              .arg(s3.value("accessKey").toString(), bench().servers.value("ca").toString());
    measure(state, int(state.range(0)), [&](const QString& path) {
        return Bench::peer("/usr/bin/python3", {"-c", script, path}, s3.value("secretKey").toString().toUtf8() + "\n");
    });
}

void useSFTP()
{
    const QJsonObject sftp = bench().server("sftp");
    auto account = bench().settings->accounts()->sftp();
    account->setHost(QStringLiteral("127.0.0.1"));
    account->setPort(quint64(sftp.value("port").toInt()));
    account->setUserName(sftp.value("user").toString());
    account->setPassword(sftp.value("password").toString());
    account->setDir(sftp.value("home").toString());
}

void BM_SFTP_Ours(benchmark::State& state)
{
    if (!needs(state, "sftp"))
        return;
    useSFTP();
    measure(state, int(state.range(0)), [](const QString& path) {
        return bench().upload(path, [](const auto& object) {
            return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadSFTPHandler>(
                object, bench().pipeline->environment(), &bench().pipeline->links());
        });
    });
}

void BM_SFTP_CurlLibssh2(benchmark::State& state)
{
    if (!needs(state, "sftp"))
        return;
    const QJsonObject sftp = bench().server("sftp");
    measure(state, int(state.range(0)), [&](const QString& path) {
        return Bench::peer("curl",
                           {"-sS", "-k", "-T", path, "-K", "-",
                            QStringLiteral("sftp://127.0.0.1:%1%2/curl.bin")
                                .arg(sftp.value("port").toInt())
                                .arg(sftp.value("home").toString())},
                           QStringLiteral("user = \"%1:%2\"\n")
                               .arg(sftp.value("user").toString(), sftp.value("password").toString())
                               .toUtf8());
    });
}

void BM_SFTP_OpenSSH(benchmark::State& state)
{
    if (!needs(state, "sftp"))
        return;
    const QJsonObject sftp = bench().server("sftp");
    measure(state, int(state.range(0)), [&](const QString& path) {
        return Bench::peer(
            "sftp",
            {"-q", "-b", "-", "-i", sftp.value("keys").toObject().value("ed25519").toString(), "-P",
             QString::number(sftp.value("port").toInt()), "-o", "StrictHostKeyChecking=no", "-o",
             "UserKnownHostsFile=/dev/null", sftp.value("keyUser").toString() + "@127.0.0.1"},
            QStringLiteral("put %1 %2/openssh.bin\n").arg(path, sftp.value("keyHome").toString()).toUtf8());
    });
}

void useFTP()
{
    const QJsonObject ftp = bench().server("vsftpd");
    auto account = bench().settings->accounts()->ftp();
    account->setHost(QStringLiteral("127.0.0.1"));
    account->setPort(quint64(ftp.value("port").toInt()));
    account->setUserName(ftp.value("user").toString());
    account->setPassword(ftp.value("password").toString());
    account->setDir(ftp.value("root").toString());
}

void BM_FTP_Ours(benchmark::State& state)
{
    if (!needs(state, "vsftpd"))
        return;
    useFTP();
    measure(state, int(state.range(0)), [](const QString& path) {
        return bench().upload(path, [](const auto& object) {
            return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadFTPHandler>(
                object, bench().pipeline->environment(), &bench().pipeline->links());
        });
    });
}

void BM_FTP_Curl(benchmark::State& state)
{
    if (!needs(state, "vsftpd"))
        return;
    const QJsonObject ftp = bench().server("vsftpd");
    measure(state, int(state.range(0)), [&](const QString& path) {
        return Bench::peer("curl",
                           {"-sS", "-T", path, "-K", "-",
                            QStringLiteral("ftp://127.0.0.1:%1/").arg(ftp.value("port").toInt()) + QStringLiteral("%2F")
                                + ftp.value("root").toString().mid(1) + QStringLiteral("/curl.bin")},
                           QStringLiteral("user = \"%1:%2\"\n")
                               .arg(ftp.value("user").toString(), ftp.value("password").toString())
                               .toUtf8());
    });
}

void useWebDAV()
{
    const QJsonObject dav = bench().server("webdav");
    auto account = bench().settings->accounts()->webDAV();
    account->setHost(QStringLiteral("http://127.0.0.1") + dav.value("basic").toString());
    account->setPort(quint64(dav.value("port").toInt()));
    account->setUserName(dav.value("user").toString());
    account->setPassword(dav.value("password").toString());
    account->setDir(QStringLiteral("/"));
}

void BM_WebDAV_Ours(benchmark::State& state)
{
    if (!needs(state, "webdav"))
        return;
    useWebDAV();
    measure(state, int(state.range(0)), [](const QString& path) {
        return bench().upload(path, [](const auto& object) {
            return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadWebDAVHandler>(
                object, bench().pipeline->environment(), &bench().pipeline->links());
        });
    });
}

void BM_WebDAV_CurlBasic(benchmark::State& state)
{
    if (!needs(state, "webdav"))
        return;
    const QJsonObject dav = bench().server("webdav");
    measure(state, int(state.range(0)), [&](const QString& path) {
        return Bench::peer("curl",
                           {"-sS", "-f", "--basic", "-T", path, "-K", "-",
                            QStringLiteral("http://127.0.0.1:%1%2/curl.bin")
                                .arg(dav.value("port").toInt())
                                .arg(dav.value("basic").toString())},
                           QStringLiteral("user = \"%1:%2\"\n")
                               .arg(dav.value("user").toString(), dav.value("password").toString())
                               .toUtf8());
    });
}

#define TR_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)
TR_BENCH(BM_S3_Ours)->Arg(10);
TR_BENCH(BM_SFTP_Ours)->Arg(10);
TR_BENCH(BM_FTP_Ours)->Arg(10);
TR_BENCH(BM_WebDAV_Ours)->Arg(10);
TR_BENCH(BM_S3_Ours)->Arg(100);
TR_BENCH(BM_S3_Boto3)->Arg(100);
TR_BENCH(BM_SFTP_Ours)->Arg(100);
TR_BENCH(BM_SFTP_CurlLibssh2)->Arg(100);
TR_BENCH(BM_SFTP_OpenSSH)->Arg(100);
TR_BENCH(BM_FTP_Ours)->Arg(100);
TR_BENCH(BM_FTP_Curl)->Arg(100);
TR_BENCH(BM_WebDAV_Ours)->Arg(100);
TR_BENCH(BM_WebDAV_CurlBasic)->Arg(100);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchInstance.reset();
    return 0;
}

// Uploads of one file to the user's own servers on 127.0.0.1 (tools/servers), each against
// the best peer measured here in the same run, both sides timed alike: S3 against boto3's
// put_object, SFTP against curl -T sftp:// (libssh2) and OpenSSH's sftp -b, FTP against
// curl -T ftp://, WebDAV against curl -T with Basic.
//  - Ours and the peer upload in turns, one upload each per iteration (BM_*_OursAndBoto3,
//    BM_*_OursAndCurl: the time is ours, the peer's is in the counters), so that both meet the
//    same machine; OpenSSH's sftp runs apart.
//  - The program's side is timed in-process, from the queue taking the handler to its end.
//  - boto3 is timed inside its own Python process around put_object alone (interpreter, import
//    and client made before; bench/upload_s3_boto3.py); curl by its own clock (-w time_total:
//    connection, TLS and transfer, without its process start), with the whole process's time
//    beside it (process_s). OpenSSH's sftp has no clock of its own: its whole process is timed.
//  - Every upload opens its own connection, on both sides.
//  - Every stored file is read back from the server (S3: GET; the others: the server's file) and
//    its SHA-256 compared with the source's; a mismatch or a missing file fails the benchmark.
//  - peak_rss_mb: the side's peak resident size while it uploads (ours: this process, its
//    high-water mark reset before each upload; a peer: its whole process's high-water mark,
//    sampled every 2 ms from /proc while it runs the program); threads: the most threads the
//    side ran at once while uploading; cpu_s: the side's CPU time per upload (ours: this
//    process during the upload; a peer: its process, from wait4).
// Run with the servers up (bench/upload_servers.md has the set-up and the figures):
//   bench/upload_servers.sh build-rel/bin/bench_upload_servers
#include "UploadBenchParts.h"
#include "UploadBenchPipeline.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "image/TRFileManager.h"
#include "platform/TRWorkspace.h"
#include "settings/TRSettingsManager.h"
#include "support/FakeKeychain.h"
#include "support/NoiseFile.h"
#include "support/PeerProcess.h"
#include "support/S3BenchAccount.h"
#include "support/S3ReadBack.h"
#include "support/TestEnvironment.h"
#include "upload/TRUploadPipeline.h"
#include "upload/services/ftp/TRUploadFTPHandler.h"
#include "upload/services/s3/TRUploadS3Handler.h"
#include "upload/services/sftp/TRUploadSFTPHandler.h"
#include "upload/services/webdav/TRUploadWebDAVHandler.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace upload_servers_bench {

using namespace tavrilen::test;
using namespace upload_bench;

struct Bench {
    Bench()
    {
        QFile description(qEnvironmentVariable("TAVRILEN_TEST_SERVERS"));
        if (description.open(QIODevice::ReadOnly))
            servers = QJsonDocument::fromJson(description.readAll()).object();
        home = useFreshHome();
        log = std::make_unique<TRLogManager>(TRFolders::stateDir(), clock);
        settings = benchSettings(center, log.get(), keychain);
        files = benchFiles(settings.get(), log.get(), clock);
        settings->setAfterUploadOpenBrowser(false);
        settings->setShortLinks(false);
        pipeline = benchPipeline({network, endpoints, settings.get(), log.get(), clock, center, files.get(), workspace},
                                 environment, objects);
        // The servers' certificate authority, for S3 over HTTPS.
        QFile endpointsFile(home + "/endpoints.json");
        endpointsFile.open(QIODevice::WriteOnly);
        endpointsFile.write(
            QJsonDocument(QJsonObject{{"entries", QJsonObject{}}, {"trust", servers.value("ca")}}).toJson());
        endpointsFile.close();
        endpoints.applyOverrideFile(endpointsFile.fileName());
        endpoints.installTrust();
    }
    // The source file of a size, made once, and its SHA-256.
    QString file(int mebibytes)
    {
        const QString path = home + QStringLiteral("/bench-%1.bin").arg(mebibytes);
        if (!QFile::exists(path))
            writeNoiseFile(path, mebibytes);
        if (!hashes.contains(mebibytes))
            hashes.insert(mebibytes, sha256OfFile(path));
        return path;
    }
    // The source under a name of its own (a hard link: the same bytes, no copy), so that every
    // upload stores a file that no earlier upload can have left.
    QString named(int mebibytes, const QString& side)
    {
        const QString name = QStringLiteral("%1-%2-%3-%4.bin").arg(side).arg(mebibytes).arg(run).arg(++count);
        const QString folder = home + QStringLiteral("/named");
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + name;
        if (::link(QFile::encodeName(file(mebibytes)).constData(), QFile::encodeName(path).constData()) != 0)
            return {};
        return path;
    }
    // Runs our handler once; the seconds it took, or a negative value when it failed.
    double upload(const QString& path, const std::function<std::shared_ptr<TRUploadConnectionHandler>(
                                           const std::shared_ptr<TRUploadObject>&)>& make)
    {
        auto object = TRUploadObject::initWithFilepath(path, QStringLiteral("application/octet-stream"),
                                                       std::uint64_t(QFileInfo(path).size()), objects);
        QEventLoop loop;
        FinishingQueue queue(pipeline->manager(), loop);
        std::shared_ptr<TRUploadConnectionHandler> handler = make(object);
        handler->setQueueDeleg(&queue);
        const auto before = log->errorLog().size();
        QElapsedTimer timer;
        timer.start();
        pipeline->manager().addHandlerToQueue(handler);
        loop.exec();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        return log->errorLog().size() > before ? -1.0 : seconds;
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
    QMap<int, QByteArray> hashes;
    const QString run = QString::number(QDateTime::currentSecsSinceEpoch());
    int count = 0;
};

// Made on first use and dropped before the application object, which its network session needs.
std::unique_ptr<Bench> benchInstance;

Bench& bench()
{
    if (!benchInstance)
        benchInstance = std::make_unique<Bench>();
    return *benchInstance;
}

bool needs(benchmark::State& state, const QString& name)
{
    if (bench().server(name).contains("port"))
        return true;
    state.SkipWithError("the server is not running (bench/upload_servers.sh starts them)");
    return false;
}

// Where a stored file is read back from: the SHA-256 of what the server keeps under the name
// (empty when it keeps nothing), after which the stored copy is removed.
using Stored = std::function<QByteArray(const QString& name)>;

Stored onDisk(const QString& folder)
{
    return [folder](const QString& name) {
        const QString path = folder + QLatin1Char('/') + name;
        const QByteArray hash = sha256OfFile(path);
        QFile::remove(path);
        return hash;
    };
}

struct Figures {
    double peakRssMb = 0;
    int threads = 0;
    double processSeconds = 0;
    double cpuSeconds = 0;
    void add(double rss, int count, double cpu)
    {
        cpuSeconds += cpu;
        peakRssMb = std::max(peakRssMb, rss);
        threads = std::max(threads, count);
    }
    void report(benchmark::State& state, int mebibytes) const
    {
        state.SetBytesProcessed(state.iterations() * std::int64_t(mebibytes) * 1024 * 1024);
        state.counters["peak_rss_mb"] = peakRssMb;
        state.counters["threads"] = threads;
        state.counters["cpu_s"] = benchmark::Counter(cpuSeconds, benchmark::Counter::kAvgIterations);
        if (processSeconds > 0)
            state.counters["process_s"] = benchmark::Counter(processSeconds, benchmark::Counter::kAvgIterations);
    }
};

bool checked(benchmark::State& state, int mebibytes, const Stored& stored, const QString& name)
{
    const QByteArray hash = stored(name);
    if (hash == bench().hashes.value(mebibytes))
        return true;
    fprintf(stderr, "%s: stored SHA-256 %s, sent %s\n", qPrintable(name),
            hash.isEmpty() ? "(nothing stored)" : hash.constData(), bench().hashes.value(mebibytes).constData());
    state.SkipWithError("the stored bytes differ from the file's");
    return false;
}

using Maker = std::function<std::shared_ptr<TRUploadConnectionHandler>(const std::shared_ptr<TRUploadObject>&)>;

// A peer process's command for a source file and the name to store it under.
struct Command {
    QString program;
    QStringList arguments;
    QByteArray input;
};
using Commander = std::function<Command(const QString& path, const QString& name)>;

// One upload of ours, its stored bytes checked: its seconds, or a negative value (the benchmark
// then carries the error).
double oursOnce(benchmark::State& state, int mebibytes, const Stored& stored, const Maker& make, Figures& figures)
{
    const QString path = bench().named(mebibytes, QStringLiteral("ours"));
    double seconds = -1;
    {
        OwnSide side;
        seconds = bench().upload(path, make);
        side.finish();
        figures.add(side.peakRssMb(), side.threads(), side.cpuSeconds());
    }
    QFile::remove(path);
    if (seconds < 0) {
        state.SkipWithError("the upload failed");
        return -1;
    }
    return checked(state, mebibytes, stored, QFileInfo(path).fileName()) ? seconds : -1;
}

// One run of a peer process, its stored bytes checked. With `ownClock` the peer prints its own
// time of the transfer (curl's -w), which is what is compared; else its whole process is timed.
double peerOnce(benchmark::State& state, int mebibytes, const Stored& stored, bool ownClock, const Commander& command,
                Figures& figures)
{
    const QString path = bench().named(mebibytes, QStringLiteral("peer"));
    const QString name = QFileInfo(path).fileName();
    const Command c = command(path, name);
    const PeerRun run = runPeer(c.program, c.arguments, c.input);
    QFile::remove(path);
    if (!run.ok) {
        state.SkipWithError("the peer failed");
        return -1;
    }
    bool parsed = true;
    const double own = ownClock ? run.output.trimmed().toDouble(&parsed) : run.seconds;
    if (!parsed || own <= 0) {
        state.SkipWithError("the peer printed no time");
        return -1;
    }
    figures.add(run.peakRssMb, run.threads, run.cpuSeconds);
    figures.processSeconds += run.seconds;
    return checked(state, mebibytes, stored, name) ? own : -1;
}

// Our handler, once per iteration.
void measureOurs(benchmark::State& state, const Stored& stored, const Maker& make)
{
    const int mebibytes = int(state.range(0));
    Figures figures;
    for (auto _ : state) {
        const double seconds = oursOnce(state, mebibytes, stored, make, figures);
        if (seconds < 0)
            return;
        state.SetIterationTime(seconds);
    }
    figures.report(state, mebibytes);
}

// A peer process once per iteration.
void measurePeer(benchmark::State& state, const Stored& stored, bool ownClock, const Commander& command)
{
    const int mebibytes = int(state.range(0));
    Figures figures;
    for (auto _ : state) {
        const double seconds = peerOnce(state, mebibytes, stored, ownClock, command, figures);
        if (seconds < 0)
            return;
        state.SetIterationTime(seconds);
    }
    figures.report(state, mebibytes);
}

// Ours and a peer in turns, one upload each per iteration, so that both meet the same machine
// (the disk's write-back and the load of the machine change from one second to the next). The
// time is ours; the peer's is in the counters (peer_ms; peer_over_ours above 1: ours is faster).
void measureInTurns(benchmark::State& state, const Stored& stored, const Maker& make, const Commander& command)
{
    const int mebibytes = int(state.range(0));
    Figures ours;
    Figures peer;
    double oursSeconds = 0;
    double peerSeconds = 0;
    for (auto _ : state) {
        const double seconds = oursOnce(state, mebibytes, stored, make, ours);
        if (seconds < 0)
            return;
        state.SetIterationTime(seconds);
        oursSeconds += seconds;
        const double other = peerOnce(state, mebibytes, stored, true, command, peer);
        if (other < 0)
            return;
        peerSeconds += other;
    }
    ours.report(state, mebibytes);
    const double count = double(state.iterations());
    state.counters["peer_ms"] = peerSeconds / count * 1000.0;
    state.counters["peer_over_ours"] = oursSeconds > 0 ? peerSeconds / oursSeconds : 0.0;
    state.counters["peer_peak_rss_mb"] = peer.peakRssMb;
    state.counters["peer_threads"] = peer.threads;
    state.counters["peer_cpu_s"] = peer.cpuSeconds / count;
    state.counters["peer_process_s"] = peer.processSeconds / count;
}

// S3: radosgw over HTTPS (its beast front end, the test certificate), path style, signature
// version 4; the bucket "bench" is made by upload_servers.sh.
QString s3Endpoint()
{
    return s3BenchEndpoint(bench().servers);
}

// The object, read back anonymously (the uploads make it public) and then deleted.
QByteArray s3Stored(const QString& name)
{
    return s3StoredHash(bench().servers, bench().home, name);
}

void useS3()
{
    bench().endpoints.setUrl(TREndpoints::amazonS3, QUrl(s3Endpoint()));
    setUpS3BenchAccount(*bench().settings->accounts()->s3(), bench().server("s3"));
}

void BM_S3_Ours(benchmark::State& state)
{
    if (!needs(state, "s3"))
        return;
    useS3();
    measureOurs(state, s3Stored, [](const auto& object) {
        return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadS3Handler>(
            object, bench().pipeline->environment(), bench().pipeline->links());
    });
}

// Ours and boto3 in turns, one upload each per iteration, so that both meet the same machine
// (radosgw's speed here follows the load of the machine from one second to the next). The time
// is ours; boto3's is in the counters (boto3_ms, and boto3_over_ours: above 1, ours is faster).
// boto3's process is started, its interpreter, import and client made, before the first turn.
void BM_S3_OursAndBoto3(benchmark::State& state)
{
    if (!needs(state, "s3"))
        return;
    useS3();
    const int mebibytes = int(state.range(0));
    const QJsonObject s3 = bench().server("s3");
    PeerSession boto3;
    const QJsonObject task{{"endpoint", s3Endpoint()},
                           {"ca", bench().servers.value("ca")},
                           {"accessKey", s3.value("accessKey")},
                           {"secretKey", s3.value("secretKey")},
                           {"bucket", "bench"}};
    if (!boto3.start(QStringLiteral("/usr/bin/python3"), {QString::fromUtf8(TAVRILEN_SOURCE_DIR
                                                                             "/bench/upload_s3_boto3.py")})
        || !boto3.send(QJsonDocument(task).toJson(QJsonDocument::Compact) + '\n')) {
        state.SkipWithError("boto3 cannot start");
        return;
    }
    const auto makeOurs = [](const std::shared_ptr<TRUploadObject>& object) {
        return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadS3Handler>(
            object, bench().pipeline->environment(), bench().pipeline->links());
    };
    // One untimed upload of 1 MiB on each side first: what either does only once in a process
    // (boto3 loads the operation's model at its first call; ours sets up libcurl) is not timed.
    {
        const QString path = bench().named(1, QStringLiteral("warm"));
        const bool oursWarm = bench().upload(path, makeOurs) >= 0 && checked(state, 1, s3Stored, QFileInfo(path).fileName());
        QFile::remove(path);
        if (!oursWarm)
            return;
        const QString peerPath = bench().named(1, QStringLiteral("warm"));
        boto3.send(peerPath.toUtf8() + '\t' + QFileInfo(peerPath).fileName().toUtf8() + '\n');
        const bool peerWarm = boto3.readLine().has_value() && checked(state, 1, s3Stored, QFileInfo(peerPath).fileName());
        QFile::remove(peerPath);
        if (!peerWarm)
            return;
    }
    Figures ours;
    double oursSeconds = 0;
    double boto3Seconds = 0;
    for (auto _ : state) {
        const QString path = bench().named(mebibytes, QStringLiteral("ours"));
        double seconds = -1;
        {
            OwnSide side;
            seconds = bench().upload(path, makeOurs);
            side.finish();
            ours.add(side.peakRssMb(), side.threads(), side.cpuSeconds());
        }
        QFile::remove(path);
        if (seconds < 0) {
            state.SkipWithError("the upload failed");
            return;
        }
        if (!checked(state, mebibytes, s3Stored, QFileInfo(path).fileName()))
            return;
        state.SetIterationTime(seconds);
        oursSeconds += seconds;

        const QString peerPath = bench().named(mebibytes, QStringLiteral("boto3"));
        const QString name = QFileInfo(peerPath).fileName();
        boto3.send(peerPath.toUtf8() + '\t' + name.toUtf8() + '\n');
        const auto answer = boto3.readLine();
        QFile::remove(peerPath);
        bool parsed = false;
        const double peer = answer ? answer->toDouble(&parsed) : 0;
        if (!parsed || peer <= 0) {
            state.SkipWithError("boto3 failed");
            return;
        }
        if (!checked(state, mebibytes, s3Stored, name))
            return;
        boto3Seconds += peer;
    }
    const PeerRun peer = boto3.finish();
    ours.report(state, mebibytes);
    const double count = double(state.iterations());
    state.counters["boto3_ms"] = boto3Seconds / count * 1000.0;
    state.counters["boto3_over_ours"] = oursSeconds > 0 ? boto3Seconds / oursSeconds : 0.0;
    state.counters["boto3_peak_rss_mb"] = peer.peakRssMb;
    state.counters["boto3_threads"] = peer.threads;
    // boto3's CPU time is its whole process's (interpreter, import, client and every PUT), shared out.
    state.counters["boto3_cpu_s"] = peer.cpuSeconds / count;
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
    measureOurs(state, onDisk(bench().server("sftp").value("home").toString()), [](const auto& object) {
        return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadSFTPHandler>(
            object, bench().pipeline->environment(), &bench().pipeline->links());
    });
}

// curl's clock of the transfer, as the only thing it prints.
const QStringList curlClock{"-sS", "-o", "/dev/null", "-w", "%{time_total}"};

Command sftpCurl(const QString& path, const QString& name)
{
    const QJsonObject sftp = bench().server("sftp");
    return Command{"curl",
                   curlClock
                       + QStringList{"-k", "-T", path, "-K", "-",
                                     QStringLiteral("sftp://127.0.0.1:%1%2/%3")
                                         .arg(sftp.value("port").toInt())
                                         .arg(sftp.value("home").toString(), name)},
                   QStringLiteral("user = \"%1:%2\"\n")
                       .arg(sftp.value("user").toString(), sftp.value("password").toString())
                       .toUtf8()};
}

Maker sftpOurs()
{
    return [](const auto& object) {
        return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadSFTPHandler>(
            object, bench().pipeline->environment(), &bench().pipeline->links());
    };
}

void BM_SFTP_OursAndCurl(benchmark::State& state)
{
    if (!needs(state, "sftp"))
        return;
    useSFTP();
    measureInTurns(state, onDisk(bench().server("sftp").value("home").toString()), sftpOurs(), sftpCurl);
}

void BM_SFTP_OpenSSH(benchmark::State& state)
{
    if (!needs(state, "sftp"))
        return;
    const QJsonObject sftp = bench().server("sftp");
    measurePeer(state, onDisk(sftp.value("keyHome").toString()), false,
                [sftp](const QString& path, const QString& name) {
                    return Command{
                        "sftp",
                        {"-q", "-b", "-", "-i", sftp.value("keys").toObject().value("ed25519").toString(), "-P",
                         QString::number(sftp.value("port").toInt()), "-o", "StrictHostKeyChecking=no", "-o",
                         "UserKnownHostsFile=/dev/null", sftp.value("keyUser").toString() + "@127.0.0.1"},
                        QStringLiteral("put %1 %2/%3\n").arg(path, sftp.value("keyHome").toString(), name).toUtf8()};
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
    measureOurs(state, onDisk(bench().server("vsftpd").value("root").toString()), [](const auto& object) {
        return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadFTPHandler>(
            object, bench().pipeline->environment(), &bench().pipeline->links());
    });
}

Command ftpCurl(const QString& path, const QString& name)
{
    const QJsonObject ftp = bench().server("vsftpd");
    return Command{"curl",
                   curlClock
                       + QStringList{"-T", path, "-K", "-",
                                     // "%2F": the folder from the server's root, not the login folder.
                                     QStringLiteral("ftp://127.0.0.1:%1/").arg(ftp.value("port").toInt())
                                         + QStringLiteral("%2F") + ftp.value("root").toString().mid(1)
                                         + QLatin1Char('/') + name},
                   QStringLiteral("user = \"%1:%2\"\n")
                       .arg(ftp.value("user").toString(), ftp.value("password").toString())
                       .toUtf8()};
}

void BM_FTP_OursAndCurl(benchmark::State& state)
{
    if (!needs(state, "vsftpd"))
        return;
    useFTP();
    measureInTurns(state, onDisk(bench().server("vsftpd").value("root").toString()),
                   [](const auto& object) {
                       return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadFTPHandler>(
                           object, bench().pipeline->environment(), &bench().pipeline->links());
                   },
                   ftpCurl);
}

// WebDAV: Apache's mod_dav over plain HTTP, Basic authentication.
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
    measureOurs(state, onDisk(bench().server("webdav").value("root").toString()), [](const auto& object) {
        return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadWebDAVHandler>(
            object, bench().pipeline->environment(), &bench().pipeline->links());
    });
}

Command davCurl(const QString& path, const QString& name)
{
    const QJsonObject dav = bench().server("webdav");
    return Command{"curl",
                   curlClock
                       + QStringList{"-f", "--basic", "-T", path, "-K", "-",
                                     QStringLiteral("http://127.0.0.1:%1%2/%3")
                                         .arg(dav.value("port").toInt())
                                         .arg(dav.value("basic").toString(), name)},
                   QStringLiteral("user = \"%1:%2\"\n")
                       .arg(dav.value("user").toString(), dav.value("password").toString())
                       .toUtf8()};
}

void BM_WebDAV_OursAndCurl(benchmark::State& state)
{
    if (!needs(state, "webdav"))
        return;
    useWebDAV();
    measureInTurns(state, onDisk(bench().server("webdav").value("root").toString()),
                   [](const auto& object) {
                       return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadWebDAVHandler>(
                           object, bench().pipeline->environment(), &bench().pipeline->links());
                   },
                   davCurl);
}

#define TR_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)
TR_BENCH(BM_S3_Ours)->Arg(10);
TR_BENCH(BM_SFTP_Ours)->Arg(10);
TR_BENCH(BM_FTP_Ours)->Arg(10);
TR_BENCH(BM_WebDAV_Ours)->Arg(10);
TR_BENCH(BM_S3_OursAndBoto3)->Arg(100);
TR_BENCH(BM_S3_OursAndBoto3)->Arg(1);
TR_BENCH(BM_SFTP_OursAndCurl)->Arg(100);
TR_BENCH(BM_SFTP_OpenSSH)->Arg(100);
TR_BENCH(BM_FTP_OursAndCurl)->Arg(100);
TR_BENCH(BM_WebDAV_OursAndCurl)->Arg(100);

} // namespace upload_servers_bench

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    upload_servers_bench::benchInstance.reset();
    return 0;
}

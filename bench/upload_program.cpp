// `tavrilen --upload FILE` as the user waits for it: the running program in the tray, its
// WebDAV or S3 account set up as the preferences store it (the settings file, the secrets in
// the desktop's keyring), then the command a user types, timed from its start to the link on
// the clipboard. In turns with it, on the same file and the same servers of tools/servers:
// `curl -T` to WebDAV (its whole process, start to end, and its own clock beside it) and
// boto3's put_object (timed around the call in an interpreter that has imported boto3 and made
// its client before: bench/upload_s3_boto3.py).
//  - Every round uploads the file once on each side under a name of its own (a hard link of the
//    source), and reads back what the server stored (WebDAV: the server's file; S3: an anonymous
//    GET of the public object) to compare its SHA-256 with the source's; a mismatch stops it.
//  - The program's link step waits 0.5 s before it copies the link (the program does it so):
//    the figure "ours - 0.5 s" is given beside the whole time.
//  - The first upload after the program's start is shown apart from the rounds' medians.
//  - Printed per round: both sides' times, the program's CPU time for the upload, the load.
// Run from a Release build, with the servers up, inside a headless desktop:
//   bench/upload-program.sh [ROUNDS] [MEBIBYTES]
// TAVRILEN_BENCH_PROGRAM names another command to run in the program's place (a wrapper that
// runs it under strace or perf), its running process then found by that command's name.
#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "platform/TRSecretServiceKeychain.h"
#include "settings/TRSettingsManager.h"
#include "support/KeyringControl.h"
#include "support/NoiseFile.h"
#include "support/S3BenchAccount.h"
#include "support/S3ReadBack.h"
#include "support/PeerProcess.h"
#include "support/TavrilenProgram.h"
#include "support/TestEnvironment.h"
#include "support/TestTrayHost.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace tavrilen::test;
using namespace upload_bench;

QJsonObject benchServers;
QString benchHome;
QByteArray sourceHash;
int uploadCount = 0;

QJsonObject serverOf(const QString& name)
{
    return benchServers.value(name).toObject();
}

QString loadNow()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QString();
}

// User and system time of a process so far, in milliseconds (10 ms ticks).
double cpuMsOf(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() < 13 ? 0
                              : (fields[11].toDouble() + fields[12].toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

QString makeSource(int mebibytes)
{
    const QString path = benchHome + QStringLiteral("/source.bin");
    writeNoiseFile(path, mebibytes);
    sourceHash = sha256OfFile(path);
    return path;
}

// The source under a name of its own (a hard link), so that nothing an earlier upload left can
// pass the check.
QString namedCopy(const QString& source, const QString& side)
{
    const QString folder = benchHome + QStringLiteral("/named");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/%1-%2-%3.bin").arg(side).arg(getpid()).arg(++uploadCount);
    return ::link(QFile::encodeName(source).constData(), QFile::encodeName(path).constData()) == 0 ? path : QString();
}

// The SHA-256 of what the server keeps under the name (empty when nothing), which is then removed.
using Stored = std::function<QByteArray(const QString& name)>;

QString s3Endpoint()
{
    return s3BenchEndpoint(benchServers);
}

QByteArray s3Stored(const QString& name)
{
    return s3StoredHash(benchServers, benchHome, name);
}

QByteArray davStored(const QString& name)
{
    const QString path = serverOf("webdav").value("root").toString() + QLatin1Char('/') + name;
    const QByteArray hash = sha256OfFile(path);
    QFile::remove(path);
    return hash;
}

bool storedRight(const Stored& stored, const QString& name)
{
    const QByteArray hash = stored(name);
    if (hash == sourceHash)
        return true;
    fprintf(stderr, "upload-program: %s: stored SHA-256 %s, sent %s\n", qPrintable(name),
            hash.isEmpty() ? "(nothing stored)" : hash.constData(), sourceHash.constData());
    return false;
}

// Settings as the preferences leave them: the account, the service as the default, the link
// copied and neither opened nor shortened.
void writeAccount(int service, const std::function<void(TRSettingsManager&)>& account)
{
    TRSecretServiceKeychain keyring;
    TRNotificationCenter center;
    TRSystemScheduler clock;
    TRLogManager log(TRFolders::stateDir(), clock);
    TRSettingsManager settings({TRFolders::settingsDir(), &center, &log, nullptr, {}, {}, {}, &keyring,
                                TRFolders::defaultsFile(), nullptr, nullptr});
    account(settings);
    settings.setDefaultUploadService(std::uint8_t(service));
    settings.setAfterUploadCopyLink(1);
    settings.setAfterUploadOpenBrowser(false);
    settings.setShortLinks(false);
    settings.flushSettings();
}

struct OursRun {
    bool ok = false;
    double ms = 0;
    double programCpuMs = 0;
    double commandMs = 0; // the command `tavrilen --upload`, from its start to its end
};

// `tavrilen --upload PATH` from its start to the clipboard holding a link that ends in the
// file's name; the command itself must end with status 0.
OursRun oursOnce(const QString& binary, pid_t program, const QString& path, const Stored& stored)
{
    OursRun run;
    const QString name = QFileInfo(path).fileName();
    QClipboard* clipboard = QGuiApplication::clipboard();
    QEventLoop loop;
    QElapsedTimer timer;
    qint64 linkAt = -1;
    const QMetaObject::Connection watch = QObject::connect(clipboard, &QClipboard::changed, [&](QClipboard::Mode mode) {
        if (mode != QClipboard::Clipboard || linkAt >= 0)
            return;
        const qint64 at = timer.nsecsElapsed();
        if (clipboard->text().endsWith(QLatin1Char('/') + name)) {
            linkAt = at;
            loop.quit();
        }
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    const double cpuBefore = cpuMsOf(program);
    timer.start();
    const pid_t command = TavrilenProgram::spawn(binary, {QStringLiteral("--upload"), path});
    // The command's end, as it comes (its descriptor is readable once it has ended): the
    // hand-over's share of the wait.
    const int ended = command > 0 ? int(::syscall(SYS_pidfd_open, command, 0)) : -1;
    qint64 commandEndedAt = -1;
    std::unique_ptr<QSocketNotifier> endWatch;
    if (ended >= 0) {
        endWatch = std::make_unique<QSocketNotifier>(ended, QSocketNotifier::Read);
        QObject::connect(endWatch.get(), &QSocketNotifier::activated, [&] {
            commandEndedAt = timer.nsecsElapsed();
            endWatch->setEnabled(false);
        });
    }
    limit.start(120000);
    loop.exec();
    QObject::disconnect(watch);
    const int status = command > 0 ? TavrilenProgram::waitForProcess(command, 20000) : -1;
    if (command > 0 && status == -1) {
        ::kill(command, SIGKILL);
        ::waitpid(command, nullptr, 0);
    }
    endWatch.reset();
    if (ended >= 0)
        ::close(ended);
    run.programCpuMs = cpuMsOf(program) - cpuBefore;
    run.commandMs = double(commandEndedAt) / 1e6;
    run.ms = double(linkAt) / 1e6;
    if (status != 0) {
        fprintf(stderr, "upload-program: the command ended with status %d\n", status);
        return run;
    }
    if (linkAt < 0) {
        fprintf(stderr, "upload-program: no link for %s on the clipboard (it holds \"%s\")\n", qPrintable(name),
                qPrintable(clipboard->text()));
        return run;
    }
    run.ok = storedRight(stored, name);
    return run;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

const QStringList curlClock{"-sS", "-o", "/dev/null", "-w", "%{time_total}"};

struct PeerFigure {
    bool ok = false;
    double ms = 0;        // what is compared
    double processMs = 0; // the whole process (curl), or 0
};

PeerFigure davCurlOnce(const QString& path)
{
    PeerFigure figure;
    const QJsonObject dav = serverOf("webdav");
    const QString name = QFileInfo(path).fileName();
    const PeerRun run = runPeer(
        "curl",
        curlClock
            + QStringList{"-f", "--basic", "-T", path, "-K", "-",
                          QStringLiteral("http://127.0.0.1:%1%2/%3")
                              .arg(dav.value("port").toInt())
                              .arg(dav.value("basic").toString(), name)},
        QStringLiteral("user = \"%1:%2\"\n").arg(dav.value("user").toString(), dav.value("password").toString()).toUtf8());
    if (!run.ok)
        return figure;
    figure.processMs = run.seconds * 1000.0;
    figure.ms = run.output.trimmed().toDouble() * 1000.0;
    figure.ok = figure.ms > 0 && storedRight(davStored, name);
    return figure;
}

struct ServiceRun {
    QString service;
    QString peer;
    Stored stored;
    std::function<PeerFigure(const QString& path)> peerOnce;
};

bool runService(const QString& binary, TestTrayHost& tray, const QString& source, const ServiceRun& what, int rounds)
{
    TavrilenProgram program(binary);
    if (!program.startInTray(tray)) {
        fprintf(stderr, "upload-program: the program did not come to the tray\n");
        return false;
    }
    const pid_t pid = [&] {
        // The running program: the newest process of the binary in this session.
        const PeerRun run = runPeer("pgrep", {"-n", "-f", "-x", QRegularExpression::escape(binary)});
        return pid_t(run.output.trimmed().toInt());
    }();
    printf("\n%s, %s: %d rounds, %.0f MiB, in turns (ours first)\n", qPrintable(what.service), qPrintable(what.peer),
           rounds, double(QFileInfo(source).size()) / 1048576.0);
    printf("%-6s %9s %13s %11s %15s %9s %13s %s\n", "round", "ours ms", "ours-0.5s ms", "command ms",
           "program cpu ms", "peer ms", "peer proc ms", "load");
    std::vector<double> ours, peers, peerProcess, commands;
    for (int round = 0; round <= rounds; ++round) {
        const QString path = namedCopy(source, QStringLiteral("ours"));
        const OursRun run = oursOnce(binary, pid, path, what.stored);
        QFile::remove(path);
        if (!run.ok)
            return false;
        const QString peerPath = namedCopy(source, QStringLiteral("peer"));
        const PeerFigure peer = what.peerOnce(peerPath);
        QFile::remove(peerPath);
        if (!peer.ok) {
            fprintf(stderr, "upload-program: %s failed\n", qPrintable(what.peer));
            return false;
        }
        printf("%-6s %9.0f %13.0f %11.1f %15.0f %9.0f %13s %s\n",
               round == 0 ? "first" : qPrintable(QString::number(round)), run.ms, run.ms - 500.0, run.commandMs,
               run.programCpuMs,
               peer.ms, peer.processMs > 0 ? qPrintable(QString::number(peer.processMs, 'f', 0)) : "-",
               qPrintable(loadNow()));
        fflush(stdout);
        if (round == 0)
            continue;
        ours.push_back(run.ms);
        commands.push_back(run.commandMs);
        peers.push_back(peer.ms);
        if (peer.processMs > 0)
            peerProcess.push_back(peer.processMs);
    }
    const double o = median(ours);
    const double p = median(peers);
    printf("median: ours %.0f ms (%.0f ms without the link step's 0.5 s), %s %.0f ms", o, o - 500.0,
           qPrintable(what.peer), p);
    if (!peerProcess.empty())
        printf(" (its whole process %.0f ms)", median(peerProcess));
    printf("; the command %.1f ms", median(commands));
    printf("; peer / ours %.2fx, peer / (ours - 0.5 s) %.2fx", p / o, p / (o - 500.0));
    if (!peerProcess.empty())
        printf(", ours - 0.5 s over its whole process %.2fx", (o - 500.0) / median(peerProcess));
    printf("\n");
    fflush(stdout);
    program.quitFromMenu();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The fresh home first: every Qt object made after it reads its folders there.
    benchHome = useFreshHome();
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int mebibytes = argc > 2 ? std::max(1, atoi(argv[2])) : 100;
    // TAVRILEN_BENCH_PROGRAM: another command in the program's place (a wrapper that runs it
    // under strace or perf).
    const QString binary = qEnvironmentVariable("TAVRILEN_BENCH_PROGRAM",
                                                QCoreApplication::applicationDirPath() + QStringLiteral("/tavrilen"));
    QFile description(qEnvironmentVariable("TAVRILEN_TEST_SERVERS"));
    if (!description.open(QIODevice::ReadOnly)) {
        fprintf(stderr, "upload-program: no servers (bench/upload-program.sh starts them)\n");
        return 1;
    }
    benchServers = QJsonDocument::fromJson(description.readAll()).object();
    if (!unlockLoginKeyring() || !forgetProgramsSecrets()) {
        fprintf(stderr, "upload-program: the desktop's keyring cannot be used\n");
        return 1;
    }
    // The program trusts the servers' certificate authority and finds S3 at radosgw, as the
    // tests point it there.
    {
        QFile endpoints(benchHome + QStringLiteral("/endpoints.json"));
        endpoints.open(QIODevice::WriteOnly);
        endpoints.write(QJsonDocument(QJsonObject{{"entries", QJsonObject{{TREndpoints::amazonS3, s3Endpoint()}}},
                                                  {"trust", benchServers.value("ca").toString()}})
                            .toJson());
        qputenv("TAVRILEN_ENDPOINTS", QFile::encodeName(endpoints.fileName()));
    }
    TestTrayHost tray;
    if (!tray.start()) {
        fprintf(stderr, "upload-program: no tray\n");
        return 1;
    }
    const QString source = makeSource(mebibytes);
    printf("load at the start: %s; cores: %s\n", qPrintable(loadNow()),
           qPrintable(QString::fromUtf8(runPeer("sh", {"-c", "taskset -pc $$ | sed 's/.*: //'"}).output.trimmed())));
    bool ok = true;

    const QJsonObject dav = serverOf("webdav");
    if (dav.contains("port")) {
        writeAccount(3, [&](TRSettingsManager& settings) {
            auto account = settings.accounts()->webDAV();
            account->setHost(QStringLiteral("http://127.0.0.1") + dav.value("basic").toString());
            account->setPort(quint64(dav.value("port").toInt()));
            account->setUserName(dav.value("user").toString());
            account->setPassword(dav.value("password").toString());
            account->setDir(QStringLiteral("/"));
            account->setBaseURL(QStringLiteral("https://files.example.com/shots"));
            account->setIsNull(false);
        });
        ok = runService(binary, tray, source, {"WebDAV", "curl -T --basic", davStored, davCurlOnce}, rounds) && ok;
    } else {
        printf("WebDAV: the server is not running\n");
    }

    const QJsonObject s3 = serverOf("s3");
    if (s3.contains("sslPort")) {
        writeAccount(4, [&](TRSettingsManager& settings) {
            setUpS3BenchAccount(*settings.accounts()->s3(), s3);
        });
        PeerSession boto3;
        const QJsonObject task{{"endpoint", s3Endpoint()},
                               {"ca", benchServers.value("ca")},
                               {"accessKey", s3.value("accessKey")},
                               {"secretKey", s3.value("secretKey")},
                               {"bucket", "bench"}};
        if (!boto3.start(QStringLiteral("/usr/bin/python3"),
                         {QString::fromUtf8(TAVRILEN_SOURCE_DIR "/bench/upload_s3_boto3.py")})
            || !boto3.send(QJsonDocument(task).toJson(QJsonDocument::Compact) + '\n')) {
            fprintf(stderr, "upload-program: boto3 cannot start\n");
            return 1;
        }
        const auto boto3Once = [&](const QString& path) {
            PeerFigure figure;
            const QString name = QFileInfo(path).fileName();
            boto3.send(path.toUtf8() + '\t' + name.toUtf8() + '\n');
            const auto answer = boto3.readLine();
            bool parsed = false;
            figure.ms = answer ? answer->toDouble(&parsed) * 1000.0 : 0;
            figure.ok = parsed && figure.ms > 0 && storedRight(s3Stored, name);
            return figure;
        };
        ok = runService(binary, tray, source, {"S3", "boto3 put_object", s3Stored, boto3Once}, rounds) && ok;
        boto3.finish();
    } else {
        printf("S3: the server is not running\n");
    }
    return ok ? 0 : 1;
}

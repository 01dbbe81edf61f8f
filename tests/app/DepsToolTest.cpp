// tools/deps on a user's machine: what it puts in place for the install it takes away again,
// whichever way the install ends. The package tools are stand-ins on PATH that note what they
// see; the policy file goes to a folder of the test.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

namespace {

void depsWriteScript(const QString& path, const QByteArray& body)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

struct DepsRun {
    int exitCode = -1;
    bool crashed = false;
    QString seenDuringInstall; // what the stand-in apt-get found at the policy's place
};

// Runs tools/deps with stand-ins: every package is missing, and "apt-get install" ends as
// `install` says: a number is its exit code, "hang" waits until tools/deps is stopped.
DepsRun depsRun(const QString& folder, const QString& policy, const QByteArray& install)
{
    const QString bin = folder + "/bin";
    QDir().mkpath(bin);
    depsWriteScript(bin + "/dpkg-query", "exit 1\n");
    depsWriteScript(bin + "/sudo", "exec \"$@\"\n");
    depsWriteScript(bin + "/id", "echo 1000\n");
    const QByteArray seen = QFile::encodeName(folder + "/seen");
    QByteArray apt = "[ \"$3\" = install ] || exit 0\n"
                     "if [ -x \"$TAVRILEN_POLICY_RC_D\" ]; then \"$TAVRILEN_POLICY_RC_D\"; echo \"refuses $?\" > '"
                     + seen + "'; else echo absent > '" + seen + "'; fi\n";
    apt += install == "hang" ? QByteArray("touch '" + seen + ".hanging'; sleep 30\n") : "exit " + install + "\n";
    depsWriteScript(bin + "/apt-get", apt);

    QProcess deps;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", bin + ":/usr/bin:/bin");
    environment.insert("TAVRILEN_POLICY_RC_D", policy);
    deps.setProcessEnvironment(environment);
    deps.setProcessChannelMode(QProcess::MergedChannels);
    deps.setChildProcessModifier([] { ::setpgid(0, 0); }); // a terminal's foreground group of its own
    deps.start(QStringLiteral(TAVRILEN_SOURCE_DIR "/tools/deps"), {});
    EXPECT_TRUE(deps.waitForStarted());
    if (install == "hang") {
        for (int i = 0; i < 1000 && !QFile::exists(QString::fromLocal8Bit(seen + ".hanging")); ++i)
            QThread::msleep(10);
        ::kill(-static_cast<pid_t>(deps.processId()), SIGINT); // Ctrl+C
    }
    EXPECT_TRUE(deps.waitForFinished(60000)) << deps.readAll().toStdString();
    DepsRun run;
    run.exitCode = deps.exitCode();
    run.crashed = deps.exitStatus() == QProcess::CrashExit;
    QFile seenFile(QString::fromLocal8Bit(seen));
    if (seenFile.open(QIODevice::ReadOnly))
        run.seenDuringInstall = QString::fromUtf8(seenFile.readAll()).trimmed();
    return run;
}

TEST(DepsTool, TheServicePolicyIsInPlaceOnlyWhileInstallingAndAnEarlierOneIsKept)
{
    struct Case {
        const char* what;
        QByteArray install;
        bool policyBefore;
        bool succeeds;
    };
    const Case cases[] = {
        {"the install succeeds", "0", false, true},
        {"the install fails", "100", false, false},
        {"the install is stopped with Ctrl+C", "hang", false, false},
        {"the machine had its own policy", "100", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString policy = folder.path() + "/policy-rc.d";
        const QByteArray own = "#!/bin/sh\n# the administrator's\nexit 0\n";
        if (c.policyBefore)
            depsWriteScript(policy, own.mid(10));
        const DepsRun run = depsRun(folder.path(), policy, c.install);
        EXPECT_EQ(run.exitCode == 0 && !run.crashed, c.succeeds) << run.exitCode;
        if (c.policyBefore) {
            QFile kept(policy);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), own);
        } else {
            EXPECT_EQ(run.seenDuringInstall, "refuses 101"); // no service starts during the install
            EXPECT_FALSE(QFileInfo::exists(policy)) << "left behind";
        }
    }
}

} // namespace

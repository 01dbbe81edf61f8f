// tools/run as a user runs it: the program it starts is the optimised build, in a build folder
// of its own, while tools/build (what the tests use) keeps its debug build in build/. The real
// scripts run in a copy of tools/; cmake is a stand-in on PATH that notes how it was called and
// leaves a program that says where it was started from.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void runWriteScript(const QString& path, const QByteArray& body)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

class RunToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + "/tavrilen";
        ASSERT_TRUE(QDir().mkpath(root + "/tools"));
        ASSERT_TRUE(QDir().mkpath(dir.path() + "/bin"));
        for (const char* name : {"run", "build"}) {
            ASSERT_TRUE(QFile::copy(QString(TAVRILEN_SOURCE_DIR "/tools/") + name, root + "/tools/" + name));
            QFile(root + "/tools/" + name).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        runWriteScript(root + "/tools/deps", "exit 0\n");
        runWriteScript(root + "/tools/install-desktop-entry", "exit 0\n");
        // Configure: note the type and leave a cache; build: leave a program that names itself.
        runWriteScript(dir.path() + "/bin/cmake",
                       "if [ \"$1\" = --build ]; then mkdir -p \"$2/bin\"; "
                       "printf '#!/bin/sh\\necho started \"$0\" \"$@\"\\n' > \"$2/bin/tavrilen\"; "
                       "chmod +x \"$2/bin/tavrilen\"; exit 0; fi\n"
                       "b=; t=; f=; while [ $# -gt 0 ]; do case $1 in -B) b=$2; shift;; -DCMAKE_BUILD_TYPE=*) "
                       "t=${1#-DCMAKE_BUILD_TYPE=};; -DTAVRILEN_FAST_CI=*) f=${1#-DTAVRILEN_FAST_CI=};; esac; shift; done\n"
                       "mkdir -p \"$b\"; : > \"$b/build.ninja\"; printf 'CMAKE_BUILD_TYPE:STRING=%s\\nTAVRILEN_FAST_CI:BOOL=%s\\n' \"$t\" \"$f\" > "
                       "\"$b/CMakeCache.txt\"; echo \"$b $t\" >> '"
                           + QFile::encodeName(dir.path()) + "/configured'\n");
    }

    QString run(const QString& tool, const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PATH", dir.path() + "/bin:/usr/bin:/bin");
        for (const char* name : {"TAVRILEN_BUILD_DIR", "TAVRILEN_BUILD_TYPE", "TAVRILEN_RUN_BUILD_DIR",
                                 "TAVRILEN_RUN_BUILD_TYPE", "CI"})
            environment.remove(name);
        process.setProcessEnvironment(environment);
        process.start(root + "/tools/" + tool, arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
    QStringList configured() const
    {
        QFile file(dir.path() + "/configured");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                                              : QStringList();
    }

    QTemporaryDir dir;
    QString root;
};

TEST_F(RunToolTest, TheRunCommandStartsAnOptimisedBuildOfItsOwnAndTheTestsBuildKeepsItsType)
{
    EXPECT_EQ(run("run", {"--version"}), "started " + root + "/build-run/bin/tavrilen --version");
    ASSERT_EQ(configured(), QStringList{root + "/build-run RelWithDebInfo"});

    run("build", {"--target", "tavrilen"});
    EXPECT_EQ(configured(), (QStringList{root + "/build-run RelWithDebInfo", root + "/build Debug"}));

    // A second run reuses its configured build; the tests' build is left as it was.
    EXPECT_EQ(run("run", {}), "started " + root + "/build-run/bin/tavrilen");
    EXPECT_EQ(configured().size(), 2);
}

} // namespace

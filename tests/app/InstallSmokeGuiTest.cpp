// "cmake --install" into a fresh prefix, as a packager or a user installs the program: the files
// land where a desktop looks for them, the desktop's own checkers accept them, and the installed
// program starts into the tray with nothing of the build tree.
#include "support/EventWaits.h"
#include "support/FakeMakerApi.h"
#include "support/HttpsFake.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using tavrilen::test::TavrilenProgram;

struct ToolRun {
    int exitCode = -1;
    QString output;
};

ToolRun runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, "did not end: " + QString::fromUtf8(process.readAll())};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

class InstallSmokeTest : public tavrilen::test::ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_TRUE(prefix.isValid());
        const ToolRun install = runTool("cmake", {"--install", TAVRILEN_BUILD_DIR, "--prefix", prefix.path()});
        ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();
    }
    QString installed(const QString& path) const { return prefix.path() + "/" + path; }
    QTemporaryDir prefix;
};

TEST_F(InstallSmokeTest, TheInstalledFilesPassTheDesktopsCheckersAndTheInstalledProgramStarts)
{
    for (const char* entry : {"share/applications/tavrilen.desktop", "share/applications/tavrilen-upload.desktop"}) {
        const ToolRun check = runTool("desktop-file-validate", {installed(entry)});
        EXPECT_EQ(check.exitCode, 0) << entry << ": " << check.output.toStdString();
        EXPECT_TRUE(check.output.trimmed().isEmpty()) << check.output.toStdString();
    }
    const ToolRun metainfo
        = runTool("appstreamcli", {"validate", "--no-net", installed("share/metainfo/com.tavrilen.Tavrilen.metainfo.xml")});
    EXPECT_EQ(metainfo.exitCode, 0) << metainfo.output.toStdString();

    // Every scheme the program answers, its sign-in redirects among them.
    QFile desktop(installed("share/applications/tavrilen.desktop"));
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(desktop.readAll());
    for (const QString& scheme : {QStringLiteral("tavrilen"), QStringLiteral("tavrilenaction"),
                                  QStringLiteral("tvrln"), QStringLiteral("fb" TAVRILEN_FACEBOOK_APP_ID)})
        EXPECT_TRUE(entry.contains("x-scheme-handler/" + scheme + ";")) << scheme.toStdString();

    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const QImage icon(installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/tavrilen.png").arg(size)));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
        EXPECT_GT(icon.pixelColor(size / 2, size / 2).alpha(), 0) << "an empty icon at " << size;
    }
    EXPECT_TRUE(QFile::exists(installed("share/icons/hicolor/scalable/apps/tavrilen.svg")));
    // The change log the About window opens, in the documentation folder.
    QFile changes(installed("share/doc/tavrilen/CHANGELOG.md"));
    QFile project(QStringLiteral(TAVRILEN_SOURCE_DIR "/CHANGELOG.md"));
    ASSERT_TRUE(changes.open(QIODevice::ReadOnly) && project.open(QIODevice::ReadOnly)) << "no change log installed";
    EXPECT_EQ(changes.readAll(), project.readAll());

    // The installed program, with the build tree out of its reach, starts into the tray and quits.
    const QString binary = installed("bin/tavrilen");
    const ToolRun version = runTool(binary, {"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.output.toStdString();
    const ToolRun libraries = runTool("ldd", {binary});
    EXPECT_FALSE(libraries.output.contains(TAVRILEN_BUILD_DIR)) << libraries.output.toStdString();
    EXPECT_FALSE(libraries.output.contains("not found")) << libraries.output.toStdString();
    // Its fetch helper is installed beside its libraries, and the program starts it from there:
    // the server notices' check at start reaches the maker's API.
    const QString helper = installed("lib/tavrilen/tavrilen-fetch");
    EXPECT_TRUE(QFileInfo(helper).isExecutable()) << helper.toStdString();
    const ToolRun helperLibraries = runTool("ldd", {helper});
    EXPECT_FALSE(helperLibraries.output.contains(TAVRILEN_BUILD_DIR)) << helperLibraries.output.toStdString();
    EXPECT_FALSE(helperLibraries.output.contains("not found")) << helperLibraries.output.toStdString();
    tavrilen::test::HttpsFake server;
    ASSERT_TRUE(server.isRunning());
    tavrilen::test::FakeMakerApi api{server, "install-token"};
    server.on("GET", "/v1/otn", [](const tavrilen::test::HttpsFakeRequest&) {
        return tavrilen::test::HttpsFakeReply::json(R"({"result":true,"news":[]})");
    });
    TavrilenProgram program{binary};
    program.setExtraEnvironment(
        {"TAVRILEN_ENDPOINTS=" + tavrilen::test::HttpsFake::writeEndpointsFile(home + "/endpoints", api.endpoints())});
    ASSERT_TRUE(program.startInTray(tray)) << "the installed program registered no tray item";
    EXPECT_TRUE(tavrilen::test::waitUntil([&] { return server.requestCount() > 0; }, 20000))
        << TavrilenProgram::logNames("error.log").join(", ").toStdString();
    tavrilen::test::runEventsFor(500);
    // Nothing of the check went wrong: no error of the helper, the request or the notices.
    EXPECT_EQ(TavrilenProgram::logNames("error.log").filter(
                  QRegularExpression("^(TRHelperFetcher|TRHTTPRequest|QNetworkReply|TRAlertWindow)$")),
              QStringList());
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(InstallSmokeTest, EveryLibraryAndModuleOfTheBuildIsInstalledBesideTheCoreAndFindsWhatItLinks)
{
    // The modules are loaded from beside the core library: one left out of the install fails
    // only when its first use comes (a digest, a sound, a movie).
    QDirIterator found(prefix.path(), {QStringLiteral("libtavrilen_core.so")}, QDir::Files,
                       QDirIterator::Subdirectories);
    ASSERT_TRUE(found.hasNext()) << "no core library installed";
    const QDir installedLibraries = QFileInfo(found.next()).dir();
    const QStringList built
        = QDir(QStringLiteral(TAVRILEN_BUILD_DIR "/lib")).entryList({"*.so"}, QDir::Files, QDir::Name);
    ASSERT_TRUE(built.contains(QStringLiteral("libtavrilen_crypto.so"))) << built.join(" ").toStdString();
    EXPECT_EQ(installedLibraries.entryList({"*.so"}, QDir::Files, QDir::Name), built);
    for (const QString& library : built) {
        const ToolRun linked = runTool("ldd", {installedLibraries.filePath(library)});
        EXPECT_EQ(linked.exitCode, 0) << library.toStdString() << ": " << linked.output.toStdString();
        EXPECT_FALSE(linked.output.contains("not found"))
            << library.toStdString() << ": " << linked.output.toStdString();
        EXPECT_FALSE(linked.output.contains(TAVRILEN_BUILD_DIR))
            << library.toStdString() << ": " << linked.output.toStdString();
    }
}

} // namespace

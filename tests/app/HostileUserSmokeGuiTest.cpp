// The shipped program against a hostile user, second round: saves into folders that do not take
// the file, replies and movies of absurd sizes, files written while the program reads them,
// peers that trickle on its socket, names that are not UTF-8, kills in the middle of an export
// and hostile files dragged onto its windows. Each case starts the real binary in the test's
// desktop and watches it from outside.
#include "foundation/TRFolders.h"
#include "platform/TRInstanceChannel.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "support/FakeMakerApi.h"
#include "support/PointerDrag.h"
#include "support/ProgramFixture.h"
#include "support/SignedInMakerCloud.h"
#include "support/TestMovies.h"

#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QDrag>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtEndian>
#include <QProcess>

#include <fcntl.h>
#include <sys/types.h>
#include <spawn.h>
#include <csignal>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace hostile_user_smoke {

using tavrilen::test::TavrilenProgram;
using tavrilen::test::waitUntil;

class HostileUserSmokeTest : public tavrilen::test::ProgramFixture {
protected:
    static QString errors() { return TavrilenProgram::logNames("error.log").join(", "); }
    static QString settingsPath() { return TRFolders::settingsDir() + "/settings.json"; }
    static QJsonObject settingsFile()
    {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    }
    static QString saveDirectory()
    {
        return settingsFile()["Locations"].toObject()["Save Directory"].toString();
    }
    // Types a path into the save panel's name field as a user does (the proposed name
    // replaced) and presses Return.
    // A folder that exists is gone to first (its name typed, then Return), the name then typed
    // alone: the name field's completion would otherwise take over the keys of a long path.
    static bool typeIntoPanelInSteps(const TavrilenProgram::Window& panel, const QString& path)
    {
        const QFileInfo file(path);
        return typeIntoPanel(panel, file.absolutePath()) && (tavrilen::test::runEventsFor(500), true)
               && typeIntoPanel(panel, file.fileName());
    }
    static bool typeIntoPanel(const TavrilenProgram::Window& panel, const QString& path)
    {
        // The pointer over the panel, as a user's is when typing there (the desktop's focus
        // follows it); "type" takes every argument after it as text: three calls.
        const QPoint centre = panel.geometry.center();
        return QProcess::execute("xdotool", {"mousemove", QString::number(centre.x()), QString::number(centre.y()),
                                             "windowactivate", "--sync", panel.id, "key", "--clearmodifiers", "ctrl+a"})
                   == 0
               && QProcess::execute("xdotool", {"type", "--delay", "10", path}) == 0
               && QProcess::execute("xdotool", {"key", "Return"}) == 0;
    }
    bool windowShown(const QString& name) const
    {
        for (const auto& window : program.windows())
            if (window.name == name)
                return true;
        return false;
    }
    // A folder no file can be written into, for root too: read-only for a user, immutable for
    // root where the file system allows it. False when neither can be had.
    static bool makeUnwritable(const QString& folder)
    {
        if (!QDir().mkpath(folder))
            return false;
        const QByteArray native = QFile::encodeName(folder);
        if (::geteuid() != 0)
            return ::chmod(native.constData(), 0555) == 0;
        const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        const bool made = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0
                          && (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
        if (fd >= 0)
            ::close(fd);
        return made;
    }
    static void makeWritable(const QString& folder)
    {
        const QByteArray native = QFile::encodeName(folder);
        if (::geteuid() != 0) {
            ::chmod(native.constData(), 0755);
            return;
        }
        const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            ::close(fd);
    }
    static QStringList filesIn(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden);
    }
    // A later start given arguments as raw bytes, as a shell passes a name that is not UTF-8
    // (QProcess and the fixture would pass them as text); its wait status, -1 when it did not end.
    static int runRaw(const QList<QByteArray>& arguments, int timeoutMs = 10000)
    {
        QList<QByteArray> storage{QByteArrayLiteral(TAVRILEN_BINARY)};
        storage += arguments;
        std::vector<char*> argv;
        for (QByteArray& argument : storage)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            return -1;
        const int status = TavrilenProgram::waitForProcess(pid, timeoutMs);
        if (status == -1) {
            ::kill(pid, SIGKILL);
            TavrilenProgram::waitForProcess(pid, 5000);
        }
        return status;
    }
    // A picture whose file name holds bytes that are not UTF-8; its path's bytes.
    QByteArray writeNonUtf8Picture(const QByteArray& name, const QColor& color) const
    {
        QImage picture(96, 64, QImage::Format_RGB32);
        picture.fill(color);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        const QByteArray path = QFile::encodeName(home) + "/" + name;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, png.constData(), size_t(png.size())), png.size());
        ::close(fd);
        return path;
    }
    // How Qt and the window manager show that name.
    static QString shown(const QByteArray& name) { return QFile::decodeName(name); }
};

// Ctrl+S in the editor into a folder that does not take the file: the user is told, the panel
// opens again, the editor keeps the image, and that folder is not where the next panel opens;
// another folder then takes it.
TEST_F(HostileUserSmokeTest, ACtrlSIntoAFolderThatTakesNoFileIsToldAndThePanelOpensAgain)
{
    QImage white(240, 160, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(home + "/Kept.png", "PNG"));
    // As the user's folders stand: one read-only, one that is a file; and one that takes it.
    {
        QFile blocker(home + "/blocker");
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    QStringList refusing{home + "/blocker/shots"};
    const bool readOnly = makeUnwritable(home + "/read-only");
    if (readOnly)
        refusing.prepend(home + "/read-only");
    else
        std::fprintf(stderr, "note: this file system cannot make a folder root cannot write; a file stands in\n");
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 0}}},
         {"Advanced", QJsonObject{{"Image File Format", 1}, {"Filename Template", "Kept"}}}}));
    startInTray();
    ASSERT_EQ(program.runOnce({home + "/Kept.png"}), 0);
    ASSERT_TRUE(program.waitForWindow("Kept", 15000).has_value()) << errors().toStdString();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+s"));
    for (const QString& folder : refusing) {
        SCOPED_TRACE(folder.toStdString());
        const auto panel = program.waitForWindow("Choose path to save");
        ASSERT_TRUE(panel.has_value()) << "no save panel; errors: " << errors().toStdString();
        notices.clear();
        ASSERT_TRUE(typeIntoPanel(*panel, folder + "/Kept"));
        ASSERT_TRUE(notices.waitFor("Image not saved")) << notices.describe().toStdString();
        EXPECT_TRUE(notices.contains(folder + "/Kept.png")) << notices.describe().toStdString();
        // The panel comes back for another folder; the editor still holds the image.
        EXPECT_TRUE(program.waitForWindow("Choose path to save").has_value()) << "the panel did not open again";
        EXPECT_TRUE(windowShown("Kept"));
        EXPECT_FALSE(QFileInfo::exists(folder + "/Kept.png"));
        EXPECT_NE(saveDirectory(), folder);
    }
    const auto panel = program.waitForWindow("Choose path to save");
    ASSERT_TRUE(panel.has_value());
    QDir().mkpath(home + "/Desktop");
    ASSERT_TRUE(typeIntoPanel(*panel, home + "/Desktop/Kept"));
    EXPECT_EQ(TavrilenProgram::waitForFiles(home + "/Desktop", "*.png", 1), QStringList{home + "/Desktop/Kept.png"});
    EXPECT_EQ(QImage(home + "/Desktop/Kept.png").size(), QSize(240, 160));
    EXPECT_TRUE(waitUntil([&] { return !windowShown("Kept"); }, 10000)) << "the editor stayed after the save";
    EXPECT_TRUE(waitUntil([&] { return saveDirectory() == home + "/Desktop"; }, 10000)) << saveDirectory().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
    if (readOnly)
        makeWritable(home + "/read-only");
}

// The capture's own save panel on a full disk: told, the panel opens again, the capture is
// still on the clipboard, no half file is left, and the folder is not remembered.
TEST_F(HostileUserSmokeTest, ACapturesSavePanelOnAFullDiskIsToldAndTheCaptureStaysOnTheClipboard)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 1}}},
         {"Advanced", QJsonObject{{"Always Save", false}, {"Filename Template", "Full"}}}}));
    // Files may not grow past a few kilobytes; a capture of the screen is larger.
    program.setFileSizeLimit(8192);
    startInTray();
    const QString before = saveDirectory();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    const auto panel = program.waitForWindow("Choose path to save");
    ASSERT_TRUE(panel.has_value()) << "no save panel; errors: " << errors().toStdString();
    const QString folder = home + "/Shots";
    QDir().mkpath(folder);
    ASSERT_TRUE(typeIntoPanel(*panel, folder + "/Full"));
    ASSERT_TRUE(notices.waitFor("Image not saved")) << notices.describe().toStdString();
    EXPECT_TRUE(notices.contains(folder + "/Full.png")) << notices.describe().toStdString();
    const auto again = program.waitForWindow("Choose path to save");
    EXPECT_TRUE(again.has_value()) << "the panel did not open again";
    EXPECT_TRUE(filesIn(folder).isEmpty()) << filesIn(folder).join(", ").toStdString();
    EXPECT_FALSE(QImage::fromData(TavrilenProgram::clipboard("image/png"), "PNG").isNull());
    EXPECT_NE(saveDirectory(), folder);
    EXPECT_EQ(saveDirectory(), before);
    EXPECT_TRUE(program.quitFromMenu());
}

// A save through a panel into another folder does not move the saves made without one: with
// "Always Save" the next captures go to the default folder; the next panel opens where the
// last one saved.
TEST_F(HostileUserSmokeTest, ThePanelsFolderIsWhereTheNextPanelOpensNotWhereAutomaticSavesGo)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 1}}},
         {"Advanced", QJsonObject{{"Always Save", false}, {"Filename Template", "Shot"}}}}));
    startInTray();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    auto panel = program.waitForWindow("Choose path to save");
    ASSERT_TRUE(panel.has_value()) << "no save panel; errors: " << errors().toStdString();
    const QString desktop = home + "/Desktop";
    QDir().mkpath(desktop);
    ASSERT_TRUE(typeIntoPanel(*panel, desktop + "/Shot"));
    ASSERT_EQ(TavrilenProgram::waitForFiles(desktop, "*.png", 1), QStringList{desktop + "/Shot.png"});
    ASSERT_TRUE(program.quitFromMenu());
    ASSERT_EQ(saveDirectory(), desktop);

    // "Always Save" on, as the user sets it in the file: every capture goes to the default folder.
    QJsonObject settings = settingsFile();
    QJsonObject advanced = settings["Advanced"].toObject();
    advanced["Always Save"] = true;
    settings["Advanced"] = advanced;
    ASSERT_TRUE(TavrilenProgram::writeSettings(settings));
    startInTray();
    for (int shot = 1; shot <= 2; ++shot) {
        ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
        EXPECT_EQ(TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", shot).size(), shot)
            << errors().toStdString();
    }
    EXPECT_EQ(filesIn(desktop), QStringList{"Shot.png"});
    ASSERT_TRUE(program.quitFromMenu());

    // Without it, the panel opens where the last panel saved: a name alone goes into that folder.
    advanced["Always Save"] = false;
    settings = settingsFile();
    settings["Advanced"] = advanced;
    ASSERT_TRUE(TavrilenProgram::writeSettings(settings));
    startInTray();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    panel = program.waitForWindow("Choose path to save");
    ASSERT_TRUE(panel.has_value());
    ASSERT_TRUE(typeIntoPanel(*panel, "Again"));
    EXPECT_EQ(TavrilenProgram::waitForFiles(desktop, "*.png", 2), (QStringList{desktop + "/Again.png", desktop + "/Shot.png"}))
        << filesIn(desktop).join(", ").toStdString();
    EXPECT_EQ(QDir(TRFolders::defaultSaveDir()).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(program.quitFromMenu());
}

// Another program writes settings.json in two halves a second apart, as a slow writer or a sync
// client does: the program takes the whole file once it is written, and never calls the half
// damaged (no file set aside, the edit is in force: the next capture's name).
TEST_F(HostileUserSmokeTest, ASettingsFileWrittenInTwoHalvesIsTakenWholeNotSetAside)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 1}}},
         {"Advanced", QJsonObject{{"Always Save", true}, {"Filename Template", "Before"}}}}));
    startInTray();
    QJsonObject root = settingsFile();
    ASSERT_FALSE(root.isEmpty());
    QJsonObject advanced = root["Advanced"].toObject();
    advanced["Filename Template"] = "Halves";
    root["Advanced"] = advanced;
    const QByteArray whole = QJsonDocument(root).toJson();
    {
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(whole.left(whole.size() / 2)), whole.size() / 2);
    }
    tavrilen::test::runEventsFor(1000); // the other program's pause
    {
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        ASSERT_EQ(file.write(whole.mid(whole.size() / 2)), whole.size() - whole.size() / 2);
    }
    ASSERT_TRUE(waitUntil(
        [] { return TavrilenProgram::logNames("activity.log").join("\n").contains("was changed by another program"); },
        15000))
        << "the edit was not taken";
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    const QStringList shots = TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", 1);
    ASSERT_EQ(shots.size(), 1) << errors().toStdString();
    EXPECT_EQ(QFileInfo(shots[0]).fileName(), "Halves.png");
    EXPECT_TRUE(QDir(TRFolders::settingsDir()).entryList({"settings.json.bad-*"}).isEmpty())
        << QDir(TRFolders::settingsDir()).entryList().join(", ").toStdString();
    EXPECT_FALSE(notices.contains("Settings file damaged")) << notices.describe().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
    EXPECT_EQ(settingsFile()["Advanced"].toObject()["Filename Template"], "Halves");
}

// Peers that trickle on the program's socket (a byte every 0.2 s, half of them coming back at once
// when hung up on) hold more places than the program serves: later starts still get their
// commands through, each ending with status 0.
TEST_F(HostileUserSmokeTest, TricklingPeersOnTheProgramsSocketDoNotKeepLaterStartsOut)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 1}}}, {"Advanced", QJsonObject{{"Always Save", true}}}}));
    startInTray();
    const QByteArray socketPath = QFile::encodeName(TRInstanceChannel::defaultSocketPath());
    const auto connectRaw = [&socketPath] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.constData(), sizeof(address.sun_path) - 1);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
            return fd;
        if (fd >= 0)
            ::close(fd);
        return -1;
    };
    // Each announces a message of 4 KiB and sends it a byte at a time.
    const QByteArray frame("\x00\x00\x10\x00", 4);
    struct Peer {
        int fd = -1;
        int sent = 0;
        bool comesBack = false;
        bool droppedOnce = false;
    };
    std::vector<Peer> peers(40);
    for (std::size_t i = 0; i < peers.size(); ++i)
        peers[i].comesBack = i % 2 == 1;
    std::atomic<bool> stop{false};
    std::thread trickle([&] {
        while (!stop) {
            for (Peer& peer : peers) {
                if (peer.fd < 0 && (!peer.droppedOnce || peer.comesBack)) {
                    peer.fd = connectRaw();
                    peer.sent = 0;
                }
                if (peer.fd < 0)
                    continue;
                const char byte = peer.sent < frame.size() ? frame.at(peer.sent) : 'a';
                if (::send(peer.fd, &byte, 1, MSG_NOSIGNAL) == 1) {
                    ++peer.sent;
                } else {
                    ::close(peer.fd);
                    peer.fd = -1;
                    peer.droppedOnce = true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    tavrilen::test::runEventsFor(500); // the peers take their places first
    for (int start = 1; start <= 8; ++start) {
        SCOPED_TRACE(start);
        const int status = program.runOnce({"--action", "Capture Fullscreen"});
        EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", start).size(), start);
    }
    stop = true;
    trickle.join();
    for (const Peer& peer : peers)
        if (peer.fd >= 0)
            ::close(peer.fd);
    EXPECT_TRUE(program.quitFromMenu());
}

// A history whose titles are megabytes long: each opening of "Latest Uploads" shows the rows
// cut to fit with "…", and the panel meets the same rows each time (the menu reuses them
// rather than making new ones at every opening).
TEST_F(HostileUserSmokeTest, LatestUploadsWithTitlesOfMegabytesIsCutAndReusesItsRows)
{
    ASSERT_TRUE(QDir().mkpath(TRFolders::thumbsDir()));
    {
        QFile history(TRFolders::thumbsDir() + "/info.crd");
        ASSERT_TRUE(history.open(QIODevice::WriteOnly));
        for (int i = 0; i < 8; ++i) {
            const QString title = QString(2 * 1024 * 1024, i % 2 ? QChar(0x200B) : QChar('W'));
            history.write(QStringLiteral("(null)::::%1::::%2::::https://tavrilen.com/%3::::image\n")
                              .arg(1700000000 + i)
                              .arg(title)
                              .arg(i)
                              .toUtf8());
        }
    }
    startInTray();
    QList<int> firstIds;
    for (int open = 0; open < 30; ++open) {
        SCOPED_TRACE(open);
        const QList<tavrilen::test::TrayMenuEntry> rows
            = tavrilen::test::TestTrayHost::openSubmenu(program.service(), {"Latest Uploads"});
        ASSERT_EQ(rows.size(), 8);
        QList<int> ids;
        for (const auto& row : rows) {
            EXPECT_TRUE(row.label.endsWith(QChar(0x2026))) << row.label.left(20).toStdString();
            EXPECT_LT(row.label.size(), 400);
            ids << row.id;
        }
        if (open == 0)
            firstIds = ids;
        EXPECT_EQ(ids, firstIds);
    }
    EXPECT_TRUE(program.quitFromMenu());
}

// A movie whose pictures are larger than the viewer shows (a few hundred kilobytes of file,
// gigabytes once decoded) is refused with a message before anything of it is decoded, as a
// large image is; the viewer does not open, and a movie of a sound size still plays.
TEST_F(HostileUserSmokeTest, AMovieLargerThanTheViewerShowsIsRefusedWithAMessage)
{
    if (!tavrilen::test::TestMovies::available())
        GTEST_SKIP() << "ffmpeg and ffprobe are needed to make test movies (tools/deps)";
    ASSERT_TRUE(tavrilen::test::TestMovies::make(home + "/huge.mp4", 1, 8200, 4400, 1));
    ASSERT_TRUE(tavrilen::test::TestMovies::make(home + "/sound.mp4", 2));
    startInTray();
    ASSERT_EQ(program.runOnce({home + "/huge.mp4"}), 0);
    ASSERT_TRUE(notices.waitFor("too large for the viewer", 20000)) << notices.describe().toStdString();
    EXPECT_TRUE(notices.contains("8200×4400")) << notices.describe().toStdString();
    EXPECT_FALSE(windowShown("huge"));
    ASSERT_EQ(program.runOnce({home + "/sound.mp4"}), 0);
    EXPECT_TRUE(program.waitForWindow("sound", 20000).has_value()) << errors().toStdString();
    EXPECT_FALSE(windowShown("huge"));
    EXPECT_TRUE(program.quitFromMenu());
}

// A picture whose name holds bytes that are not UTF-8 (0xFF 0xFE), as file systems allow: handed
// over on the command line it opens in the editor, and put on the clipboard as a file it opens
// from there; nothing says "There is no file".
TEST_F(HostileUserSmokeTest, APictureWhoseNameIsNotUtf8OpensFromTheCommandLineAndTheClipboard)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings({{"General", QJsonObject{{"after screenshot", 0}}}}));
    const QByteArray raw = writeNonUtf8Picture("\xFF\xFEshot.png", Qt::darkGreen);
    startInTray();
    const int status = runRaw({raw});
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const auto editor = program.waitForWindow(shown("\xFF\xFEshot"), 15000);
    ASSERT_TRUE(editor.has_value()) << notices.describe().toStdString() << " errors: " << errors().toStdString();
    EXPECT_FALSE(notices.contains("There is no file")) << notices.describe().toStdString();
    ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", editor->id, "key", "ctrl+w"}), 0);
    ASSERT_TRUE(waitUntil([&] { return !windowShown(editor->name); }, 10000));

    // The clipboard names the file, as a file manager's copy does.
    const QByteArray second = writeNonUtf8Picture("\xE9t\xE9.png", Qt::darkRed);
    auto* data = new QMimeData;
    data->setData("text/uri-list", "file://" + second.toPercentEncoding("/") + "\r\n");
    QGuiApplication::clipboard()->setMimeData(data);
    ASSERT_EQ(program.runOnce({"--action", "Open from Clipboard"}), 0);
    // The editor is titled with the clipboard's text: here the file's address.
    const auto windowNames = [&] {
        QStringList names;
        for (const auto& window : program.windows())
            names << window.name;
        return names;
    };
    EXPECT_TRUE(waitUntil(
        [&] {
            const QStringList names = windowNames();
            return std::any_of(names.cbegin(), names.cend(),
                               [](const QString& name) { return name.endsWith("/%E9t%E9.png"); });
        },
        15000))
        << notices.describe().toStdString() << " windows: " << windowNames().join(" | ").toStdString();
    EXPECT_FALSE(notices.contains("There is no file")) << notices.describe().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

// Killed (SIGKILL) in the middle of a GIF and of an MP4 export from the viewer, into a folder of
// the user's own: nothing but the writer's hidden temporary is in that folder, and the next start
// removes that too.
TEST_F(HostileUserSmokeTest, AKillDuringAMovieExportLeavesNoHalfFileWhereTheUserSaves)
{
    if (!tavrilen::test::TestMovies::available())
        GTEST_SKIP() << "ffmpeg and ffprobe are needed to make test movies (tools/deps)";
    // Long enough that either export takes seconds.
    ASSERT_TRUE(tavrilen::test::TestMovies::make(home + "/long.mp4", 40, 1280, 720, 25));
    const QString folder = home + "/Videos/Shots";
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        const char* label;
        int format; // "Video File Format": 0 MP4, 1 GIF
        QString file;
    };
    const Case cases[] = {{"GIF", 1, "long.gif"}, {"MP4 of a trimmed part", 0, "long.mp4"}};
    const auto temporaries = [&] { return QDir(folder).entryList({".tavrilen-*.part"}, QDir::Files | QDir::Hidden); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(TavrilenProgram::writeSettings({{"Advanced", QJsonObject{{"Video File Format", c.format}}}}));
        startInTray();
        ASSERT_EQ(program.runOnce({home + "/long.mp4"}), 0);
        const auto viewer = program.waitForWindow("long", 20000);
        ASSERT_TRUE(viewer.has_value()) << errors().toStdString();
        if (c.format == 0) {
            // The start handle moved a little: the part is encoded again, not copied.
            const QPoint handle
                = TavrilenProgram::clientArea(viewer->id).topLeft() + QPoint(64, viewer->geometry.height() - 20);
            ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", viewer->id, "mousemove",
                                                    QString::number(handle.x()), QString::number(handle.y()), "sleep",
                                                    "0.2", "mousedown", "1", "mousemove",
                                                    QString::number(handle.x() + 20), QString::number(handle.y()),
                                                    "mousemove", QString::number(handle.x() + 40),
                                                    QString::number(handle.y()), "mouseup", "1"}),
                      0);
        }
        ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", viewer->id, "key", "ctrl+s"}), 0);
        const auto panel = program.waitForWindow("Save As");
        ASSERT_TRUE(panel.has_value()) << "no save panel";
        ASSERT_TRUE(typeIntoPanelInSteps(*panel, folder + "/" + c.file));
        // Killed while the export writes. A GIF writes only after its palette pass has read the
        // whole 40-s movie, which on two busy cores took more than half a minute.
        ASSERT_TRUE(waitUntil(
            [&] {
                const QStringList found = temporaries();
                return !found.isEmpty() && QFileInfo(folder + "/" + found.first()).size() > 0;
            },
            120000))
            << "the export did not start: " << QDir(folder).entryList(QDir::Files | QDir::Hidden).join(", ").toStdString();
        ASSERT_TRUE(program.signal(SIGKILL));
        ASSERT_NE(program.waitForExit(10000), -1);
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << QDir(folder).entryList(QDir::Files).join(", ").toStdString();

        // The next start removes what the export left.
        startInTray();
        EXPECT_TRUE(waitUntil([&] { return temporaries().isEmpty(); }, 10000)) << temporaries().join(", ").toStdString();
        EXPECT_TRUE(program.quitFromMenu());
    }
}

// A widget of the test that drags what it is given, as a file manager does.
class HostileDragSource : public QWidget {
public:
    HostileDragSource()
    {
        setWindowTitle("Drag source");
        setGeometry(40, 300, 160, 120);
    }
    QByteArray uriList;
    // Where the button is let go once the target there has taken the drag (the pointer shows
    // that it may drop), as a user waits for it on a busy desktop: a release before the target
    // answered would end the drag without a drop. Null: the pointer's own release ends the drag.
    std::optional<QPoint> releaseOnceTakenAt;

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setData("text/uri-list", uriList);
        drag->setMimeData(data);
        Qt::DropAction taken = Qt::IgnoreAction;
        connect(drag, &QDrag::actionChanged, drag, [&taken](Qt::DropAction action) { taken = action; });
        // The drag runs its own event loop: the release is watched for from there.
        QTimer watch;
        QElapsedTimer waited;
        waited.start();
        if (releaseOnceTakenAt) {
            watch.callOnTimeout([&] {
                // At the latest after 20 s, when the target refused the drag.
                if ((taken != Qt::IgnoreAction && QCursor::pos() == *releaseOnceTakenAt) || waited.elapsed() > 20000) {
                    watch.stop();
                    QProcess::startDetached("xdotool", {"mouseup", "1"});
                }
            });
            watch.start(20);
        }
        drag->exec(Qt::CopyAction);
        watch.stop();
    }
};

// Hostile files dragged with the real pointer (X drag and drop) onto the drop zone's editor row
// and onto the editor's canvas: each is refused with a message and the program goes on; a good
// picture whose name is not UTF-8 is taken by both.
TEST_F(HostileUserSmokeTest, HostileFilesDraggedOntoTheDropZoneAndTheEditorAreRefusedWithAMessage)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings({{"General", QJsonObject{{"after screenshot", 0}}}}));
    const QByteArray native = QFile::encodeName(home);
    ASSERT_EQ(::mkfifo((native + "/fifo.png").constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(home + "/folder.png"));
    ASSERT_EQ(::symlink((native + "/loop-b.png").constData(), (native + "/loop-a.png").constData()), 0);
    ASSERT_EQ(::symlink((native + "/loop-a.png").constData(), (native + "/loop-b.png").constData()), 0);
    {
        QFile noise(home + "/noise.png");
        ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
        noise.write(QByteArray(4096, '\x5a'));
    }
    {
        // A PNG header that claims 100000 × 100000 pixels (40 GB decoded) over a few bytes.
        QImage small(8, 8, QImage::Format_RGB32);
        small.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        small.save(&buffer, "PNG");
        qToBigEndian<quint32>(100000, png.data() + 16);
        qToBigEndian<quint32>(100000, png.data() + 20);
        QFile bomb(home + "/bomb.png");
        ASSERT_TRUE(bomb.open(QIODevice::WriteOnly));
        bomb.write(png);
    }
    const QByteArray good = writeNonUtf8Picture("\xFF\xFEgood.png", Qt::darkYellow);
    const auto uri = [](const QByteArray& path) { return "file://" + path.toPercentEncoding("/") + "\r\n"; };
    struct Case {
        const char* label;
        QByteArray path;
    };
    const std::vector<Case> hostile{
        {"a FIFO", native + "/fifo.png"},          {"a device", "/dev/zero"},
        {"a folder", native + "/folder.png"},      {"a link loop", native + "/loop-a.png"},
        {"noise named .png", native + "/noise.png"}, {"a picture of 40 GB", native + "/bomb.png"},
        {"a file that is gone", native + "/gone.png"},
    };

    startInTray();
    HostileDragSource source;
    source.show();
    ASSERT_TRUE(waitUntil([&] { return source.windowHandle() && source.windowHandle()->isExposed(); }, 10000));
    const QPoint from = source.mapToGlobal(QPoint(80, 60));
    // A drop the target is to take is let go once it took it; one it refuses while it is
    // dragged, at once.
    const auto dragTo = [&](const QPoint& to, bool taken = true) {
        source.releaseOnceTakenAt = taken ? std::optional<QPoint>(to) : std::nullopt;
        return tavrilen::test::dragWithPointer({from, from + QPoint(20, 20), to - QPoint(5, 0), to}, 0.3, !taken);
    };
    // The zone closes once it took a drop: it is opened from the tray menu for each.
    const auto dropOnZone = [&](const QByteArray& path) {
        if (!waitUntil([&] { return !windowShown("Drop Zone"); }, 5000))
            return ::testing::AssertionFailure() << "the drop zone stayed";
        if (!program.clickMenuItem("Drop Zone…"))
            return ::testing::AssertionFailure() << "no tray menu";
        const auto zone = program.waitForWindow("Drop Zone");
        if (!zone)
            return ::testing::AssertionFailure() << "no drop zone";
        source.uriList = uri(path);
        if (!dragTo(zone->geometry.topLeft() + QPoint(60, 14)))
            return ::testing::AssertionFailure() << "the drag did not happen";
        return ::testing::AssertionSuccess();
    };
    for (const Case& c : hostile) {
        SCOPED_TRACE(c.label);
        notices.clear();
        ASSERT_TRUE(dropOnZone(c.path));
        EXPECT_TRUE(waitUntil([&] { return !notices.received().isEmpty(); }, 10000)) << "nothing was said";
        EXPECT_FALSE(windowShown(shown("\xFF\xFEgood"))) << notices.describe().toStdString();
    }
    // The good one opens in the editor.
    ASSERT_TRUE(dropOnZone(good));
    const auto editor = program.waitForWindow(shown("\xFF\xFEgood"), 15000);
    ASSERT_TRUE(editor.has_value()) << notices.describe().toStdString() << " errors: " << errors().toStdString();

    // Onto the editor's canvas: refused with a message, the editor keeps its image and stays.
    const QPoint canvas = editor->geometry.center();
    for (const Case& c : hostile) {
        SCOPED_TRACE(c.label);
        notices.clear();
        source.uriList = uri(c.path);
        // A name that is no picture's the canvas refuses while it is dragged (the pointer says so).
        ASSERT_TRUE(dragTo(canvas, c.path.endsWith(".png")));
        if (c.path.endsWith(".png")) {
            EXPECT_TRUE(notices.waitFor("Failed to load image")) << notices.describe().toStdString();
        }
        EXPECT_TRUE(windowShown(editor->name));
    }
    notices.clear();
    source.uriList = uri(good);
    ASSERT_TRUE(dragTo(canvas));
    tavrilen::test::runEventsFor(1000);
    EXPECT_FALSE(notices.contains("Failed to load image")) << notices.describe().toStdString();
    EXPECT_TRUE(windowShown(editor->name));
    EXPECT_TRUE(program.quitFromMenu());
}

// The maker's cloud as an HTTPS fake in this process, signed in with the token in the keyring.
class HostileUploadSmokeTest : public HostileUserSmokeTest {
protected:
    void SetUp() override
    {
        HostileUserSmokeTest::SetUp();
        if (!tavrilen::test::SignedInMakerCloud::keyringToolAvailable())
            GTEST_SKIP() << "secret-tool is needed to read the keyring (tools/deps)";
        ASSERT_TRUE(cloud.prepare(home, program));
        ASSERT_TRUE(cloud.signIn(home, [](TRSettingsManager& settings) {
            settings.setAfterUploadCopyLink(1);
            settings.setAfterUploadOpenBrowser(false);
        })) << "the token is not in the keyring";
    }

    tavrilen::test::SignedInMakerCloud cloud{QStringLiteral("hostile-smoke-token-4Rt")};
};

// A server that answers an upload with ten gigabytes: the upload ends with a message at once,
// the program goes on (a later upload to a sound server goes up).
TEST_F(HostileUploadSmokeTest, AnUploadWhoseServerAnswersTenGigabytesEndsWithAMessage)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(home + "/answer.png", "PNG"));
    cloud.api.setFileReply([](const tavrilen::test::HttpsFakeRequest&) {
        auto reply = tavrilen::test::HttpsFakeReply::json("{\"result\": {\"url\": \"https://tavrilen.test/x\"}}");
        reply.paddedTo = 10LL * 1024 * 1024 * 1024;
        reply.contentType = "application/octet-stream";
        return reply;
    });
    startInTray();
    ASSERT_EQ(program.runOnce({"--upload", home + "/answer.png"}), 0);
    ASSERT_TRUE(notices.waitFor("larger than any answer of the service", 30000)) << notices.describe().toStdString();
    EXPECT_LT(cloud.server.paddingSent(), 256LL * 1024 * 1024) << "the program kept reading";

    // The program goes on: the next upload, answered as the service answers, goes up.
    cloud.api.setFileReply({});
    notices.clear();
    ASSERT_EQ(program.runOnce({"--upload", home + "/answer.png"}), 0);
    EXPECT_TRUE(waitUntil([&] { return cloud.api.files().size() == 1; }, 30000));
    EXPECT_TRUE(waitUntil([] { return TavrilenProgram::clipboard("UTF8_STRING").startsWith("https://"); }, 30000))
        << TavrilenProgram::clipboard("UTF8_STRING").constData();
    EXPECT_TRUE(program.quitFromMenu());
}

// Handed over with "--upload", a file whose name is not UTF-8 goes up whole, under the name the
// desktop shows for it.
TEST_F(HostileUploadSmokeTest, AFileWhoseNameIsNotUtf8IsUploaded)
{
    const QByteArray raw = writeNonUtf8Picture("\xFF\xFEshot.png", Qt::darkBlue);
    const int fd = ::open(raw.constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    QByteArray content(1 << 20, Qt::Uninitialized);
    content.resize(::read(fd, content.data(), size_t(content.size())));
    ::close(fd);
    startInTray();
    const int status = runRaw({"--upload", raw});
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_TRUE(waitUntil([&] { return cloud.api.files().size() == 1; }, 30000))
        << notices.describe().toStdString() << " errors: " << errors().toStdString();
    EXPECT_EQ(cloud.api.files().first().content, content);
    EXPECT_FALSE(notices.contains("There is no file")) << notices.describe().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace hostile_user_smoke

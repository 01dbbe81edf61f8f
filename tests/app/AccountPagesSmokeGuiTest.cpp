// The Account pane's service pages in the shipped program, used as a user uses them: fields
// typed with the keyboard, "Test" against the project's own servers, the maker's sign-in against
// its fake, and the synced folder chosen in the page and used by the editor.
#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "support/EventWaits.h"
#include "support/FakeMakerApi.h"
#include "support/FakeMakerSignIn.h"
#include "support/HttpsFake.h"
#include "support/KeyringControl.h"
#include "support/ProgramFixture.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace {

using tavrilen::test::TavrilenProgram;
using tavrilen::test::waitUntil;

// Where things are in the preferences window (its own coordinates): the toolbar's Account
// button; the service column, default (the maker's cloud) on top.
const QPoint accountButton(8 + 5 * 74 + 36, 32);
QPoint serviceRow(int fromTop)
{
    return QPoint(59, 64 + fromTop * 37 + 18);
}
// The Account pane (407 high) sits under the toolbar, right of the service column. Each page is
// in its frame: the storage, S3 and maker frames (406 high) end 36 points above the pane's
// bottom; the storage and maker pages start where their panel does, 80 points down the frame;
// the S3 page is 20 in and 94 down; the cloud pages are 20 in and 38 down the pane.
const QPoint pane(118, 64);
const QPoint frameTop = pane + QPoint(0, 407 - 36 - 406);
const QPoint storagePage = frameTop + QPoint(0, 80);
const QPoint makerPage = storagePage;
const QPoint s3Page = frameTop + QPoint(20, 94);
const QPoint cloudPage = pane + QPoint(20, 38);
// The server pages' rows (host, port, user, password, folder, base address) and buttons.
QPoint serverField(int row)
{
    return storagePage + QPoint(134 + 60, 6 + row * 28 + 11);
}
const QPoint serverTest = storagePage + QPoint(128 + 90, 174 + 16);

class AccountPagesSmokeTest : public tavrilen::test::ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        if (QStandardPaths::findExecutable("xdotool").isEmpty() || QStandardPaths::findExecutable("secret-tool").isEmpty())
            GTEST_SKIP() << "xdotool and secret-tool are needed (tools/deps)";
        ASSERT_TRUE(tavrilen::test::unlockLoginKeyring());
    }
    // The desktop's keyring outlives the case: what the pages stored there goes with it, so that
    // the next cases start without these accounts.
    void TearDown() override
    {
        for (const char* schema : {"org.tavrilen.Password", "org.tavrilen.InternetPassword"})
            tavrilen::test::secretTool({"clear", "xdg:schema", schema});
        ProgramFixture::TearDown();
    }
    static QString errors() { return TavrilenProgram::logNames("error.log").join(", "); }
    static QString settingsFile()
    {
        QFile file(TRFolders::settingsDir() + "/settings.json");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Opens the preferences from the tray and the Account pane.
    void openAccounts()
    {
        ASSERT_TRUE(program.clickMenuItem("Preferences…"));
        ASSERT_TRUE(program.waitForWindow("Tavrilen | General").has_value());
        prefs = *program.waitForWindow("Tavrilen | General");
        ASSERT_TRUE(click(accountButton));
        ASSERT_TRUE(program.waitForWindow("Tavrilen | Account").has_value());
        tavrilen::test::runEventsFor(500);
    }
    bool click(const QPoint& point, int times = 1) const
    {
        return QProcess::execute("xdotool", {"mousemove", "--window", prefs.id, QString::number(point.x()),
                                             QString::number(point.y()), "sleep", "0.2", "click", "--repeat",
                                             QString::number(times), "1"})
               == 0;
    }
    // Keeps a picture of the window for the reader of the test run (build/test-artifacts).
    void saveShot(const QString& name) const
    {
        tavrilen::test::runEventsFor(300);
        QDir().mkpath(QStringLiteral(TAVRILEN_TEST_ARTIFACTS));
        QGuiApplication::primaryScreen()
            ->grabWindow(WId(prefs.id.toULongLong()))
            .save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/smoke-account-" + name + ".png");
    }
    static bool keys(const QStringList& keys)
    {
        return QProcess::execute("xdotool", QStringList{"key", "--delay", "30"} + keys) == 0;
    }
    static bool type(const QString& text)
    {
        return QProcess::execute("xdotool", {"type", "--delay", "15", text}) == 0;
    }
    // Clicks the field, replaces what it holds by typing, and leaves it with Tab.
    bool fill(const QPoint& field, const QString& text) const
    {
        tavrilen::test::runEventsFor(100);
        return click(field) && keys({"ctrl+a", "BackSpace"}) && (text.isEmpty() || type(text)) && keys({"Tab"});
    }
    // Presses "Test" (once the previous result has gone) and waits for the notification.
    bool testShows(const QPoint& button, const QString& text, int resultShownMs = 2000)
    {
        tavrilen::test::runEventsFor(resultShownMs + 500);
        notices.clear();
        if (!click(button))
            return false;
        return notices.waitFor(text, 30000);
    }

    TavrilenProgram::Window prefs;
};

class AccountPagesServerTest : public AccountPagesSmokeTest {
protected:
    void SetUp() override
    {
        AccountPagesSmokeTest::SetUp();
        if (IsSkipped())
            return;
        QFile description(qEnvironmentVariable("TAVRILEN_TEST_SERVERS"));
        if (!description.open(QIODevice::ReadOnly))
            GTEST_SKIP() << "no test servers (run through ctest)";
        servers = QJsonDocument::fromJson(description.readAll()).object();
    }
    QJsonObject server(const QString& name) const { return servers.value(name).toObject(); }
    QJsonObject servers;
};

TEST_F(AccountPagesServerTest, TheSFTPPageTestsTheTypedAccountTellsEachFailureApartAndKeepsItAcrossARestart)
{
    const QJsonObject sftp = server("sftp");
    if (!sftp.contains("port"))
        GTEST_SKIP() << "the SFTP server is not running";
    const QString password = sftp.value("password").toString();
    startInTray();
    openAccounts();
    // The SFTP row: third from the top.
    ASSERT_TRUE(click(serviceRow(2)));
    tavrilen::test::runEventsFor(500);
    ASSERT_TRUE(fill(serverField(0), "127.0.0.1"));
    ASSERT_TRUE(fill(serverField(1), QString::number(sftp.value("port").toInt())));
    ASSERT_TRUE(fill(serverField(2), sftp.value("user").toString()));
    ASSERT_TRUE(fill(serverField(3), password));
    ASSERT_TRUE(fill(serverField(4), sftp.value("home").toString()));
    saveShot("sftp");
    EXPECT_TRUE(testShows(serverTest, "SFTP: connected, the settings work."))
        << notices.describe().toStdString() << "; errors: " << errors().toStdString();

    // A wrong password.
    ASSERT_TRUE(fill(serverField(3), password + "-wrong"));
    EXPECT_TRUE(testShows(serverTest, "SFTP: connection failed: wrong name or password"))
        << notices.describe().toStdString();
    // A host where no server listens.
    ASSERT_TRUE(fill(serverField(3), password));
    ASSERT_TRUE(fill(serverField(0), "127.0.0.2"));
    EXPECT_TRUE(testShows(serverTest, "SFTP: connection failed: the server cannot be reached"))
        << notices.describe().toStdString();
    // The server's key is not the one recorded at the first contact.
    ASSERT_TRUE(fill(serverField(0), "127.0.0.1"));
    const QString known = TRFolders::settingsDir() + "/sftp_known_hosts.json";
    QFile file(known);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the first contact recorded no key";
    QByteArray recorded = file.readAll();
    file.close();
    const QByteArray fingerprint = sftp.value("hostKey").toString().toUtf8();
    ASSERT_TRUE(recorded.contains(fingerprint));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(recorded).replace(fingerprint, "SHA256:c29tZW9uZSBlbHNlcyBrZXkgZm9yIHRoaXMgaG9zdA"));
    file.close();
    EXPECT_TRUE(testShows(serverTest, "SFTP: the server's key has changed; nothing was sent"))
        << notices.describe().toStdString();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(recorded);
    file.close();

    // Closed and quit: the password is in the keyring, never in settings.json.
    ASSERT_TRUE(keys({"ctrl+w"}));
    EXPECT_TRUE(program.quitFromMenu());
    EXPECT_FALSE(settingsFile().contains(password)) << settingsFile().toStdString();
    EXPECT_TRUE(settingsFile().contains(sftp.value("user").toString())) << settingsFile().toStdString();
    EXPECT_TRUE(tavrilen::test::secretTool({"search", "--all", "server", "127.0.0.1"}).contains(password));

    // Started again: the page shows what was typed, and the test works with it.
    startInTray();
    openAccounts();
    ASSERT_TRUE(click(serviceRow(2)));
    tavrilen::test::runEventsFor(500);
    EXPECT_TRUE(testShows(serverTest, "SFTP: connected, the settings work.")) << notices.describe().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(AccountPagesServerTest, TheFTPAndWebDAVPagesTellARightAccountAWrongPasswordAndAWrongHostApart)
{
    const QJsonObject ftp = server("pyftpd");
    const QJsonObject dav = server("webdav");
    if (!ftp.contains("port") || !dav.contains("port"))
        GTEST_SKIP() << "the FTP and WebDAV servers are not running";
    startInTray();
    openAccounts();
    struct Case {
        QString name;
        int row;
        QString host;
        QString wrongHost;
        QJsonObject server;
    };
    const Case cases[] = {
        {"FTP", 1, "127.0.0.1", "127.0.0.2", ftp},
        {"WebDAV", 3, "http://127.0.0.1" + dav.value("digest").toString(), "http://127.0.0.2", dav},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ASSERT_TRUE(click(serviceRow(c.row)));
        tavrilen::test::runEventsFor(500);
        ASSERT_TRUE(fill(serverField(0), c.host));
        ASSERT_TRUE(fill(serverField(1), QString::number(c.server.value("port").toInt())));
        ASSERT_TRUE(fill(serverField(2), c.server.value("user").toString()));
        ASSERT_TRUE(fill(serverField(3), c.server.value("password").toString()));
        saveShot(c.name.toLower());
        EXPECT_TRUE(testShows(serverTest, c.name + ": connected, the settings work."))
            << notices.describe().toStdString() << "; errors: " << errors().toStdString();
        ASSERT_TRUE(fill(serverField(3), "not-the-password"));
        EXPECT_TRUE(testShows(serverTest, c.name + ": connection failed: wrong name or password"))
            << notices.describe().toStdString();
        ASSERT_TRUE(fill(serverField(3), c.server.value("password").toString()));
        ASSERT_TRUE(fill(serverField(0), c.wrongHost));
        EXPECT_TRUE(testShows(serverTest, c.name + ": connection failed: the server cannot be reached"))
            << notices.describe().toStdString();
        ASSERT_TRUE(fill(serverField(0), c.host));
        EXPECT_FALSE(settingsFile().contains(c.server.value("password").toString()));
    }
    EXPECT_TRUE(program.quitFromMenu());

    // Started again: each page shows what was typed, its password from the keyring, and tests well.
    startInTray();
    openAccounts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ASSERT_TRUE(click(serviceRow(c.row)));
        tavrilen::test::runEventsFor(500);
        EXPECT_TRUE(testShows(serverTest, c.name + ": connected, the settings work."))
            << notices.describe().toStdString();
    }
    EXPECT_TRUE(program.quitFromMenu());
}

// A WebDAV host typed without a scheme is reached over https, as the page says under its buttons;
// a test against a server of plain http tells that it answered without TLS and names the address
// it tried (it said "the server cannot be reached, check the host and port"), and one over http
// names what the server answered.
TEST_F(AccountPagesSmokeTest, TheWebDAVPageSaysHowAHostWithoutASchemeIsReachedAndTheTestNamesWhatFailedWhere)
{
    // A server of plain http: whatever comes, it answers 400 and closes.
    QTcpServer plain;
    ASSERT_TRUE(plain.listen(QHostAddress::LocalHost));
    QObject::connect(&plain, &QTcpServer::newConnection, &plain, [&plain] {
        while (QTcpSocket* socket = plain.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    const QString port = QString::number(plain.serverPort());
    startInTray();
    openAccounts();
    // The WebDAV row: fourth from the top; its page has come in place of the first row's once the
    // pane looks otherwise and has settled.
    const QRect page = QRect(TavrilenProgram::clientArea(prefs.id).topLeft() + pane, QSize(400, 300));
    const auto look = [&page] {
        return QGuiApplication::primaryScreen()->grabWindow(0, page.x(), page.y(), page.width(), page.height()).toImage();
    };
    const QImage before = look();
    ASSERT_TRUE(click(serviceRow(3)));
    ASSERT_TRUE(waitUntil(
        [&] {
            const QImage now = look();
            return now != before && now == look();
        },
        10000))
        << "the WebDAV page did not show";
    ASSERT_TRUE(fill(serverField(0), "127.0.0.1"));
    ASSERT_TRUE(fill(serverField(1), port));
    ASSERT_TRUE(fill(serverField(2), "someone"));
    saveShot("webdav-host-without-a-scheme");
    EXPECT_TRUE(testShows(serverTest, "WebDAV: connection failed: https://127.0.0.1:" + port
                                          + "/ answered without TLS: it is a plain http server, type http:// "
                                            "before the host"))
        << notices.describe().toStdString();
    ASSERT_TRUE(fill(serverField(0), "http://127.0.0.1"));
    EXPECT_TRUE(testShows(serverTest, "WebDAV: connection failed: http://127.0.0.1:" + port + "/ answered HTTP 400"))
        << notices.describe().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(AccountPagesServerTest, TheS3PageTellsWorkingKeysFromAWrongSecret)
{
    const QJsonObject s3 = server("s3");
    if (!s3.contains("sslPort"))
        GTEST_SKIP() << "the S3 server is not running";
    program.setExtraEnvironment(
        {"TAVRILEN_ENDPOINTS="
         + [&] {
               const QString folder = home + "/s3-endpoints";
               QDir().mkpath(folder);
               QFile file(folder + "/endpoints.json");
               file.open(QIODevice::WriteOnly);
               file.write(QJsonDocument(
                              QJsonObject{{"entries", QJsonObject{{TREndpoints::amazonS3,
                                                                   QStringLiteral("https://127.0.0.1:%1")
                                                                       .arg(s3.value("sslPort").toInt())}}},
                                          {"trust", servers.value("ca").toString()}})
                              .toJson());
               return file.fileName();
           }()});
    startInTray();
    openAccounts();
    // The S3 row: fifth from the top. Access key and secret are its first two rows.
    ASSERT_TRUE(click(serviceRow(4)));
    tavrilen::test::runEventsFor(500);
    const QPoint accessKey = s3Page + QPoint(127 + 100, 6 + 11);
    const QPoint secret = s3Page + QPoint(127 + 100, 6 + 28 + 11);
    const QPoint test = s3Page + QPoint(127 + 75, 6 + 8 * 28 + 4 + 15);
    ASSERT_TRUE(fill(accessKey, s3.value("accessKey").toString()));
    ASSERT_TRUE(fill(secret, s3.value("secretKey").toString()));
    saveShot("s3");
    // (A result stays on the S3 page's button for 5 seconds.)
    EXPECT_TRUE(testShows(test, "Amazon S3: the keys work", 5000)) << notices.describe().toStdString()
                                                               << "; errors: " << errors().toStdString();
    ASSERT_TRUE(fill(secret, s3.value("secretKey").toString() + "x"));
    EXPECT_TRUE(testShows(test, "Amazon S3: connection failed: wrong access key or secret", 5000))
        << notices.describe().toStdString();
    EXPECT_FALSE(settingsFile().contains(s3.value("secretKey").toString()));
    EXPECT_TRUE(program.quitFromMenu());
}

class AccountPagesMakerTest : public AccountPagesSmokeTest {
protected:
    void SetUp() override
    {
        AccountPagesSmokeTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(server.isRunning());
        auto entries = api.endpoints();
        entries.insert(signIn.endpoints());
        program.setExtraEnvironment(
            {"TAVRILEN_ENDPOINTS=" + tavrilen::test::HttpsFake::writeEndpointsFile(home + "/endpoints", entries)});
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(QColor(200, 0, 200));
        QBuffer buffer(&avatar);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        server.on("GET", "/avatars/ada.png", [this](const auto&) {
            tavrilen::test::HttpsFakeReply reply;
            reply.body = avatar;
            reply.contentType = "image/png";
            return reply;
        });
    }
    QColor pixelAt(const QPoint& inWindow) const
    {
        const auto window = program.waitForWindow("Tavrilen | Account");
        if (!window)
            return {};
        const QPoint at = window->geometry.topLeft() + inWindow;
        return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
    }

    const QString mail = QStringLiteral("ada@example.org");
    QByteArray avatar;
    tavrilen::test::HttpsFake server;
    tavrilen::test::FakeMakerApi api{server, tavrilen::test::FakeMakerSignIn::tokenFor(mail)};
    tavrilen::test::FakeMakerSignIn signIn{server};
};

TEST_F(AccountPagesMakerTest, TheMakersPageSignsInShowsTheAvatarAndSignsOutOfTheKeyring)
{
    signIn.addAccount(mail, {"s3cret-pass", "Ada", "u42", server.url("/avatars/ada.png").toString()});
    startInTray();
    openAccounts();
    // The maker's page shows first; e-mail and password are its two fields.
    const QPoint email = makerPage + QPoint(207, 44 + 12);
    const QPoint password = makerPage + QPoint(207, 74 + 12);
    saveShot("maker-signed-out");
    // The configured dot in the maker's row, at the top of the column (3 points in from its
    // right and top edges), comes and goes with the sign-in.
    const auto dotShown = [&] {
        const auto window = program.waitForWindow("Tavrilen | Account");
        if (!window)
            return false;
        // Around the row's top right corner, whatever frame the window manager draws.
        const QPoint at = window->geometry.topLeft() + QPoint(118 - 24, 64 - 24);
        const QImage corner = QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 24, 40).toImage();
        for (int y = 0; y < corner.height(); ++y)
            for (int x = 0; x < corner.width(); ++x)
                if (corner.pixelColor(x, y) == QColor(0x80, 0x80, 0x80))
                    return true;
        return false;
    };
    EXPECT_FALSE(dotShown());
    ASSERT_TRUE(fill(email, mail));
    ASSERT_TRUE(click(password));
    ASSERT_TRUE(type("wrong-pass") && keys({"Return"}));
    EXPECT_TRUE(notices.waitFor("Auth failed: check the typed data", 20000)) << notices.describe().toStdString();
    EXPECT_TRUE(tavrilen::test::secretTool({"lookup", "service", "Tavrilen", "account", "Ada"}).isEmpty());

    ASSERT_TRUE(click(password));
    ASSERT_TRUE(keys({"ctrl+a", "BackSpace"}) && type("s3cret-pass") && keys({"Return"}));
    ASSERT_TRUE(notices.waitFor("You are successfully logged in", 20000))
        << notices.describe().toStdString() << "; errors: " << errors().toStdString() << "; logins: "
        << [&] {
               QStringList sent;
               for (const QJsonObject& login : signIn.logins())
                   sent << QString::fromUtf8(QJsonDocument(login).toJson(QJsonDocument::Compact));
               return sent.join(" | ").toStdString();
           }();
    EXPECT_EQ(tavrilen::test::secretTool({"lookup", "service", "Tavrilen", "account", "Ada"}).trimmed(),
              tavrilen::test::FakeMakerSignIn::tokenFor(mail));
    // The avatar comes from the https address the service named.
    const QPoint avatarCentre = makerPage + QPoint(20 + 15 + 50, 15 + 50);
    EXPECT_TRUE(waitUntil([&] { return pixelAt(avatarCentre) == QColor(200, 0, 200); }, 10000))
        << pixelAt(avatarCentre).name().toStdString() << "; errors: " << errors().toStdString();
    EXPECT_FALSE(settingsFile().contains(tavrilen::test::FakeMakerSignIn::tokenFor(mail)));
    EXPECT_TRUE(waitUntil(dotShown, 10000)) << "the maker's row has no configured dot";
    saveShot("maker-signed-in");

    // Log out: the token leaves the keyring and the default picture is back.
    ASSERT_TRUE(click(makerPage + QPoint(20 + 121 + 50, 78 + 16)));
    EXPECT_TRUE(waitUntil(
        [] { return tavrilen::test::secretTool({"lookup", "service", "Tavrilen", "account", "Ada"}).isEmpty(); },
        10000));
    EXPECT_TRUE(waitUntil([&] { return pixelAt(avatarCentre) != QColor(200, 0, 200); }, 5000));
    EXPECT_TRUE(waitUntil([&] { return !dotShown(); }, 10000)) << "the dot stays after the sign-out";
    EXPECT_TRUE(program.quitFromMenu());
    EXPECT_EQ(signIn.problems(), QStringList());
}

class AccountPagesSyncedFolderTest : public AccountPagesSmokeTest {
protected:
    std::optional<TavrilenProgram::Window> openInEditor(const QString& title)
    {
        QImage white(240, 160, QImage::Format_RGB32);
        white.fill(Qt::white);
        const QString path = home + "/" + title + ".png";
        if (!white.save(path, "PNG") || program.runOnce({path}) != 0)
            return std::nullopt;
        return program.waitForWindow(title);
    }
    static QJsonObject editorSettings(const QString& title, const QJsonObject& syncedFolder = {})
    {
        QJsonObject settings{{"General", QJsonObject{{"after screenshot", 0}}},
                             {"Advanced", QJsonObject{{"Filename Template", title}, {"Image File Format", 1}}}};
        if (!syncedFolder.isEmpty())
            settings.insert("Accounts", QJsonObject{{"iCloud Drive", syncedFolder}});
        return settings;
    }
    // The editor's "Copy to Synced Folder", by its key.
    static bool copyToSyncedFolder(const TavrilenProgram::Window& editor)
    {
        return QProcess::execute("xdotool", {"windowactivate", "--sync", editor.id, "key", "ctrl+i"}) == 0;
    }
    static QStringList filesBelow(const QString& folder)
    {
        QStringList found;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }
};

TEST_F(AccountPagesSyncedFolderTest, AUserWithoutASyncedFolderChoosesOneInThePageAndTheCaptureLandsInTheChosenSubFolder)
{
    const QString synced = home + "/Sync";
    ASSERT_TRUE(QDir().mkpath(synced + "/Shots Here"));
    ASSERT_TRUE(TavrilenProgram::writeSettings(editorSettings("Smoke synced")));
    startInTray();
    auto editor = openInEditor("Smoke synced");
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    // No synced folder: the user hears how to choose one, and the page to choose it opens.
    ASSERT_TRUE(copyToSyncedFolder(*editor));
    EXPECT_TRUE(notices.waitFor("No synced folder is chosen", 10000)) << notices.describe().toStdString();
    const auto window = program.waitForWindow("Tavrilen | Account");
    ASSERT_TRUE(window.has_value()) << "the synced folder's page did not open";
    prefs = *window;
    tavrilen::test::runEventsFor(500);
    saveShot("synced-folder");
    // "Choose…" under what the service does, then the folder typed into the dialog.
    ASSERT_TRUE(click(cloudPage + QPoint(187, 89 + 18)));
    tavrilen::test::runEventsFor(1500);
    ASSERT_TRUE(type(synced) && keys({"Return"}));
    ASSERT_TRUE(waitUntil([&] { return settingsFile().contains(synced); }, 10000)) << settingsFile().toStdString();
    // In the chooser: edit, the sub-folder typed into the path bar, save.
    const QPoint chooser = cloudPage + QPoint(0, 34);
    const QPoint editSave = chooser + QPoint(372 - 35 + 13, 8 + 13);
    const QPoint pathBar = chooser + QPoint(68 + 100, 42 + 13);
    tavrilen::test::runEventsFor(500);
    ASSERT_TRUE(click(editSave));
    ASSERT_TRUE(click(pathBar, 3));
    ASSERT_TRUE(keys({"ctrl+a"}) && type("/Shots Here") && keys({"Return"}));
    tavrilen::test::runEventsFor(800);
    ASSERT_TRUE(click(editSave));
    ASSERT_TRUE(waitUntil([&] { return settingsFile().contains("/Shots%20Here/"); }, 10000))
        << settingsFile().toStdString();

    // The capture lands in the chosen sub-folder under its name.
    ASSERT_TRUE(copyToSyncedFolder(*editor));
    const QStringList files = TavrilenProgram::waitForFiles(synced + "/Shots Here", "*.png", 1);
    ASSERT_EQ(files, QStringList{synced + "/Shots Here/Smoke synced.png"})
        << filesBelow(synced).join(", ").toStdString() << "; errors: " << errors().toStdString();
    EXPECT_EQ(QImage(files[0], "PNG").size(), QSize(240, 160));
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(AccountPagesSyncedFolderTest, MadeTheDefaultFromItsRowTheSyncedFolderTakesACaptureAndAHandedFile)
{
    if (QStandardPaths::findExecutable("xclip").isEmpty())
        GTEST_SKIP() << "xclip is needed (tools/deps)";
    const QString synced = home + "/Sync";
    ASSERT_TRUE(QDir().mkpath(synced + "/Shots Here"));
    // A synced folder and its sub-folder are chosen; captures are uploaded and their link copied.
    QJsonObject settings = editorSettings("Smoke upload", {{"Synced folder", synced}, {"Path", "/Shots%20Here/"}});
    settings.insert("General", QJsonObject{{"after screenshot", 2}, {"after upload", 1}, {"open in browser", false}});
    ASSERT_TRUE(TavrilenProgram::writeSettings(settings));
    startInTray();
    openAccounts();
    // The synced folder's row is the last of the column; its page has "Make default".
    ASSERT_TRUE(click(serviceRow(11)));
    tavrilen::test::runEventsFor(500);
    saveShot("synced-folder-row");
    ASSERT_TRUE(click(QPoint(118 + 414 - 13 - 30, 64 + 30)));
    const QRegularExpression syncedDefault("\"Default upload service\"\\s*:\\s*13\\b");
    ASSERT_TRUE(waitUntil([&] { return settingsFile().contains(syncedDefault); }, 10000)) << settingsFile().toStdString();

    // A capture goes there under its name, and its file link is on the clipboard.
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    const QString shot = synced + "/Shots Here/Smoke upload.png";
    ASSERT_EQ(TavrilenProgram::waitForFiles(synced + "/Shots Here", "*.png", 1, 20000), QStringList{shot})
        << filesBelow(synced).join(", ").toStdString() << "; errors: " << errors().toStdString();
    EXPECT_TRUE(waitUntil([&] { return !QImage(shot, "PNG").isNull(); }, 10000));
    const QString link = QUrl::fromLocalFile(shot).toString(QUrl::FullyEncoded);
    EXPECT_TRUE(waitUntil([&] { return QString::fromUtf8(TavrilenProgram::clipboard("UTF8_STRING")) == link; }, 10000))
        << TavrilenProgram::clipboard("UTF8_STRING").toStdString();

    // A file handed to the program goes there too.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(home + "/handed.png", "PNG"));
    EXPECT_EQ(program.runOnce({"--upload", home + "/handed.png"}), 0);
    ASSERT_TRUE(waitUntil([&] { return QImage(synced + "/Shots Here/handed.png", "PNG").size() == QSize(64, 48); },
                          20000))
        << filesBelow(synced).join(", ").toStdString() << "; errors: " << errors().toStdString();
    EXPECT_FALSE(errors().contains("not available")) << errors().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(AccountPagesSyncedFolderTest, AStoredPathLeadingOutOfTheSyncedFolderIsRefused)
{
    const QString synced = home + "/Sync";
    ASSERT_TRUE(QDir().mkpath(synced + "/inside"));
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        editorSettings("Smoke escape", QJsonObject{{"Path", "../../etc"}, {"Synced folder", synced + "/inside"}})));
    startInTray();
    const auto editor = openInEditor("Smoke escape");
    ASSERT_TRUE(editor.has_value()) << "no editor; errors: " << errors().toStdString();
    const QStringList before = filesBelow(home);
    ASSERT_TRUE(copyToSyncedFolder(*editor));
    EXPECT_TRUE(notices.waitFor("leads out of the synced folder", 10000)) << notices.describe().toStdString();
    tavrilen::test::runEventsFor(500);
    for (const QString& file : filesBelow(home))
        EXPECT_FALSE(file.endsWith("Smoke escape.png") && !before.contains(file)) << file.toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace

// The shipped program's About window, the maker's server notices and the drop zone's screen
// edge, driven from outside as a user meets them.
#include "foundation/TRFolders.h"
#include "foundation/TRUserDefaults.h"
#include "support/EventWaits.h"
#include "support/PointerDrag.h"
#include "support/FakeMakerApi.h"
#include "support/HttpsFake.h"
#include "support/ProgramFixture.h"
#include "support/QtPrinters.h"

#include <QDrag>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

using tavrilen::test::HttpsFakeReply;
using tavrilen::test::HttpsFakeRequest;
using tavrilen::test::TavrilenProgram;
using tavrilen::test::waitUntil;

class ShellFrontSmokeTest : public tavrilen::test::ProgramFixture {
protected:
    // A click of the pointer on a point of a window (its client area's own coordinates: the
    // position xdotool reports for a framed window is off by its frame).
    static bool clickAt(const TavrilenProgram::Window& window, const QPoint& point)
    {
        return QProcess::execute("xdotool", {"mousemove", "--window", window.id, QString::number(point.x()),
                                             QString::number(point.y()), "sleep", "0.2", "click", "1"})
               == 0;
    }
    QStringList windowNames() const
    {
        QStringList names;
        for (const auto& window : program.windows())
            names << window.name;
        return names;
    }
};

TEST_F(ShellFrontSmokeTest, TheAboutWindowOpensFromTheTrayMenuAndShowsTheCredits)
{
    startInTray();
    ASSERT_TRUE(menuLabels().contains("About Tavrilen")) << menuLabels().join(", ").toStdString();
    EXPECT_FALSE(disabledMenuLabels().contains("About Tavrilen"));
    ASSERT_TRUE(program.clickMenuItem("About Tavrilen"));
    const auto about = program.waitForWindow("About Tavrilen");
    ASSERT_TRUE(about.has_value()) << windowNames().join(", ").toStdString();
    EXPECT_EQ(about->geometry.size(), QSize(500, 284));

    // The credits button, on the bar at the bottom left.
    ASSERT_TRUE(clickAt(*about, QPoint(110, 268)));
    const auto credits = program.waitForWindow("Third-party components");
    ASSERT_TRUE(credits.has_value()) << windowNames().join(", ").toStdString();
    EXPECT_EQ(credits->geometry.size(), QSize(480, 320));
    // Its OK, then the About window's OK: both go, and the program goes on.
    ASSERT_TRUE(clickAt(*credits, QPoint(240, 304)));
    EXPECT_TRUE(waitUntil([&] { return !windowNames().contains("Third-party components"); }, 10000));
    ASSERT_TRUE(clickAt(*about, QPoint(440, 268)));
    EXPECT_TRUE(waitUntil([&] { return !windowNames().contains("About Tavrilen"); }, 10000));
    EXPECT_TRUE(program.quitFromMenu());
}

class ShellFrontNoticesSmokeTest : public ShellFrontSmokeTest {
protected:
    void SetUp() override
    {
        ShellFrontSmokeTest::SetUp();
        ASSERT_TRUE(server.isRunning());
        server.on("GET", "/v1/otn", [](const HttpsFakeRequest&) {
            const QJsonObject answer{
                {"result", true},
                {"news", QJsonArray{QJsonObject{{"type", "announcement"},
                                                {"id", "smoke-1"},
                                                {"header", "Smoke news"},
                                                {"text", "Something <b>new</b>: <a href=\"https://tavrilen.test/n\">"
                                                         "read more</a><img src=\"https://127.0.0.1:9/x.png\">"}}}}};
            return HttpsFakeReply::json(tavrilen::test::replyText(answer));
        });
        program.setExtraEnvironment(
            {"TAVRILEN_ENDPOINTS="
             + tavrilen::test::HttpsFake::writeEndpointsFile(home + "/endpoints", api.endpoints())});
    }
    int noticeRequests() const
    {
        int count = 0;
        for (const auto& request : server.requests())
            count += request.path == "/v1/otn";
        return count;
    }
    // The notice windows on screen (titled with the product's name alone).
    int noticeWindows() const { return int(windowNames().count("Tavrilen")); }

    tavrilen::test::HttpsFake server;
    tavrilen::test::FakeMakerApi api{server, "notice-token"};
};

TEST_F(ShellFrontNoticesSmokeTest, AServerNoticeFromTheMakersServiceIsShownOnce)
{
    startInTray();
    // Asked at once; shown 5 seconds after the answer.
    ASSERT_TRUE(waitUntil([&] { return noticeRequests() >= 1; }, 20000))
        << TavrilenProgram::logNames("error.log").join(", ").toStdString();
    const auto notice = program.waitForWindow("Tavrilen", 20000);
    ASSERT_TRUE(notice.has_value()) << windowNames().join(", ").toStdString();
    EXPECT_EQ(notice->geometry.width(), 360);
    EXPECT_EQ(TRUserDefaults(TRFolders::defaultsFile()).string("smoke-1&0"), "1&1");

    // Its Close button, at the bottom right.
    ASSERT_TRUE(clickAt(*notice, QPoint(notice->geometry.width() - 40, notice->geometry.height() - 16)));
    ASSERT_TRUE(waitUntil([&] { return noticeWindows() == 0; }, 10000)) << windowNames().join(", ").toStdString();
    // The check 5 seconds after the start lists it again: it is not shown again.
    ASSERT_TRUE(waitUntil([&] { return noticeRequests() >= 2; }, 20000));
    tavrilen::test::runEventsFor(7000);
    EXPECT_EQ(noticeWindows(), 0);
    EXPECT_EQ(api.problems(), QStringList());
    EXPECT_TRUE(program.quitFromMenu());
}

// A window that starts a drag of a file when pressed.
class EdgeDragSource : public QWidget {
public:
    explicit EdgeDragSource(QString path)
        : m_path(std::move(path))
    {
        setWindowTitle("Edge drag source");
        setGeometry(300, 300, 160, 120);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(m_path)});
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    }

private:
    QString m_path;
};

TEST_F(ShellFrontSmokeTest, TheDropZoneOpensWhileADragRestsAtTheScreensEdgeAndTakesTheDrop)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    ASSERT_TRUE(picture.save(home + "/edge-drop.png", "PNG"));
    startInTray();
    EdgeDragSource source(home + "/edge-drop.png");
    source.show();
    ASSERT_TRUE(waitUntil([&] { return source.windowHandle() && source.windowHandle()->isExposed(); }, 10000));
    EXPECT_FALSE(windowNames().contains("Drop Zone"));

    // Up to the top edge (this tray does not say where its icon is), resting there; then down into
    // the zone, which opens in the corner of the screen, and dropped on its editor row. One run of
    // the pointer: the drag holds this process until it ends. Without the zone nothing would take
    // the drop there.
    const QPoint from = source.mapToGlobal(QPoint(80, 60));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint row(available.right() + 1 - 236 + 60, available.top() + 14);
    ASSERT_TRUE(tavrilen::test::dragOverTheTopEdgeOnto(from, row));
    EXPECT_TRUE(waitUntil([&] { return windowNames().filter("edge-drop").size() == 1; }, 20000))
        << windowNames().join(", ").toStdString();
    EXPECT_TRUE(waitUntil([&] { return !windowNames().contains("Drop Zone"); }, 10000));
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace

// The maker's server notices: which are due, in what order they show, what the user's answers
// store, and what their links may open.
#include "foundation/TRLogManager.h"
#include "foundation/TRUserDefaults.h"
#include "settings/TRSettingsWindowLink.h"
#include "shell/TRAlertWindow.h"
#include "shell/TRSafeTextBrowser.h"
#include "support/GuiShellParts.h"
#include "support/ManualScheduler.h"
#include "support/TestEnvironment.h"
#include "upload/TRFetcher.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class NoticePreferences final : public TRSettingsWindowLink {
public:
    void makeWindowFocus() override { }
    void show() override { calls << "show"; }
    void showAtFeedback() override { calls << "feedback"; }
    void showAtGeneralSettings() override { }
    void showAtAccounts() override { }
    void showAtAccountWithSelectedService(int) override { }
    QStringList calls;
};

// Takes the GETs and answers them when the test says.
class ScriptedFetcher final : public TRFetcher {
public:
    void get(const QUrl& url, Done done) override
    {
        asked << url;
        m_done = std::move(done);
    }
    // Answers the GET waiting; false when none waits.
    bool answer(const TRFetchReport& report)
    {
        Done done = std::exchange(m_done, {});
        if (!done)
            return false;
        done(report);
        return true;
    }
    QList<QUrl> asked;

private:
    Done m_done;
};

// The error log's entries of this run: "name: reason".
QStringList loggedErrors()
{
    QStringList errors;
    for (const QJsonValue& entry : TRLogManager::instance().errorLog())
        errors << entry.toObject().value("Name").toString() + ": " + entry.toObject().value("Reason").toString();
    return errors;
}

QJsonObject notice(const QString& type, const QJsonValue& id, const QString& text, const QString& header = {})
{
    QJsonObject object{{"type", type}, {"id", id}, {"text", text}};
    if (!header.isEmpty())
        object.insert("header", header);
    return object;
}

QByteArray answer(const QJsonObject& groups, bool result = true)
{
    QJsonObject object = groups;
    object.insert("result", result);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

class AlertWindowTest : public ::testing::Test {
protected:
    void SetUp() override { home = tavrilen::test::useFreshHome(); }

    std::unique_ptr<TRAlertWindow> make(bool dark = false)
    {
        defaults = std::make_unique<TRUserDefaults>(home + "/defaults.conf");
        return std::make_unique<TRAlertWindow>(TRAlertWindow::Environment{
            fetcher, QUrl("https://api.tavrilen.test/v1/otn"), *defaults, clock, TRLogManager::instance(), workspace,
            QStringList{"tavrilen.test", "dev.tavrilen.test", "beta.tavrilen.test", "blog.example"},
            QUrl("mailto:support@tavrilen.test"), [this] { return &preferences; }, [dark] { return dark; }});
    }
    // The window shown now: its text, or none.
    static std::optional<QString> shown(const TRAlertWindow& alerts)
    {
        if (!alerts.messageWindow() || !alerts.messageWindow()->isVisible() || !alerts.webView())
            return std::nullopt;
        return alerts.webView()->document()->toPlainText();
    }
    QString stored(const QString& key) const { return defaults->string(key).value_or("(none)"); }

    QString home;
    tavrilen::test::ManualScheduler clock;
    ScriptedFetcher fetcher;
    std::unique_ptr<TRUserDefaults> defaults;
    tavrilen::test::RecordingDesktopWorkspace workspace;
    NoticePreferences preferences;
};

TEST(AlertWindowAnswer, IsReadAsTheServiceSendsItAndWhatIsNoNoticeIsLeftOut)
{
    using Answer = TRAlertWindow::Answer;
    EXPECT_EQ(TRAlertWindow::parseAnswer("{not json").kind, Answer::Unreadable);
    EXPECT_EQ(TRAlertWindow::parseAnswer("[1, 2]").kind, Answer::Unreadable);
    EXPECT_EQ(TRAlertWindow::parseAnswer(R"({"news": []})").kind, Answer::NoResult);
    const Answer off
        = TRAlertWindow::parseAnswer(answer({{"a", QJsonArray{notice("announcement", "n1", "x")}}}, false));
    EXPECT_EQ(off.kind, Answer::Notices);
    EXPECT_FALSE(off.result);
    EXPECT_TRUE(off.notices.isEmpty());

    const Answer on = TRAlertWindow::parseAnswer(
        answer({{"a", QJsonArray{notice("announcement", "n1", "first"), notice("tos_update", "t1", "terms")}},
                {"b", QJsonArray{notice("ban", "b1", "banned"), 7, notice("announcement", 42, "numbered id")}},
                {"c", "not an array"}}));
    ASSERT_EQ(on.notices.size(), 4);
    EXPECT_EQ(on.dropped, QStringList{"b[1]"});
    const auto& first = on.notices[0];
    EXPECT_EQ(first.stateKey(), "n1&0");
    EXPECT_TRUE(first.isAccepted); // an announcement needs no answer
    EXPECT_EQ(on.notices[1].stateKey(), "t1&1");
    EXPECT_FALSE(on.notices[1].isAccepted);
    EXPECT_EQ(on.notices[2].stateKey(), std::nullopt); // no number for other types
    EXPECT_EQ(on.notices[3].notificationNumber, "2");
    EXPECT_EQ(on.notices[3].notifID, std::nullopt); // an id that is no string
    EXPECT_EQ(on.notices[3].stateKey(), std::nullopt);
}

TEST_F(AlertWindowTest, NoticesShowOneAtATimeAndTheirAnswersAreKept)
{
    auto alerts = make();
    alerts->handleAnswer(answer({{"a", QJsonArray{notice("announcement", "n1", "News for everyone")}},
                                 {"b", QJsonArray{notice("tos_update", "t1", "New terms", "Terms")}}}));
    // Stored at once: not seen; the announcement needs no answer, the terms do.
    EXPECT_EQ(stored("n1&0"), "0&1");
    EXPECT_EQ(stored("t1&0"), "0&0");
    EXPECT_EQ(shown(*alerts), std::nullopt);
    clock.advance(5s);
    ASSERT_TRUE(shown(*alerts).has_value());
    EXPECT_TRUE(shown(*alerts)->contains("News for everyone"));
    EXPECT_TRUE(shown(*alerts)->startsWith("Announcement")); // no header of its own
    EXPECT_EQ(stored("n1&0"), "1&1");
    EXPECT_EQ(alerts->button()->text(), "   Close   ");
    EXPECT_EQ(alerts->messageWindow()->windowTitle(), "Tavrilen");
    EXPECT_EQ(alerts->messageWindow()->width(), 360);
    EXPECT_EQ(alerts->messageWindow()->height(), alerts->webView()->height() + 66);

    // The next one follows 5 seconds after the first is closed.
    alerts->button()->click();
    EXPECT_EQ(shown(*alerts), std::nullopt);
    clock.advance(5s);
    ASSERT_TRUE(shown(*alerts).has_value());
    EXPECT_TRUE(shown(*alerts)->startsWith("Terms"));
    EXPECT_EQ(alerts->button()->text(), "   Accept   ");
    EXPECT_EQ(stored("t1&0"), "1&0");

    // Quit while the terms show: the next answer shows them again; the announcement does not come back.
    alerts = make();
    alerts->handleAnswer(answer({{"a", QJsonArray{notice("announcement", "n1", "News for everyone")}},
                                 {"b", QJsonArray{notice("tos_update", "t1", "New terms", "Terms")}}}));
    clock.advance(5s);
    ASSERT_TRUE(shown(*alerts).has_value());
    EXPECT_TRUE(shown(*alerts)->startsWith("Terms"));
    // The close box accepts the terms; the close is not refused (a quit closes every window
    // and stops at one that refuses).
    EXPECT_TRUE(alerts->messageWindow()->close());
    EXPECT_EQ(stored("t1&0"), "1&1");
    alerts->handleAnswer(answer({{"a", QJsonArray{notice("announcement", "n1", "News for everyone")}},
                                 {"b", QJsonArray{notice("tos_update", "t1", "New terms", "Terms")}}}));
    clock.advance(10s);
    EXPECT_EQ(shown(*alerts), std::nullopt);
}

TEST_F(AlertWindowTest, ACheckAsksTheServiceAndOnlyAnAnsweredStatus200BringsNotices)
{
    auto alerts = make();
    const QByteArray news = answer({{"a", QJsonArray{notice("announcement", "fetched", "Fetched news")}}});

    // The connection failed: the fetcher's error is logged as it came.
    alerts->checkForOTN();
    ASSERT_EQ(fetcher.asked, QList<QUrl>{QUrl("https://api.tavrilen.test/v1/otn")});
    ASSERT_TRUE(fetcher.answer(TRFetchReport::failure(TRError{"TRHelperFetcher", 3, "the helper crashed", {}})));
    EXPECT_TRUE(loggedErrors().contains("TRHelperFetcher: the helper crashed")) << loggedErrors().join("\n").toStdString();

    // Another status: logged, and its body is not read as notices.
    alerts->checkForOTN();
    ASSERT_TRUE(fetcher.answer(TRFetchReport::answer(503, news)));
    EXPECT_TRUE(loggedErrors().contains("TRAlertWindow: the notices could not be fetched: HTTP status 503"))
        << loggedErrors().join("\n").toStdString();
    clock.advance(10s);
    EXPECT_EQ(shown(*alerts), std::nullopt);
    EXPECT_TRUE(alerts->alertsQueue().isEmpty());

    alerts->checkForOTN();
    ASSERT_TRUE(fetcher.answer(TRFetchReport::answer(200, news)));
    clock.advance(5s);
    ASSERT_TRUE(shown(*alerts).has_value());
    EXPECT_TRUE(shown(*alerts)->contains("Fetched news"));
    EXPECT_EQ(fetcher.asked.size(), 3);

    // An answer that comes after the window's end reaches nothing.
    alerts->checkForOTN();
    alerts.reset();
    EXPECT_TRUE(fetcher.answer(TRFetchReport::answer(200, news)));
}

TEST_F(AlertWindowTest, NoticesWithoutStateComeBackAndOnesWithoutTextNeverShow)
{
    auto alerts = make();
    const QByteArray numbered = answer({{"a", QJsonArray{notice("announcement", 42, "Numbered id")}}});
    for (int round = 0; round < 2; ++round) {
        alerts->handleAnswer(numbered);
        clock.advance(5s);
        ASSERT_TRUE(shown(*alerts).has_value()) << round;
        alerts->closeWindow();
    }

    alerts->handleAnswer(answer({{"a", QJsonArray{notice("announcement", "empty", "")}}}));
    clock.advance(5s);
    EXPECT_EQ(shown(*alerts), std::nullopt);
    EXPECT_EQ(stored("empty&0"), "1&1"); // counted as seen all the same
}

TEST_F(AlertWindowTest, AnAnswerWithResultFalseClearsTheDueNoticesAndBadAnswersChangeNothing)
{
    auto alerts = make();
    alerts->handleAnswer(
        answer({{"a", QJsonArray{notice("announcement", "n1", "One"), notice("announcement", "n2", "Two")}}}));
    EXPECT_EQ(alerts->alertsQueue().size(), 2);
    alerts->handleAnswer("{broken");
    alerts->handleAnswer(R"({"other": []})");
    EXPECT_EQ(alerts->alertsQueue().size(), 2);
    bool logged = false;
    for (const QJsonValue& entry : TRLogManager::instance().errorLog())
        logged |= entry.toObject().value("Reason").toString().startsWith("the notices could not be read");
    EXPECT_TRUE(logged);
    alerts->handleAnswer(answer({}, false));
    EXPECT_TRUE(alerts->alertsQueue().isEmpty());
    clock.advance(10s);
    EXPECT_EQ(shown(*alerts), std::nullopt);
}

TEST_F(AlertWindowTest, OnlyLinksToTheMakersSitesOpenAndTheSupportAddressOpensTheFeedbackPane)
{
    auto alerts = make();
    for (const char* link : {"https://tavrilen.test/terms", "http://blog.example/post", "https://evil.example/x",
                             "https://tavrilen.test.evil.example/x", "javascript:alert(1)", "file:///etc/passwd",
                             "mailto:someone@example.com", "mailto:support@tavrilen.test"})
        alerts->linkClicked(QUrl(link));
    EXPECT_EQ(workspace.opened, (QList<QUrl>{QUrl("https://tavrilen.test/terms"), QUrl("http://blog.example/post")}));
    EXPECT_EQ(preferences.calls, QStringList{"feedback"});

    // A ban's button asks the user to write to the maker.
    alerts->handleAnswer(answer({{"a", QJsonArray{notice("ban", "b1", "Your account is suspended")}}}));
    clock.advance(5s);
    ASSERT_TRUE(shown(*alerts).has_value());
    EXPECT_EQ(alerts->button()->text(), "   Contact us   ");
    alerts->button()->click();
    EXPECT_EQ(preferences.calls, (QStringList{"feedback", "feedback"}));
    EXPECT_EQ(shown(*alerts), std::nullopt);
}

TEST_F(AlertWindowTest, TheNoticeIsShownAsTextInTheColoursOfTheDesktop)
{
    OneTimeNotification plain;
    plain.htmlText = "Line one\nLine two <img src=\"https://example.com/track.png\">";
    plain.alertTitle = "Hello";
    const QString light = TRAlertWindow::pageHtml(plain, false);
    EXPECT_TRUE(light.contains("<div style=\"color:rgba(0, 0, 0, 0.85)\">"));
    EXPECT_TRUE(light.contains("<p style=font-size:13px;font-weight:bold;>Hello</p>"));
    EXPECT_TRUE(light.contains("Line one<br/>Line two"));
    EXPECT_TRUE(TRAlertWindow::pageHtml(plain, true).contains("color:rgba(255, 255, 255, 0.85)"));

    auto alerts = make();
    alerts->handleAnswer(answer({{"a", QJsonArray{notice("announcement", "img", plain.htmlText.value())}}}));
    clock.advance(5s);
    ASSERT_TRUE(shown(*alerts).has_value());
    const QVariant image
        = alerts->webView()->document()->resource(QTextDocument::ImageResource, QUrl("https://example.com/track.png"));
    EXPECT_TRUE(image.toByteArray().isEmpty());
    EXPECT_TRUE(image.value<QImage>().isNull());
}

} // namespace

// The analytics queue against a fake collector: events go out one at a time through the request
// queue, survive a restart once, and stop when the user defaults say so.
#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRUserDefaults.h"
#include "image/TRFileManager.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRSettingsManager.h"
#include "shell/GoogleAnalyticsReporting.h"
#include "support/EventWaits.h"
#include "support/HttpsFake.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "upload/TRServerManager.h"
#include "upload/TRUploadEnvironment.h"

#include <QNetworkAccessManager>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using tavrilen::test::HttpsFake;
using tavrilen::test::HttpsFakeReply;
using tavrilen::test::HttpsFakeRequest;
using tavrilen::test::waitUntil;

namespace {

using Event = GoogleAnalyticsReporting::Event;

// Two kinds of time run here. The reporter's delays follow the manual clock and pass only when a
// test advances it, while requests and replies take real time. A test therefore advances the
// clock, waits for the collector, and lets the queue settle before it advances again.
class AnalyticsReportingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = tavrilen::test::useFreshHome();
        ASSERT_TRUE(collector.isRunning());
        const QString file
            = HttpsFake::writeEndpointsFile(home + "/endpoints", {{"analytics.collect", collector.url("/collect")}});
        ASSERT_TRUE(endpoints.applyOverrideFile(file));
        endpoints.installTrust();
        // Status and delay are read when a request comes in, so a test can change the collector's
        // behaviour between two sends.
        collector.on("POST", "/collect", [this](const HttpsFakeRequest&) {
            return HttpsFakeReply{status.load(), {}, "image/gif", {}, delayMs.load(), -1};
        });
        requests.network = &network;
        requests.endpoints = &endpoints;
        requests.settings = &TRSettingsManager::instance();
        requests.log = &TRLogManager::instance();
        requests.scheduler = &clock;
        requests.notifications = &notifications;
        requests.files = &TRFileManager::instance();
        // Built after the environment is filled in, and from the same object that the reporters
        // receive.
        queue = std::make_unique<TRServerManager>(requests, nullptr);
        defaults = std::make_unique<TRUserDefaults>(home + "/defaults.conf");
        // The client id, expected again as "cid" in each form sent.
        defaults->setValue("TRUE_MGUID", "CLIENT-1");
        // Neither the daily report nor the page view unless a test asks for them.
        const QDate today = clock.now().date();
        // Day, month and year are written without leading zeros: the fifth of March begins with
        // "5_3_". A value equal to today marks the daily report as done.
        defaults->setValue("tavr_pref_time", QString("%1_%2_%3").arg(today.day()).arg(today.month()).arg(today.year()));
        defaults->setValue("last online time", clock.now().toUTC().toString(Qt::ISODateWithMs));
        defaults->sync();
    }

    // Without arguments the reporter sends to the fake collector; a test passes another address to
    // make sends fail, or an empty property to switch reporting off. The reporter refers to the
    // fixture's current queue and defaults, so it must be gone before either is replaced. Events
    // saved by an earlier reporter are already loaded when this returns.
    std::unique_ptr<GoogleAnalyticsReporting> makeReporter(const QUrl& to = {}, const QString& property = "UA-TEST-1")
    {
        auto reporter = std::make_unique<GoogleAnalyticsReporting>(GoogleAnalyticsReporting::Environment{
            clock, *defaults, TRSettingsManager::instance(), *queue, requests, TRLogManager::instance(),
            to.isEmpty() ? endpoints.url("analytics.collect") : to, property, "tavrilen.test", "1.2.3",
            "Debian GNU/Linux 12"});
        reporter->initTracker();
        return reporter;
    }

    // The events the collector got, as "category/action/label".
    QStringList received(const QString& type = "event") const
    {
        QStringList events;
        for (const HttpsFakeRequest& request : collector.requests())
            if (request.params.value("t") == type)
                events << request.params.value("ec") + "/" + request.params.value("ea") + "/"
                              + request.params.value("el");
        return events;
    }

    // Waits for at least this many events, then demands exactly this many, so a surplus one fails
    // at once. Page views don't count. An extra event that arrives later isn't noticed, which is
    // why some tests run the event loop for a while and count again.
    bool receivedCount(int count) const
    {
        return waitUntil([&] { return received().size() >= count; }) && received().size() == count;
    }

    // Lets the queue take the replies in.
    void settle()
    {
        // The collector having a request doesn't mean the reporter has its answer. The delay
        // before the next event starts with that answer, so advancing the clock before the queue
        // is empty could be too early.
        waitUntil([&] { return queue->getQueue().empty(); });
    }

    QString home;
    HttpsFake collector;
    std::atomic<int> status{200};
    std::atomic<int> delayMs{0};
    tavrilen::test::ManualScheduler clock;
    TRNotificationCenter notifications;
    TREndpoints endpoints;
    QNetworkAccessManager network;
    // Holds plain pointers to the network, endpoints, clock and notifications above, and the queue
    // below is built on it. Keep this order, so that the queue is destroyed first.
    TRUploadEnvironment requests;
    std::unique_ptr<TRServerManager> queue;
    std::unique_ptr<TRUserDefaults> defaults;
};

TEST_F(AnalyticsReportingTest, EventsGoOutLowercasedOneAtATimeAsMeasurementForms)
{
    auto reporter = makeReporter();
    reporter->trackEvent("Server", "Tavrilen login fail", "Wrong Password");
    reporter->trackEvent("preferences_advanced", "filename_template", "%W %Y-%m-%d %H-%M-%S & more");
    // Lowercasing happens when the event is tracked, so the waiting list already has the form that
    // is sent.
    EXPECT_EQ(reporter->events().first(), (Event{"server", "tavrilen login fail", "wrong password"}));

    // The first send is due after 4000 ms: nothing at 3999, one event at 4000. The event loop runs
    // in between because a request sent too early would need real time to reach the collector.
    clock.advance(3999ms);
    tavrilen::test::runEventsFor(100);
    EXPECT_EQ(collector.requestCount(), 0);
    clock.advance(1ms);
    ASSERT_TRUE(receivedCount(1));
    const HttpsFakeRequest first = collector.requests().first();
    EXPECT_EQ(first.header("Content-Type"), "application/x-www-form-urlencoded");
    // Parses the raw body again to check the order of the fields and that no others are sent.
    QStringList keys;
    for (const auto& pair : QUrlQuery(QString::fromUtf8(first.body)).queryItems())
        keys << pair.first;
    EXPECT_EQ(keys, (QStringList{"v", "tid", "cid", "t", "ec", "ea", "el"}));
    EXPECT_EQ(first.params.value("v"), "1");
    EXPECT_EQ(first.params.value("tid"), "UA-TEST-1");
    EXPECT_EQ(first.params.value("cid"), "CLIENT-1");
    settle();

    // The next one a second after the first was delivered, not sooner.
    clock.advance(999ms);
    tavrilen::test::runEventsFor(100);
    EXPECT_EQ(received().size(), 1);
    clock.advance(1ms);
    ASSERT_TRUE(receivedCount(2));
    settle();
    EXPECT_EQ(received(), (QStringList{"server/tavrilen login fail/wrong password",
                                       "preferences_advanced/filename_template/%w %y-%m-%d %h-%m-%s & more"}));
    // Delivered events leave the list, and the "& more" in the second label arrives whole, so the
    // ampersand was encoded and did not split the form.
    EXPECT_TRUE(reporter->events().isEmpty());
    EXPECT_FALSE(reporter->isSending());
}

TEST_F(AnalyticsReportingTest, WithoutAPropertyNothingIsKeptOrSent)
{
    defaults->remove("tavr_pref_time"); // the day's report would be due
    defaults->remove("last online time");
    defaults->sync();
    auto reporter = makeReporter({}, "");
    EXPECT_FALSE(reporter->isEnabled());
    reporter->trackEvent("server", "tavrilen login success", "nop");
    EXPECT_TRUE(reporter->events().isEmpty());
    // Far beyond the 4 s after which a first send would be due, and repeated after a wake, which
    // also sets up a send.
    clock.advance(200s);
    tavrilen::test::runEventsFor(300);
    reporter->awakeFromSleep();
    clock.advance(200s);
    tavrilen::test::runEventsFor(300);
    EXPECT_EQ(collector.requestCount(), 0);
    // With nothing tracked, saving leaves no key behind either.
    reporter->saveEventsLocaly();
    EXPECT_FALSE(defaults->contains("saved_events"));
}

// An event is removed on success only. The refused a/b/c is sent again by the next flush and goes
// before d/e/f, so the collector sees a/b/c twice.
TEST_F(AnalyticsReportingTest, AnEventTheCollectorRefusesStaysFirstUntilTheNextFlush)
{
    auto reporter = makeReporter();
    reporter->trackEvent("a", "b", "c");
    reporter->trackEvent("d", "e", "f");
    status = 500;
    clock.advance(4s);
    ASSERT_TRUE(receivedCount(1));
    settle();
    EXPECT_FALSE(reporter->isSending());
    // Two flushes in a row while a send is under way start one send.
    status = 200;
    // The slow answer keeps the first flush under way while the second is called; the second must
    // not send the same event again.
    delayMs = 300;
    reporter->fireEvents();
    reporter->fireEvents();
    ASSERT_TRUE(receivedCount(2));
    settle();
    EXPECT_EQ(received(), (QStringList{"a/b/c", "a/b/c"}));
    clock.advance(1s);
    ASSERT_TRUE(receivedCount(3));
    settle();
    EXPECT_EQ(received().last(), "d/e/f");
}

// An event whose answer is still outstanding counts as sent: of three events the first is
// delivered, the second is on its way, and only the third is saved. Losing one is accepted over
// reporting it twice.
TEST_F(AnalyticsReportingTest, UnsentEventsSurviveARestartOnceAndAnEventAlreadySentIsNotKept)
{
    auto reporter = makeReporter();
    reporter->trackEvent("a", "1", "x");
    reporter->trackEvent("a", "2", "x");
    reporter->trackEvent("a", "3", "x");
    clock.advance(4s);
    ASSERT_TRUE(receivedCount(1));
    settle();
    // The second goes out, the answer is slow, and the program quits meanwhile.
    delayMs = 5000;
    clock.advance(1s);
    ASSERT_TRUE(receivedCount(2));
    ASSERT_TRUE(waitUntil([&] { return reporter->isSending(); }));
    reporter->saveEventsLocaly();
    // The reporter goes first, because it refers to the queue that the next line replaces.
    reporter.reset();
    queue = std::make_unique<TRServerManager>(requests, nullptr);
    collector.release();
    delayMs = 0;
    EXPECT_TRUE(defaults->contains("saved_events"));

    auto next = makeReporter();
    EXPECT_EQ(next->events(), (QList<Event>{{"a", "3", "x"}}));
    // Loading the saved events also removes them, so a later run can't send them a second time.
    EXPECT_FALSE(defaults->contains("saved_events"));
    clock.advance(4s);
    ASSERT_TRUE(receivedCount(3));
    settle();
    next->saveEventsLocaly();
    next.reset();
    EXPECT_FALSE(defaults->contains("saved_events"));

    auto third = makeReporter();
    EXPECT_TRUE(third->events().isEmpty());
    clock.advance(200s);
    tavrilen::test::runEventsFor(200);
    EXPECT_EQ(received(), (QStringList{"a/1/x", "a/2/x", "a/3/x"}));
}

TEST_F(AnalyticsReportingTest, AfterThreeCountedFailuresTheNextStopsSendingForTheRun)
{
    // Nothing listens on the port: every send fails to connect.
    const QUrl closed("https://127.0.0.1:1/collect");
    // Starts at 2 to save two rounds. The first failure raises the count to 3 and sending stays
    // allowed; the next one finds 3, sets "dont_show" and leaves the count as it is.
    defaults->setValue("failed", "2");
    defaults->sync();
    auto reporter = makeReporter(closed);
    reporter->trackEvent("a", "b", "c");
    clock.advance(4s);
    ASSERT_TRUE(waitUntil([&] { return defaults->value("failed").toString() == "3"; }));
    settle();
    EXPECT_FALSE(defaults->contains("dont_show"));
    // Retries directly instead of advancing the clock. The event is still in the list, since its
    // send failed.
    reporter->fireEvents();
    ASSERT_TRUE(waitUntil([&] { return defaults->contains("dont_show"); }));
    settle();
    EXPECT_EQ(defaults->value("failed").toString(), "3");

    // Switched off: a reporter of this run sends nothing to a collector that would answer, and
    // keeps its events for later.
    auto quiet = makeReporter();
    quiet->trackEvent("d", "e", "f");
    clock.advance(4s);
    clock.advance(180s);
    tavrilen::test::runEventsFor(300);
    // Covers both reporters: the first one only ever tried the closed port, and this one is
    // switched off by the stored flag although its collector would answer.
    EXPECT_EQ(collector.requestCount(), 0);
    EXPECT_EQ(quiet->events(), (QList<Event>{{"d", "e", "f"}}));
    quiet->saveEventsLocaly();
    EXPECT_TRUE(defaults->value("saved_events").toString().contains("\"d\""));
}

TEST_F(AnalyticsReportingTest, ThePreferencesAreReportedOnceADayAndThePageViewAtMostEveryThreeHours)
{
    defaults->remove("tavr_pref_time");
    defaults->remove("last online time");
    defaults->sync();
    TRSettingsManager::instance().advanced()->setFilenameTemplate("%W %Y-%m-%d %H-%M-%S");
    auto reporter = makeReporter();
    reporter->checkCurrentDate();
    const QList<Event> daily = reporter->events();
    // Fatal, because the checks below index into the list.
    ASSERT_EQ(daily.size(), 19);
    EXPECT_EQ(daily.first().action, "after_screenshot");
    EXPECT_EQ(daily.at(1), (Event{"application", "osx_version", "debian gnu/linux 12"}));
    EXPECT_EQ(daily.at(8), (Event{"preferences_advanced", "filename_template", "%w %y-%m-%d %h-%m-%s"}));
    EXPECT_EQ(daily.last().action, "default_service");
    // The same day adds nothing, so the count stays at 19; a day later a second full report makes
    // it 38.
    reporter->checkCurrentDate();
    EXPECT_EQ(reporter->events().size(), 19);
    clock.setNow(clock.now().addDays(1));
    reporter->checkCurrentDate();
    EXPECT_EQ(reporter->events().size(), 38);

    // Taken before the first page view, so both later times are measured from the moment it was
    // sent.
    const QDateTime start = clock.now();
    reporter->firePageView();
    ASSERT_TRUE(waitUntil([&] { return received("pageview").size() == 1; }));
    const HttpsFakeRequest page = collector.requests().first();
    EXPECT_EQ(page.params.value("dh"), "tavrilen.test");
    EXPECT_EQ(page.params.value("dp"), "/1.2.3");
    // Of the two calls at 10800 s, three hours to the second, and at 10801 s, one sends: the total
    // goes from 1 to 2. The event loop then runs on briefly so that a third could still arrive and
    // be counted.
    clock.setNow(start.addSecs(10800));
    reporter->firePageView();
    clock.setNow(start.addSecs(10801));
    reporter->firePageView();
    ASSERT_TRUE(waitUntil([&] { return received("pageview").size() == 2; }));
    tavrilen::test::runEventsFor(100);
    EXPECT_EQ(received("pageview").size(), 2);
}

// Waking replaces the pending one-second delay with the full initial one. After 1 s there is still
// one event, and after 3 s more, 4 s from the wake, the second goes out.
TEST_F(AnalyticsReportingTest, AWakeBetweenTwoEventsDoesNotStopTheRest)
{
    auto reporter = makeReporter();
    reporter->trackEvent("a", "1", "x");
    reporter->trackEvent("a", "2", "x");
    clock.advance(4s);
    ASSERT_TRUE(receivedCount(1));
    settle();
    // The next send was waiting its second when the computer slept.
    reporter->awakeFromSleep();
    clock.advance(1s);
    tavrilen::test::runEventsFor(100);
    EXPECT_EQ(received().size(), 1);
    clock.advance(3s);
    ASSERT_TRUE(receivedCount(2));
    settle();
    EXPECT_TRUE(reporter->events().isEmpty());
}

TEST(AnalyticsHotkeys, AreDescribedByTheirModifiersInAFixedOrder)
{
    // The modifier bits become symbols joined by "+", with the key last: 0x100000 gives ⌘ and
    // 0x80000 gives ⌥, so together with "5" they read ⌘+⌥+5.
    EXPECT_EQ(GoogleAnalyticsReporting::prntHotket(0x100000 | 0x80000, "5"), "⌘+⌥+5");
    EXPECT_EQ(GoogleAnalyticsReporting::prntHotket(0x100000 | 0x40000 | 0x20000, "A"), "⌘+⌃+⇧+A");
    EXPECT_EQ(GoogleAnalyticsReporting::prntHotket(0x40000, "6"), "⌃+6");
    EXPECT_EQ(GoogleAnalyticsReporting::prntHotket(0x20000, "6"), "⌃+⇧+6");
}

} // namespace

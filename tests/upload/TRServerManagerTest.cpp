#include "upload/TRServerManager.h"

#include "UploadTestKit.h"
#include "image/TRImage.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "upload/TRLastImagesInfo.h"
#include "upload/TRResumableProtocol.h"
#include "upload/TRURLHandler.h"
#include "upload/TRUploadConnectionHandler.h"
#include "upload/TRUploadHandlerFactory.h"
#include "upload/TRUploadObject.h"

#include <QCoreApplication>
#include <QImage>
#include <QPointer>

#include <QDir>

#include <gtest/gtest.h>

using namespace tavrilen::test;

namespace {

// A handler whose priority and progress the test sets; it records its starts and stops.
class ScriptedHandler : public TRUploadConnectionHandler, public TRProgressItem {
public:
    ScriptedHandler(std::shared_ptr<TRUploadObject> object, int priority, QString name)
        : TRUploadConnectionHandler(std::move(object))
        , m_priority(priority)
        , name(std::move(name))
    {
    }
    int priority() const override { return m_priority; }
    void start() override
    {
        ++starts;
        TRUploadConnectionHandler::start();
    }
    void stop() override
    {
        ++stops;
        TRUploadConnectionHandler::stop();
    }
    std::optional<int> serviceNumber() const override { return stampedService; }
    void dealocObject() override
    {
        ++dealocs;
        TRUploadConnectionHandler::dealocObject();
    }
    TRProgress currentProgress() const override { return isActive() ? progress : TRProgress::instanceWithNoProgress(); }
    void finishOnItsOwn() { reportFinished(); }
    void pauseForTest() { setActive(false); }

    const int m_priority;
    QString name;
    int starts = 0, stops = 0, dealocs = 0;
    std::optional<int> stampedService;
    TRProgress progress = TRProgress::instanceWithSingleProgress(0.5, "Uploading", "image");
};

class ResumableHandler : public ScriptedHandler, public TRResumableProtocol {
public:
    using ScriptedHandler::ScriptedHandler;
    void pause() override
    {
        ++pauses;
        setActive(false);
    }
    void resume() override
    {
        ++resumes;
        setActive(true);
    }
    int resumes = 0;
    int pauses = 0;
};

// A handler with work left after it finished (its link step), which it reports when done.
class WindingHandler : public ScriptedHandler {
public:
    using ScriptedHandler::ScriptedHandler;
    bool isWindingDown() const override { return windingDown; }
    void windDown()
    {
        windingDown = false;
        reportWoundDown();
    }
    bool windingDown = true;
};

class ScriptedFactory : public TRUploadHandlerFactory {
public:
    using TRUploadHandlerFactory::TRUploadHandlerFactory;
    std::shared_ptr<TRUploadConnectionHandler> handlerForService(int service,
                                                                 const std::shared_ptr<TRUploadObject>& object) override
    {
        asked << service;
        if (service != 0)
            return nullptr;
        made = TRServerHandler::make<ScriptedHandler>(object, 0, "made");
        return made;
    }
    QList<int> asked;
    std::shared_ptr<ScriptedHandler> made;
};

class ServerManagerTest : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedHandler> handler(int priority, const QString& name)
    {
        auto made = TRServerHandler::make<ScriptedHandler>(object(), priority, name);
        made->setQueueDeleg(&manager);
        return made;
    }
    std::shared_ptr<TRUploadObject> object()
    {
        return TRUploadObject::initWithFilepath(kit.writeFile("item.txt", "item"), kit.objects);
    }
    QStringList names() const
    {
        QStringList list;
        for (const auto& queued : manager.getQueue())
            list << static_cast<ScriptedHandler*>(queued.get())->name;
        return list;
    }

    ManualScheduler clock;
    UploadTestKit kit{nullptr, &clock};
    TRServerManager manager{kit.environment, nullptr};
    TRLastImagesInfo history{kit.environment.thumbsDir, *kit.log};
    TRURLHandler links{kit.environment, history, {}};
    ScriptedFactory factory{kit.environment, links};
};

TEST_F(ServerManagerTest, HandlersAreQueuedByPriorityANewcomerBeforeItsEqualsAndStartAtOnce)
{
    struct Case {
        int priority;
        int index;
    };
    for (const Case& c : {Case{0, 1}, Case{100, 0}, Case{-1, 3}, Case{-2, 4}}) {
        SCOPED_TRACE(c.priority);
        TRServerManager queue(kit.environment, nullptr);
        std::vector<std::shared_ptr<ScriptedHandler>> held;
        for (int priority : {100, 0, 0, -1}) {
            held.push_back(TRServerHandler::make<ScriptedHandler>(object(), priority, QString::number(priority)));
            held.back()->setQueueDeleg(&queue);
            queue.addHandlerToQueue(held.back());
        }
        auto newcomer = TRServerHandler::make<ScriptedHandler>(object(), c.priority, "new");
        newcomer->setQueueDeleg(&queue);
        queue.addHandlerToQueue(newcomer);
        const auto queued = queue.getQueue();
        ASSERT_EQ(queued.size(), 5u);
        EXPECT_EQ(queued[std::size_t(c.index)], newcomer);
        EXPECT_EQ(newcomer->starts, 1);
        EXPECT_TRUE(newcomer->isActive());
        for (const auto& other : held)
            EXPECT_EQ(other->starts, 1);
        queue.cancelProgress();
    }
}

TEST_F(ServerManagerTest, AFinishedHandlerLeavesReleasesItsItemOnceAndTheHeadRestarts)
{
    auto first = handler(0, "first"), second = handler(0, "second");
    first->stampedService = 4;
    manager.addHandlerToQueue(first);
    manager.addHandlerToQueue(second);
    EXPECT_EQ(names(), QStringList({"second", "first"}));
    const auto item = first->uploadObj();
    first->finishOnItsOwn();
    EXPECT_EQ(names(), QStringList{"second"});
    EXPECT_EQ(first->dealocs, 1);
    EXPECT_EQ(item->service(), 4);
    EXPECT_FALSE(item->data()); // S3 items let go of their bytes
    // A second report, or one from a handler that is not queued, changes nothing.
    manager.queueHandlerFinished(first.get());
    EXPECT_EQ(first->dealocs, 1);

    // The head is started again when it is not running; a resumable one is resumed.
    second->pauseForTest();
    auto resumable = TRServerHandler::make<ResumableHandler>(object(), -1, "resumable");
    resumable->setQueueDeleg(&manager);
    manager.addHandlerToQueue(resumable);
    second->finishOnItsOwn();
    EXPECT_EQ(resumable->starts, 1);
    resumable->pauseForTest();
    manager.reprofileQueue();
    EXPECT_EQ(resumable->resumes, 1);
    EXPECT_EQ(resumable->starts, 1);

    TRServerManager empty(kit.environment, nullptr);
    empty.queueHandlerFinished(resumable.get());
    EXPECT_EQ(resumable->dealocs, 0);
}

TEST_F(ServerManagerTest, CancelStopsEveryQueuedHandler)
{
    std::vector<std::shared_ptr<ScriptedHandler>> handlers{handler(0, "a"), handler(100, "b"), handler(-1, "c")};
    for (const auto& h : handlers)
        manager.addHandlerToQueue(h);
    EXPECT_TRUE(manager.cancelProgress());
    EXPECT_TRUE(manager.getQueue().empty());
    for (const auto& h : handlers) {
        EXPECT_EQ(h->stops, 1);
        EXPECT_EQ(h->dealocs, 1);
        EXPECT_FALSE(h->isActive());
        EXPECT_TRUE(h->isStopped());
    }
}

TEST_F(ServerManagerTest, EachHandlerKnowsWhetherItWasStoppedAndAStartClearsIt)
{
    auto stopped = handler(0, "stopped"), running = handler(0, "running");
    manager.addHandlerToQueue(stopped);
    manager.addHandlerToQueue(running);
    stopped->stop();
    EXPECT_TRUE(stopped->isStopped());
    EXPECT_FALSE(running->isStopped()) << "one stop marked every handler of the process";
    stopped->start();
    EXPECT_FALSE(stopped->isStopped());
    manager.cancelProgress();
}

TEST_F(ServerManagerTest, AHandlerThatWindsDownKeepsItsItemUntilItHasAndLeavesTheQueueAtOnce)
{
    // An encoded image: a file item holds no bytes (the upload reads the file as it sends).
    QImage pixels(8, 8, QImage::Format_RGB32);
    pixels.fill(Qt::red);
    auto winding = TRServerHandler::make<WindingHandler>(
        TRUploadObject::initWithImage(std::make_shared<TRImage>(pixels), 1, kit.objects), 0, "winding");
    winding->setQueueDeleg(&manager);
    winding->stampedService = 4;
    manager.addHandlerToQueue(winding);
    const auto item = winding->uploadObj();
    winding->finishOnItsOwn();
    EXPECT_TRUE(manager.getQueue().empty());
    EXPECT_FALSE(manager.currentProgress().isActive());
    EXPECT_EQ(manager.windingDownCount(), 1u);
    EXPECT_EQ(winding->dealocs, 0);
    EXPECT_TRUE(item->data());

    winding->windDown();
    EXPECT_EQ(manager.windingDownCount(), 0u);
    EXPECT_EQ(winding->dealocs, 1);
    EXPECT_FALSE(item->data());
    // A second report, or one of a handler that never wound down here, changes nothing.
    manager.queueHandlerWoundDown(winding.get());
    EXPECT_EQ(winding->dealocs, 1);

    // One that is done winding down before it finishes is released when it finishes.
    auto quick = TRServerHandler::make<WindingHandler>(object(), 0, "quick");
    quick->setQueueDeleg(&manager);
    manager.addHandlerToQueue(quick);
    quick->windDown();
    EXPECT_EQ(quick->dealocs, 0);
    quick->finishOnItsOwn();
    EXPECT_EQ(quick->dealocs, 1);
    EXPECT_EQ(manager.windingDownCount(), 0u);
}

TEST_F(ServerManagerTest, AQueueThatGoesStopsWhatRunsAndTakesTheHandlersOnlyItHeldWithIt)
{
    // As when the program quits: no event loop runs after its queue goes, so a handler left to
    // one for deletion would never go (and an upload's session thread, which its handler joins
    // when it goes, would run on).
    QPointer<ScriptedHandler> running, windingDown;
    std::shared_ptr<ScriptedHandler> heldElsewhere;
    {
        TRServerManager queue(kit.environment, nullptr);
        auto first = TRServerHandler::make<ScriptedHandler>(object(), 0, "running");
        auto winding = TRServerHandler::make<WindingHandler>(object(), 0, "winding down");
        heldElsewhere = TRServerHandler::make<ScriptedHandler>(object(), 0, "held elsewhere");
        for (const std::shared_ptr<ScriptedHandler>& made :
             {first, std::shared_ptr<ScriptedHandler>(winding), heldElsewhere}) {
            made->setQueueDeleg(&queue);
            queue.addHandlerToQueue(made);
        }
        winding->finishOnItsOwn();
        ASSERT_EQ(queue.windingDownCount(), 1u);
        running = first.get();
        windingDown = winding.get();
        first.reset();
        winding.reset();
        ASSERT_FALSE(running.isNull());
        ASSERT_FALSE(windingDown.isNull());
    }
    EXPECT_TRUE(running.isNull()) << "a handler only the queue held outlived it";
    EXPECT_TRUE(windingDown.isNull()) << "a handler winding down outlived its queue";
    // One the test still holds stays the test's, stopped, and tells nobody.
    EXPECT_EQ(heldElsewhere->stops, 1);
    EXPECT_FALSE(heldElsewhere->isActive());
    EXPECT_EQ(heldElsewhere->queueDeleg(), nullptr);
}

TEST_F(ServerManagerTest, PausedUploadsWaitForTheUserNotForTheQueue)
{
    auto plain = handler(0, "plain");
    auto resumable = TRServerHandler::make<ResumableHandler>(object(), 0, "resumable");
    resumable->setQueueDeleg(&manager);
    EXPECT_EQ(manager.pauseState(), TRProgressItem::PauseState::None);
    manager.addHandlerToQueue(plain);
    EXPECT_EQ(manager.pauseState(), TRProgressItem::PauseState::None); // nothing that can wait
    manager.addHandlerToQueue(resumable);
    EXPECT_EQ(manager.pauseState(), TRProgressItem::PauseState::Running);

    manager.pauseProgress();
    EXPECT_EQ(resumable->pauses, 1);
    EXPECT_FALSE(resumable->isActive());
    EXPECT_EQ(manager.pauseState(), TRProgressItem::PauseState::Paused);
    EXPECT_TRUE(plain->isActive()); // what cannot wait goes on
    // A finished neighbour or a wake restarts the head: not a head the user paused.
    plain->finishOnItsOwn();
    manager.reprofileQueue();
    EXPECT_EQ(resumable->resumes, 0);

    manager.resumeProgress();
    EXPECT_EQ(resumable->resumes, 1);
    EXPECT_EQ(manager.pauseState(), TRProgressItem::PauseState::Running);
    // A paused handler that is stopped leaves nothing paused behind.
    manager.pauseProgress();
    manager.cancelProgress();
    EXPECT_EQ(manager.pauseState(), TRProgressItem::PauseState::None);
}

TEST_F(ServerManagerTest, AServiceThatIsNotSetUpIsToldToTheUserWhenNoPreferencesCanOpen)
{
    kit.environment.preferences = [] { return static_cast<TRSettingsWindowLink*>(nullptr); };
    TRServerManager queue(kit.environment, nullptr);
    queue.setHandlerFactory(&factory);
    EXPECT_FALSE(queue.uploadObject(object(), 0));
    ASSERT_EQ(kit.notices.count("text"), 1);
    EXPECT_EQ(kit.notices.shown[0].text, "Tavrilen is not set up: nothing was uploaded");
    EXPECT_TRUE(factory.asked.isEmpty());
}

TEST_F(ServerManagerTest, ProgressSumsTheRunningHandlers)
{
    EXPECT_FALSE(manager.currentProgress().isActive());
    auto upload = handler(0, "upload"), other = handler(0, "other");
    manager.addHandlerToQueue(upload);
    manager.addHandlerToQueue(other);

    upload->progress = TRProgress::instanceWithSingleProgress(0.4, "Uploading", "image");
    other->progress = TRProgress::instanceWithSingleProgress(0.5, "Uploading", "image");
    TRProgress sum = manager.currentProgress();
    EXPECT_EQ(sum.activeRequestsNumber, 2);
    EXPECT_EQ(sum.progressType, TRProgress::Determinate);
    EXPECT_DOUBLE_EQ(sum.progress, 0.9);
    EXPECT_EQ(sum.action, "Uploading");
    EXPECT_EQ(sum.object, "image");

    other->progress = TRProgress::instanceWithSingleProgress(0.5, "Uploading", "file");
    sum = manager.currentProgress();
    EXPECT_EQ(sum.action, "Processing");
    EXPECT_EQ(sum.object, "request");

    other->progress = TRProgress::instanceWithSingleIndeterminateAction("Waiting", "response");
    sum = manager.currentProgress();
    EXPECT_EQ(sum.activeRequestsNumber, 2);
    EXPECT_EQ(sum.progressType, TRProgress::Indeterminate);
    EXPECT_EQ(sum.progress, 0.0);

    other->progress = TRProgress::instanceWithNoProgress();
    sum = manager.currentProgress();
    EXPECT_EQ(sum.activeRequestsNumber, 1);
    EXPECT_DOUBLE_EQ(sum.progress, 0.4);
    manager.cancelProgress();
}

TEST_F(ServerManagerTest, UploadsGoOnlyToServicesThatAreSetUpAndExist)
{
    manager.setHandlerFactory(&factory);
    const auto item = object();
    // The maker's cloud without an account: the preferences open on its page.
    EXPECT_FALSE(manager.uploadObject(item, 0));
    EXPECT_EQ(kit.preferences.services, QList<int>{0});
    EXPECT_TRUE(factory.asked.isEmpty());

    kit.signIn("token-abcdef-1");
    EXPECT_TRUE(manager.uploadObject(item));
    ASSERT_TRUE(factory.made);
    EXPECT_EQ(factory.made->queueDeleg(), &manager);
    EXPECT_EQ(factory.made->starts, 1);

    // The synced folder (iCloud Drive's stand-in) with no folder chosen: the preferences open on
    // its page, where one is chosen.
    EXPECT_FALSE(manager.uploadObject(item, 13));
    EXPECT_EQ(kit.preferences.services, QList<int>({0, 13}));
    // Chosen, it goes through the queue like every service: its handler is asked for. A service
    // without a handler is told to the user rather than the item taken and dropped.
    const QString synced = kit.home + "/synced";
    ASSERT_TRUE(QDir().mkpath(synced));
    kit.settings->accounts()->iCloudDrive()->setSyncedFolder(synced);
    EXPECT_FALSE(manager.uploadObject(item, 13));
    kit.settings->accounts()->dropbox()->setIsNull(false);
    EXPECT_FALSE(manager.uploadObject(item, 5));
    EXPECT_EQ(factory.asked, QList<int>({0, 13, 5}));
    EXPECT_EQ(kit.preferences.services, QList<int>({0, 13}));
    ASSERT_EQ(kit.notices.count("text"), 2);
    EXPECT_EQ(kit.notices.shown[0].text,
              "Uploads to " + kit.settings->accounts()->serviceName(13) + " are not available in this version");
    EXPECT_EQ(kit.notices.shown[1].text, "Uploads to Dropbox are not available in this version");
    EXPECT_EQ(manager.getQueue().size(), 1u);
    manager.cancelProgress();
}

TEST_F(ServerManagerTest, ARefusedTokenSignsTheAccountOutAndAMissingOneAsksToSignIn)
{
    kit.signIn("token-abcdef-2");
    QStringList posted;
    kit.notificationCenter.addObserver(
        "refresh tavrilen logout view", nullptr,
        [&](const QString& name, const QObject*, const QVariantMap&) { posted << name; });
    manager.queueTokenCorrupted(nullptr);
    EXPECT_TRUE(kit.settings->accounts()->tavrilen()->isNull());
    EXPECT_FALSE(kit.settings->accounts()->tavrilen()->token());
    EXPECT_EQ(kit.fakeKeychain.generic.size(), 0u);
    ASSERT_EQ(kit.notices.count("text"), 1);
    EXPECT_EQ(kit.notices.shown[0].text, "Your Tavrilen session has expired. Please sign in again");
    QCoreApplication::processEvents();
    EXPECT_EQ(posted.size(), 1);
    EXPECT_TRUE(kit.preferences.services.isEmpty()); // on the next turn of the main thread
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(kit.preferences.services, QList<int>{0});

    manager.queueTokenNotSet(nullptr);
    EXPECT_EQ(kit.notices.shown.last().text, "You are not authorized. Please enter");
    EXPECT_EQ(kit.preferences.accountPanes, 1);
}

TEST(Progress, RecordsSayWhatTheyWereMadeFor)
{
    const TRProgress none = TRProgress::instanceWithNoProgress();
    EXPECT_EQ(none.activeRequestsNumber, 0);
    EXPECT_EQ(none.progressType, TRProgress::Determinate);
    EXPECT_EQ(none.progress, 1.0);
    EXPECT_FALSE(none.isActive());
    const TRProgress waiting = TRProgress::instanceWithSingleIndeterminateAction("Waiting", "response");
    EXPECT_EQ(waiting.activeRequestsNumber, 1);
    EXPECT_EQ(waiting.progress, 0.0);
    EXPECT_EQ(waiting.progressType, TRProgress::Indeterminate);
    EXPECT_TRUE(waiting.isActive());
}

} // namespace

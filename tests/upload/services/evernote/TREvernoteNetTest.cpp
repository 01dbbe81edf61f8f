// Evernote's sign-in, upload and notebook lister against the Evernote fake, which reads the
// program's Thrift messages with Python's Thrift library: OAuth 1 as the service wants it, the
// redirect's token checked, the account stored only once the user is known; notes with
// byte-exact ENML and a matching resource hash in the chosen notebook, their share links
// copied; every failure shown and only its own upload ended.
#include "foundation/TRLogManager.h"
#include "support/BrowserSheet.h"
#include "support/EventWaits.h"
#include "support/FakeEvernote.h"
#include "support/QtPrinters.h"
#include "upload/TRServerManager.h"
#include "upload/TRUploadPipeline.h"
#include "upload/UploadTestKit.h"
#include "upload/services/evernote/TREvernoteAuth.h"
#include "upload/services/evernote/TREvernoteCodec.h"
#include "upload/services/evernote/TREvernoteLister.h"
#include "upload/services/evernote/TRUploadEvernote.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QJsonArray>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace evernote_net_test {

class EvernoteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fake.isRunning())
            GTEST_SKIP() << "the Evernote fake needs python3-thrift (tools/deps)";
        kit.pointAt(fake.endpoints());
        kit.settings->setAfterUploadOpenBrowser(false);
        kit.settings->setAfterUploadCopyLink(1);
        kit.settings->setShortLinks(false);
        pipeline = kit.makePipeline();
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        EXPECT_EQ(fake.problems(), QStringList());
        kit.settings->flushSettings();
        EXPECT_FALSE(kit.logText().contains(fake.authToken().toUtf8())) << "the token reached the logs or settings";
    }
    void signInDirectly(const std::optional<QString>& notebook = std::nullopt)
    {
        auto account = kit.settings->accounts()->evernote();
        account->setIsNull(false);
        account->setDisplayName(FakeEvernote::username);
        account->setToken(fake.authToken());
        account->setUserId(FakeEvernote::userId);
        account->setShard(fake.prefix());
        account->setNotebook(notebook);
    }
    struct Outcome {
        bool signedIn = false;
        TRError error;
        bool answered = false;
    };
    Outcome signIn(bool schemes = true)
    {
        kit.settings->setURLSchemesActive(schemes);
        Outcome outcome;
        const auto auth = makeAuth(outcome);
        auth->start();
        EXPECT_TRUE(waitUntil([&] { return outcome.answered; }, 15000));
        EXPECT_FALSE(auth->isActive() && !outcome.signedIn) << "a failed sign-in kept running";
        return outcome;
    }
    // A sign-in that answers into the outcome.
    std::unique_ptr<TREvernoteAuth> makeAuth(Outcome& outcome)
    {
        return std::make_unique<TREvernoteAuth>(
            TREvernoteAuth::Environment{kit.environment, [this] { return sheets.make(); },
                                        [] { return FakeEvernote::consumerKey; },
                                        [] { return FakeEvernote::consumerSecret; }},
            [&outcome] {
                outcome.signedIn = true;
                outcome.answered = true;
            },
            [&outcome](const QByteArray&, const TRError& error) {
                outcome.error = error;
                outcome.answered = true;
            });
    }
    std::shared_ptr<TRUploadConnectionHandler> queue(const std::shared_ptr<TRUploadObject>& object)
    {
        auto handler = TRUploadConnectionHandler::instanceWithUploadObject<TRUploadEvernote>(
            object, pipeline->environment(), &pipeline->links());
        handler->setQueueDeleg(&pipeline->manager());
        pipeline->manager().addHandlerToQueue(handler);
        return handler;
    }
    void waitForQueue()
    {
        EXPECT_TRUE(waitUntil([&] { return pipeline->manager().getQueue().empty(); }, 20000));
        runEventsFor(800);
    }
    QString shownText() const
    {
        QStringList texts;
        for (const auto& shown : kit.notices.shown)
            texts << shown.title + ": " + shown.text;
        return texts.join('\n');
    }
    // The ENML the service must receive for a body and a type, written out here by hand.
    static QString expectedENML(const QByteArray& body, const QString& type)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE en-note SYSTEM "
               "\"http://xml.evernote.com/pub/enml2.dtd\"><en-note><en-media type=\""
               + type + "\" hash=\"" + QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex()
               + "\"/></en-note>";
    }
    static QByteArray png(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(qRgb(10, 120, 200));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    FakeEvernote fake;
    UploadTestKit kit;
    BrowserSheets sheets;
    std::unique_ptr<TRUploadPipeline> pipeline;
};

TEST_F(EvernoteTest, SignInStoresTheAccountWithTheTokenInTheKeyringAndThePrefixUnchanged)
{
    struct Row {
        bool schemes;
        QString callbackStart;
    };
    for (const Row& row : {Row{true, "tvrln://evernote/auth"}, Row{false, "http://127.0.0.1:"}}) {
        kit.settings->accounts()->evernote()->clearAccount();
        const int legsBefore = fake.legs().size();
        const Outcome outcome = signIn(row.schemes);
        ASSERT_TRUE(outcome.signedIn) << outcome.error.description.toStdString();
        const auto account = kit.settings->accounts()->evernote();
        EXPECT_FALSE(account->isNull());
        EXPECT_EQ(account->displayName(), FakeEvernote::username);
        EXPECT_EQ(account->token(), fake.authToken());
        EXPECT_EQ(account->userId(), FakeEvernote::userId);
        EXPECT_EQ(account->shard(), fake.prefix());
        EXPECT_TRUE(account->shard()->endsWith('/'));
        const auto legs = fake.legs().mid(legsBefore);
        ASSERT_EQ(legs.size(), 2);
        EXPECT_TRUE(legs[0].value("callback").toString().startsWith(row.callbackStart))
            << legs[0].value("callback").toString().toStdString();
        // Each leg has its own nonce and time stamp (the fake checks their form).
        EXPECT_NE(legs[0].value("nonce"), legs[1].value("nonce"));
        EXPECT_EQ(fake.calls().last(), "getUser");
    }
    // The next start reads the token back from the keyring.
    kit.reloadSettings();
    EXPECT_EQ(kit.settings->accounts()->evernote()->token(), fake.authToken());
}

TEST_F(EvernoteTest, AFailedSignInEndsWithItsErrorAndStoresNothing)
{
    struct Row {
        QString fault;
        QString domain;
        int code;
        bool secondLegSent;
    };
    const QList<Row> rows{
        {"firstLegBad", "Received wrong request credentials", 5389, false},
        {"denySignIn", "Not Authorized", 0, false},
        {"forgeToken", "Not Authorized", 0, false},
        {"userStoreFails", "Can't get user", 0, true},
    };
    for (const Row& row : rows) {
        fake.set(row.fault, true);
        const int legsBefore = fake.legs().size();
        const Outcome outcome = signIn();
        fake.set(row.fault, QJsonValue());
        EXPECT_FALSE(outcome.signedIn) << row.fault.toStdString();
        EXPECT_EQ(outcome.error.domain, row.domain) << row.fault.toStdString();
        EXPECT_EQ(outcome.error.code, row.code) << row.fault.toStdString();
        const auto legs = fake.legs().mid(legsBefore);
        EXPECT_EQ(legs.size() == 2 && legs[1].value("second").toBool(), row.secondLegSent) << row.fault.toStdString();
        const auto account = kit.settings->accounts()->evernote();
        EXPECT_TRUE(account->isNull()) << row.fault.toStdString();
        EXPECT_FALSE(account->token().has_value()) << row.fault.toStdString();
        EXPECT_FALSE(account->userId().has_value()) << row.fault.toStdString();
        EXPECT_FALSE(account->shard().has_value()) << row.fault.toStdString();
    }
    EXPECT_TRUE(kit.logText().contains("Received wrong request credentials"));
    EXPECT_TRUE(kit.logText().contains("Can't get user with received token"));
    EXPECT_TRUE(kit.logText().contains("another token"));
}

TEST_F(EvernoteTest, CancelOnTheSignInSheetEndsTheSignInAsNotSignedInWithoutAReason)
{
    // The user reads the authorisation page and cancels the sheet instead of agreeing.
    fake.set("holdSignIn", true);
    kit.settings->setURLSchemesActive(true);
    Outcome outcome;
    const auto auth = makeAuth(outcome);
    auth->start();
    ASSERT_TRUE(waitUntil([&] { return sheets.newest && sheets.newest->isWaiting() && !sheets.browser.visited().isEmpty(); },
                          15000));
    sheets.newest->hide();
    EXPECT_TRUE(waitUntil([&] { return outcome.answered; }, 15000)) << "the cancel was never answered";
    EXPECT_FALSE(outcome.signedIn);
    EXPECT_EQ(outcome.error.description, QString()) << "a cancel is not a failure to tell";
    EXPECT_FALSE(auth->isActive());

    // The authorisation page answering after the cancel goes nowhere.
    const int endedBefore = sheets.browser.ended();
    fake.set("holdSignIn", QJsonValue());
    fake.release();
    ASSERT_TRUE(waitUntil([&] { return sheets.browser.ended() > endedBefore; }, 15000));
    EXPECT_EQ(fake.legs().size(), 1) << "the verifier of a cancelled sign-in was exchanged";
    EXPECT_TRUE(kit.settings->accounts()->evernote()->isNull());
}

TEST_F(EvernoteTest, ASignInOfAnotherUserForgetsTheNotebookOfThePreviousOne)
{
    struct Row {
        QString userId;
        std::optional<QString> notebookAfter;
    };
    for (const Row& row : {Row{FakeEvernote::userId, "nb-shots"}, Row{"9999", std::nullopt}}) {
        signInDirectly("nb-shots");
        kit.settings->accounts()->evernote()->setNotebookName("Shots");
        fake.set("userId", row.userId);
        ASSERT_TRUE(signIn().signedIn);
        EXPECT_EQ(kit.settings->accounts()->evernote()->notebook(), row.notebookAfter) << row.userId.toStdString();
        EXPECT_EQ(kit.settings->accounts()->evernote()->userId(), row.userId);
    }
}

TEST_F(EvernoteTest, AnUploadBecomesANoteInTheChosenNotebookAndItsShareLinkIsCopied)
{
    struct Row {
        std::optional<QString> notebook;
        QString name;
        QByteArray bytes;
        QString type;
        std::optional<int> width;
    };
    const QByteArray image = png(120, 45);
    const QList<Row> rows{
        {QStringLiteral("nb-shots"), "Снимок 1.png", image, "image/png", 120},
        {std::nullopt, "notes.weird", QByteArray("plain \x00\x01 bytes", 15), "application/octet-stream", std::nullopt},
    };
    for (const Row& row : rows) {
        signInDirectly(row.notebook);
        kit.copied.clear();
        queue(TRUploadObject::initWithFilepath(kit.writeFile(row.name, row.bytes), kit.objects));
        waitForQueue();
        const auto notes = fake.notes();
        ASSERT_FALSE(notes.isEmpty());
        const auto note = notes.last();
        EXPECT_EQ(note.body, row.bytes);
        EXPECT_TRUE(note.hashOk);
        EXPECT_EQ(note.notebookGuid, row.notebook.value_or(QString()));
        EXPECT_EQ(note.content, expectedENML(row.bytes, row.type));
        EXPECT_EQ(note.contentLength, note.content.toUtf8().size());
        EXPECT_TRUE(note.fileName.startsWith(row.name.section('.', 0, 0))) << note.fileName.toStdString();
        EXPECT_EQ(note.width, row.width);
        ASSERT_FALSE(fake.shareKey(note.guid).isEmpty()) << "the note was not shared";
        EXPECT_EQ(kit.copied, QStringList{fake.shareLink(note.guid)}) << shownText().toStdString();
        EXPECT_TRUE(fake.shareLink(note.guid).startsWith(fake.prefix() + "sh/"));
    }
    EXPECT_EQ(kit.historyLines().size(), 2);
}

TEST_F(EvernoteTest, AFailedUploadIsShownAndEndsOnlyItselfWhileTheOneQueuedWithItGoesOn)
{
    struct Row {
        QString fault;
        QString shown;
    };
    const QList<Row> rows{
        {"uploadLimit", "Reached monthly upload limit for the Evernote service."},
        {"refuseToken", "EDAMUserException"},
        {"shareFails", "sharing is off"},
        {"serverError", "HTTP 503"},
    };
    signInDirectly();
    // The faults hit the notes titled "doomed" only.
    fake.set("onlyTitle", "doomed");
    for (const Row& row : rows) {
        kit.notices.shown.clear();
        kit.copied.clear();
        const int notesBefore = fake.notes().size();
        fake.set(row.fault, row.fault == "serverError" ? QJsonValue(503) : QJsonValue(true));
        const auto failing = queue(TRUploadObject::initWithFilepath(kit.writeFile("doomed.png", "one"), kit.objects));
        const auto next = queue(TRUploadObject::initWithFilepath(kit.writeFile("second.png", "two"), kit.objects));
        waitForQueue();
        fake.set(row.fault, QJsonValue());
        EXPECT_FALSE(failing->isActive());
        EXPECT_TRUE(shownText().contains(row.shown)) << row.fault.toStdString() << ": " << shownText().toStdString();
        ASSERT_EQ(kit.copied.size(), 1) << row.fault.toStdString() << ": " << shownText().toStdString();
        // The doomed note may exist (a failed share leaves it); the other one is shared.
        QStringList sharedLinks;
        for (const auto& note : fake.notes().mid(notesBefore))
            if (note.body == "two")
                sharedLinks << fake.shareLink(note.guid);
        EXPECT_EQ(kit.copied, sharedLinks) << row.fault.toStdString();
    }
    EXPECT_TRUE(kit.logText().contains("EDAMUserException"));
}

TEST_F(EvernoteTest, TheListerAnswersTheNotebooksInTheServicesOrderAndAnEmptyListWhenRefused)
{
    signInDirectly();
    fake.set("notebooks", QJsonArray{QJsonArray{"nb-z", "Zeta"}, QJsonArray{"nb-a", "Alpha"}, QJsonArray{"nb-m", "Мемо"}});
    struct Row {
        bool refuse;
        QStringList names;
    };
    for (const Row& row : {Row{false, {"Zeta", "Alpha", "Мемо"}}, Row{true, {}}}) {
        fake.set("refuseToken", row.refuse ? QJsonValue(true) : QJsonValue());
        TREvernoteLister lister(kit.environment);
        std::optional<QStringList> names;
        QString reason;
        lister.list([&](const QList<TREvernote::Notebook>& notebooks, const QString& why) {
            QStringList list;
            for (const auto& notebook : notebooks)
                list << notebook.name;
            names = list;
            reason = why;
        });
        ASSERT_TRUE(waitUntil([&] { return names.has_value(); }, 10000));
        EXPECT_EQ(*names, row.names);
        EXPECT_EQ(reason.isEmpty(), !row.refuse) << reason.toStdString();
    }
    EXPECT_TRUE(kit.logText().contains("Evernote notebooks"));
}

TEST(EvernoteCodecTest, RepliesThatAreNotTheCallsOrCutShortAreFailuresNotCrashes)
{
    const QByteArray call = TREvernoteCodec::shareNoteCall("token", "guid");
    // A call is no reply; neither is a cut or an empty message.
    for (const QByteArray& bytes : {call, call.left(7), QByteArray(), QByteArray("\x80\x01\x00\x02", 4)}) {
        const auto result = TREvernoteCodec::shareNoteReply(bytes);
        ASSERT_TRUE(std::holds_alternative<TREvernote::Failure>(result));
        EXPECT_EQ(std::get<TREvernote::Failure>(result).name, "Protocol");
    }
}

} // namespace evernote_net_test

} // namespace tavrilen::test

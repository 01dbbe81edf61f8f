// The browser sign-in every cloud service shares: the state its answer must carry (once), the
// user's cancel on the sheet, an answer that comes for a sign-in already replaced, and the request
// under way when the sign-in ends (aborted, its answer never read).
#include "support/EventWaits.h"
#include "upload/TRBrowserSignIn.h"
#include "upload/UploadTestKit.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace {

// The sign-in window as the user meets it: it waits until the browser comes back with the
// provider's answer, or the user presses Cancel.
class WaitingSheet : public TROAuthSheet {
public:
    explicit WaitingSheet(bool* gone = nullptr)
        : m_gone(gone)
    {
    }
    ~WaitingSheet() override
    {
        if (m_gone)
            *m_gone = true;
    }

    void setSchemeToCatch(const QString&) override { }
    void setUrlToCatch(const QUrl&) override { }
    void setUseFragmentInsteadOfQuery(bool) override { }
    QUrl listenForRedirect(const QString&) override { return {}; }
    void loadURL(const QUrl& address) override { loaded = address; }
    void showForWindow(QWindow*, Completion completion) override { m_completion = std::move(completion); }
    void hide() override
    {
        if (Completion completion = std::exchange(m_completion, {}))
            completion(std::nullopt);
    }
    bool offerURL(const QUrl&) override { return false; }

    bool isWaiting() const { return static_cast<bool>(m_completion); }
    // The browser comes back with the provider's answer.
    void comeBack(const Params& params)
    {
        if (Completion completion = std::exchange(m_completion, {}))
            completion(params);
    }
    // The user's Cancel.
    void cancel() { hide(); }

    QUrl loaded;

private:
    bool* m_gone;
    Completion m_completion;
};

struct Answer {
    int count = 0;
    bool signedIn = false;
    QString error;
};

class BrowserSignInTest : public ::testing::Test {
protected:
    // Begins a sign-in over a new sheet; what the sheet catches is recorded.
    WaitingSheet* beginOverSheet(TRBrowserSignIn& signIn, Answer& answer, bool* sheetGone = nullptr)
    {
        signIn.begin([&answer](bool signedIn, const QString& error) {
            ++answer.count;
            answer.signedIn = signedIn;
            answer.error = error;
        });
        auto sheet = std::make_unique<WaitingSheet>(sheetGone);
        WaitingSheet* raw = sheet.get();
        signIn.setSheet(std::move(sheet));
        signIn.show(nullptr, [this](const TRBrowserSignIn::Params& params) { caught << params; });
        return raw;
    }
    QString loggedErrors() const { return QString::fromUtf8(QJsonDocument(kit.log->errorLog()).toJson()); }
    QString loggedActivity() const { return QString::fromUtf8(QJsonDocument(kit.log->activityLog()).toJson()); }

    UploadTestKit kit;
    QList<TRBrowserSignIn::Params> caught;
};

TEST_F(BrowserSignInTest, OnlyTheKeptStateIsTakenAndOnlyOnce)
{
    struct Row {
        QString kept;
        QString answered;
        bool taken;
    };
    for (const Row& row : {Row{"s-1", "s-1", true}, Row{"s-1", "s-2", false}, Row{"s-1", "", false},
                           Row{"", "", false}}) {
        TRBrowserSignIn signIn(kit.environment, "Test sign-in");
        signIn.begin([](bool, const QString&) {});
        if (!row.kept.isEmpty()) {
            EXPECT_EQ(signIn.setState(row.kept), row.kept);
        }
        EXPECT_EQ(signIn.takeState(row.answered), row.taken) << row.kept.toStdString() << " / "
                                                              << row.answered.toStdString();
        // A second answer with the same state is refused: the state was spent.
        EXPECT_FALSE(signIn.takeState(row.answered));
    }
}

TEST_F(BrowserSignInTest, TheBrowsersAnswerIsHandedOnOnceTheSheetIsLetGo)
{
    TRBrowserSignIn signIn(kit.environment, "Test sign-in");
    Answer answer;
    bool sheetGone = false;
    WaitingSheet* sheet = beginOverSheet(signIn, answer, &sheetGone);
    sheet->comeBack({{"state", "s"}, {"code", "c"}});
    ASSERT_TRUE(waitUntil([&] { return !caught.isEmpty(); }));
    EXPECT_EQ(caught.size(), 1);
    EXPECT_EQ(caught.first().value("code"), "c");
    EXPECT_TRUE(sheetGone) << "the sheet was kept after it caught its answer";
    EXPECT_EQ(signIn.sheet(), nullptr);
    // The service goes on: nobody is answered until it finishes.
    EXPECT_TRUE(signIn.isActive());
    EXPECT_EQ(answer.count, 0);
    signIn.finish(true, QString());
    EXPECT_EQ(answer.count, 1);
    EXPECT_TRUE(answer.signedIn);
    signIn.finish(false, "late");
    EXPECT_EQ(answer.count, 1) << "a finished sign-in answered twice";
}

TEST_F(BrowserSignInTest, CancelOnTheSheetAnswersNotSignedInWithoutAReason)
{
    for (const QString& note : {QString(), QStringLiteral("The user cancelled the test sign-in")}) {
        TRBrowserSignIn signIn(kit.environment, "Test sign-in");
        signIn.setCancelNote(note);
        Answer answer;
        WaitingSheet* sheet = beginOverSheet(signIn, answer);
        sheet->cancel();
        ASSERT_TRUE(waitUntil([&] { return answer.count > 0; }));
        EXPECT_FALSE(answer.signedIn);
        EXPECT_EQ(answer.error, QString()) << "a cancel was told as a failure";
        EXPECT_TRUE(caught.isEmpty());
        EXPECT_FALSE(signIn.isActive());
        EXPECT_FALSE(loggedErrors().contains("Test sign-in")) << "a cancel went to the error log";
        if (!note.isEmpty()) {
            EXPECT_TRUE(loggedActivity().contains(note));
        }
    }
}

TEST_F(BrowserSignInTest, AnAnswerForASignInThatWasReplacedIsDropped)
{
    TRBrowserSignIn signIn(kit.environment, "Test sign-in");
    Answer first;
    WaitingSheet* firstSheet = beginOverSheet(signIn, first);
    // The user starts over while the first page still waits in the browser.
    Answer second;
    bool secondGone = false;
    signIn.begin([&second](bool signedIn, const QString& error) {
        ++second.count;
        second.signedIn = signedIn;
        second.error = error;
    });
    firstSheet->comeBack({{"state", "old"}, {"code", "old"}});
    auto sheet = std::make_unique<WaitingSheet>(&secondGone);
    WaitingSheet* secondSheet = sheet.get();
    signIn.setSheet(std::move(sheet));
    signIn.show(nullptr, [this](const TRBrowserSignIn::Params& params) { caught << params; });
    secondSheet->comeBack({{"state", "new"}, {"code", "new"}});
    // Answers reach the sign-in in turn: the first one's had its chance once the second arrives.
    ASSERT_TRUE(waitUntil([&] { return !caught.isEmpty(); }));
    ASSERT_EQ(caught.size(), 1);
    EXPECT_EQ(caught.first().value("code"), "new");
    EXPECT_EQ(first.count, 0) << "the replaced sign-in was answered";
    EXPECT_EQ(second.count, 0);
}

TEST_F(BrowserSignInTest, EndingTheSignInAbortsItsRequestAndItsReplyIsNeverRead)
{
    // A server that takes the request and never answers it.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QList<QTcpSocket*> connections;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = server.nextPendingConnection())
            connections << socket;
    });
    const QUrl address(QStringLiteral("http://127.0.0.1:%1/token").arg(server.serverPort()));

    enum class End { Fail, Cancel, Destroy };
    for (End end : {End::Fail, End::Cancel, End::Destroy}) {
        auto signIn = std::make_unique<TRBrowserSignIn>(kit.environment, "Test sign-in");
        Answer answer;
        signIn->begin([&answer](bool signedIn, const QString& error) {
            ++answer.count;
            answer.signedIn = signedIn;
            answer.error = error;
        });
        QPointer<QNetworkReply> reply = kit.network.get(QNetworkRequest(address));
        bool read = false;
        signIn->follow(reply, [&read](QNetworkReply*, const QByteArray&) { read = true; });
        const int before = connections.size();
        ASSERT_TRUE(waitUntil([&] { return connections.size() > before; }));
        switch (end) {
        case End::Fail:
            signIn->fail("The test server took too long");
            EXPECT_EQ(answer.count, 1);
            EXPECT_EQ(answer.error, "The test server took too long");
            EXPECT_TRUE(loggedErrors().contains("The test server took too long"));
            EXPECT_TRUE(loggedErrors().contains("Test sign-in"));
            break;
        case End::Cancel:
            signIn->cancel();
            EXPECT_EQ(answer.count, 1);
            EXPECT_EQ(answer.error, QString());
            break;
        case End::Destroy:
            signIn.reset();
            EXPECT_EQ(answer.count, 0) << "a sign-in that went answered";
            break;
        }
        ASSERT_TRUE(reply);
        EXPECT_TRUE(reply->isFinished());
        EXPECT_EQ(reply->error(), QNetworkReply::OperationCanceledError);
        // The reply goes on a later turn, unread.
        ASSERT_TRUE(waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return reply.isNull();
        }));
        EXPECT_FALSE(read) << "the reply of an ended sign-in was read";
        EXPECT_FALSE(answer.signedIn);
    }
    qDeleteAll(connections);
}

} // namespace

} // namespace tavrilen::test

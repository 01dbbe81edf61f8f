// The e-mail and password sign-in and the registration against the maker's fakes.
#include "SecretWatch.h"
#include "SignInFixture.h"
#include "foundation/TRStrings.h"
#include "image/TRImage.h"
#include "support/EventWaits.h"
#include "support/QtPrinters.h"
#include "upload/TRAuthentificationHandler.h"
#include "upload/TRRegisterAccount.h"

#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tavrilen::test;

namespace {

const QString mail = QStringLiteral("ada@example.com");
const FakeMakerSignIn::Account ada{QStringLiteral("pa55 w&rd+%"), QStringLiteral("Ada"), QStringLiteral("u42"),
                                   QStringLiteral("https://cdn.example.com/ada.png")};

class LoginNetTest : public SignInFixture {
protected:
    void login(const QString& withMail, const QString& password)
    {
        pipeline->manager().loginWithMail(withMail, password, &delegate);
    }
    QByteArray settingsText() const
    {
        QFile file(kit.settings->settingsFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    std::shared_ptr<TRUploadObject> capture()
    {
        QImage pixels(64, 48, QImage::Format_RGB32);
        pixels.fill(qRgb(20, 120, 200));
        auto image = std::make_shared<TRImage>(pixels);
        image->setTitle(QStringLiteral("After sign-in"));
        return TRUploadObject::initWithImage(image, 1, kit.objects);
    }
};

TEST_F(LoginNetTest, AGrantedSignInFillsTheAccountAndTheKeyringAndAnUploadThenGoesThrough)
{
    knowAccount(mail, ada);
    login(mail, ada.password);
    ASSERT_TRUE(waitUntil([this] { return delegate.calls() > 0; }, 20000));
    EXPECT_EQ(delegate.granted, 1);
    EXPECT_EQ(delegate.calls(), 1);
    EXPECT_TRUE(formErrors.isEmpty()) << formErrors.join("; ").toStdString();

    const auto logins = signIn.logins();
    ASSERT_EQ(logins.size(), 1);
    EXPECT_EQ(logins[0].value("mail").toString(), mail);
    EXPECT_EQ(logins[0].value("pass").toString(), ada.password);

    const auto account = kit.settings->accounts()->tavrilen();
    EXPECT_FALSE(account->isNull());
    EXPECT_EQ(account->userName(), "Ada");
    EXPECT_EQ(account->token(), FakeMakerSignIn::tokenFor(mail));
    EXPECT_EQ(account->userId(), "u42");
    EXPECT_EQ(account->email(), mail);
    EXPECT_EQ(account->avatarURL(), ada.photo);
    // The token is in the keyring, filed under the user; the settings file holds the rest only.
    const auto filed = kit.fakeKeychain.generic.find({QStringLiteral("Tavrilen"), QStringLiteral("Ada")});
    ASSERT_NE(filed, kit.fakeKeychain.generic.end());
    EXPECT_EQ(filed->second, FakeMakerSignIn::tokenFor(mail));
    const QByteArray saved = settingsText();
    EXPECT_TRUE(saved.contains("u42")) << "the account was not saved";
    EXPECT_FALSE(saved.contains(FakeMakerSignIn::tokenFor(mail).toUtf8()));
    EXPECT_FALSE(saved.contains(ada.password.toUtf8()));

    EXPECT_TRUE(posted.contains("reload folders"));
    EXPECT_TRUE(posted.contains("show or hide login buttons at folder UI"));
    ASSERT_TRUE(waitForQueue());
    ASSERT_TRUE(waitUntil([this] { return !kit.preferences.services.isEmpty(); }));
    EXPECT_EQ(kit.preferences.services, QList<int>{0});
    EXPECT_TRUE(kit.logText().contains("Tavrilen Authentication successful"));

    // The token works at once.
    ASSERT_TRUE(pipeline->manager().uploadObject(capture(), 0));
    ASSERT_TRUE(waitForQueue());
    ASSERT_EQ(api.files().size(), 1);
    EXPECT_EQ(api.files()[0].query.value("access_token").toString(), FakeMakerSignIn::tokenFor(mail));
}

TEST_F(LoginNetTest, EveryRequestDescribesTheDeviceWithAnIdOfItsOwn)
{
    knowAccount(mail, ada);
    login(mail, ada.password);
    ASSERT_TRUE(waitUntil([this] { return delegate.calls() == 1; }, 20000));
    login(mail, ada.password);
    ASSERT_TRUE(waitUntil([this] { return delegate.calls() == 2; }, 20000));
    const auto logins = signIn.logins();
    ASSERT_EQ(logins.size(), 2);
    const QJsonObject first = logins[0].value("device_info").toObject();
    const QJsonObject second = logins[1].value("device_info").toObject();
    EXPECT_EQ(first.value("type").toString(), "Linux");
    EXPECT_EQ(first.value("version").toString(), kit.settings->currentVersion());
    EXPECT_NE(first.value("device_id"), second.value("device_id"));
    EXPECT_EQ(first.value("model"), second.value("model"));
}

struct Refusal {
    const char* answer;
    const char* english;
    const char* russian;
    int wrongCredentials;
    const char* delegateMessage; // none: only the wrong-credentials call
    int code;
};

TEST_F(LoginNetTest, ARefusedSignInTellsTheFormInTheUsersLanguageAndTheStarterWhy)
{
    const Refusal cases[] = {
        {R"({"result":false,"error":100,"error_description":"bad pass"})", "Wrong e-mail or password",
         "Неверная эл. почта или пароль", 1, nullptr, 0},
        {R"({"result":false,"error":406,"error_description":"reserved"})", "This e-mail address is reserved",
         "Этот адрес эл. почты зарезервирован", 0, "reserved", 406},
        {R"({"result":false,"error":"10","error_description":"damaged"})",
         "The request was damaged on its way. Please try again", "Запрос повредился по пути. Попробуйте ещё раз", 0,
         "damaged", 10},
        {R"({"result":false,"error":555,"error_description":"odd"})", "Unknown error", "Неизвестная ошибка", 0, "odd",
         555},
        {R"({"result":false})", "Unknown error", "Неизвестная ошибка", 0, "", 0},
    };
    for (const auto language : {TRStrings::Language::English, TRStrings::Language::Russian}) {
        TRStrings::forceLanguage(language);
        for (const Refusal& refusal : cases) {
            SCOPED_TRACE(refusal.answer);
            const QByteArray body(refusal.answer);
            signIn.setLoginReply([body](const HttpsFakeRequest&) { return HttpsFakeReply::json(body); });
            delegate.wrongCredentials = 0;
            delegate.failures.clear();
            formErrors.clear();
            login(mail, QStringLiteral("whatever"));
            ASSERT_TRUE(waitUntil([this] { return delegate.calls() == 1; }, 20000));
            ASSERT_TRUE(waitForQueue());
            EXPECT_EQ(formErrors, QStringList{QString::fromUtf8(
                                      language == TRStrings::Language::English ? refusal.english : refusal.russian)});
            EXPECT_EQ(delegate.wrongCredentials, refusal.wrongCredentials);
            if (refusal.delegateMessage) {
                ASSERT_EQ(delegate.failures.size(), 1);
                EXPECT_EQ(delegate.failures[0].message, QString::fromUtf8(refusal.delegateMessage));
                EXPECT_EQ(delegate.failures[0].code, refusal.code);
            }
            EXPECT_TRUE(kit.settings->accounts()->tavrilen()->isNull());
        }
    }
    TRStrings::forceLanguage(TRStrings::Language::English);
    EXPECT_EQ(kit.fakeKeychain.entryCount(), 0u);
}

TEST_F(LoginNetTest, AnAnswerThatIsNotJSONOrNoAnswerAtAllFailsWithMinusOneAndTheFormSaysSo)
{
    signIn.setLoginReply([](const HttpsFakeRequest&) { return HttpsFakeReply::json("<html>oops</html>"); });
    login(mail, ada.password);
    ASSERT_TRUE(waitUntil([this] { return delegate.calls() == 1; }, 20000));
    ASSERT_EQ(delegate.failures.size(), 1);
    EXPECT_EQ(delegate.failures[0].message, "Failed to deserialize answer");
    EXPECT_EQ(delegate.failures[0].code, -1);
    EXPECT_EQ(formErrors, QStringList{"Unknown error"});
    ASSERT_TRUE(waitForQueue());

    // The connection is cut half-way through the answer.
    signIn.setLoginReply([](const HttpsFakeRequest&) {
        auto reply = HttpsFakeReply::json(R"({"result":true,"access_token":"abcdefgh"})");
        reply.cutAfter = 5;
        return reply;
    });
    formErrors.clear();
    login(mail, ada.password);
    ASSERT_TRUE(waitUntil([this] { return delegate.calls() == 2; }, 20000));
    ASSERT_EQ(delegate.failures.size(), 2);
    EXPECT_EQ(delegate.failures[1].message, "Failed to send query");
    EXPECT_EQ(delegate.failures[1].code, -1);
    EXPECT_EQ(formErrors, QStringList{"Could not reach Tavrilen. Check your connection and try again"});
    ASSERT_TRUE(waitForQueue());
    EXPECT_TRUE(kit.settings->accounts()->tavrilen()->isNull());
}

TEST_F(LoginNetTest, AKeyringThatRefusesTheTokenLeavesTheAccountSignedOutAndSaysWhy)
{
    knowAccount(mail, ada);
    kit.fakeKeychain.refuseWith = TRKeychain::Status::KeyringLocked;
    login(mail, ada.password);
    ASSERT_TRUE(waitUntil([this] { return delegate.calls() == 1; }, 20000));
    EXPECT_EQ(delegate.granted, 0);
    ASSERT_EQ(delegate.failures.size(), 1);
    EXPECT_FALSE(delegate.failures[0].message.isEmpty());
    EXPECT_EQ(formErrors, QStringList{delegate.failures[0].message});
    kit.fakeKeychain.refuseWith = TRKeychain::Status::Ok;
    const auto account = kit.settings->accounts()->tavrilen();
    EXPECT_TRUE(account->isNull());
    EXPECT_FALSE(account->token());
    EXPECT_FALSE(kit.settings->isServiceConfigured(0));
}

TEST_F(LoginNetTest, TheAvatarIsKeptUnlessTheAnswerBringsAnotherThanTheDefaultOne)
{
    const QString stored = QStringLiteral("https://cdn.example.com/before.png");
    const QString defaultAvatar = TRAuthentificationHandler::defaultAvatarURL(kit.endpoints).toString();
    const struct {
        QString photo;
        QString expected;
    } cases[]
        = {{QString(), stored},
           {defaultAvatar, stored},
           {QStringLiteral("https://cdn.example.com/new.png"), QStringLiteral("https://cdn.example.com/new.png")}};
    for (const auto& avatar : cases) {
        SCOPED_TRACE(avatar.photo.toStdString());
        kit.settings->accounts()->tavrilen()->setAvatarURL(stored);
        knowAccount(mail, {ada.password, ada.name, ada.id, avatar.photo});
        const int before = delegate.granted;
        login(mail, ada.password);
        ASSERT_TRUE(waitUntil([&] { return delegate.granted == before + 1; }, 20000));
        EXPECT_EQ(kit.settings->accounts()->tavrilen()->avatarURL(), avatar.expected);
        ASSERT_TRUE(waitForQueue());
    }
}

TEST_F(LoginNetTest, ASecondSignInStartedWhileOneRunsStopsTheFirst)
{
    knowAccount(mail, ada);
    knowAccount(QStringLiteral("bob@example.com"), {QStringLiteral("b0b-secret"), QStringLiteral("Bob"), "u7", {}});
    // The first answer is held back until the second sign-in has started.
    signIn.setLoginReply([this](const HttpsFakeRequest& request) {
        const bool first = request.params.value("query").contains("ada@");
        signIn.setLoginReply({});
        auto reply = HttpsFakeReply::json(
            QStringLiteral(
                R"({"result":true,"access_token":"late-token","user":{"name":"Ada","id":"u42","mail":"%1"}})")
                .arg(mail)
                .toUtf8());
        reply.delayMs = first ? 3000 : 0;
        return reply;
    });
    SecretWatch::addSecret("late-token");
    login(mail, ada.password);
    ASSERT_TRUE(waitUntil([this] { return signIn.logins().size() == 1; }, 10000));
    ASSERT_EQ(pipeline->manager().getQueue().size(), 1u);
    RecordingAuthDelegate second;
    pipeline->manager().loginWithMail("bob@example.com", "b0b-secret", &second);
    ASSERT_TRUE(waitUntil([&] { return second.calls() > 0; }, 20000));
    EXPECT_EQ(second.granted, 1);
    runEventsFor(3500);
    EXPECT_EQ(delegate.calls(), 0) << "the first sign-in still reported";
    EXPECT_EQ(kit.settings->accounts()->tavrilen()->userName(), "Bob");
    EXPECT_EQ(kit.settings->accounts()->tavrilen()->token(), FakeMakerSignIn::tokenFor("bob@example.com"));
    EXPECT_TRUE(pipeline->manager().getQueue().empty());
}

class RegisterNetTest : public SignInFixture { };

TEST_F(RegisterNetTest, ANewAccountIsAnnouncedToTheFormAndTheUser)
{
    SecretWatch::addSecret("n3w-pass-word");
    pipeline->manager().createNewAccountWithUserName("Newbie", "new@example.com", "n3w-pass-word");
    ASSERT_TRUE(waitForQueue());
    const auto registrations = signIn.registrations();
    ASSERT_EQ(registrations.size(), 1);
    EXPECT_EQ(registrations[0],
              QJsonObject({{"mail", "new@example.com"}, {"pass", "n3w-pass-word"}, {"name", "Newbie"}}));
    EXPECT_EQ(formSuccesses, QStringList{"Your account is created"});
    EXPECT_TRUE(formErrors.isEmpty());
    EXPECT_TRUE(posted.contains("user registered tavrilen"));
    ASSERT_EQ(kit.notices.count("text"), 1);
    EXPECT_EQ(kit.notices.shown[0].text, "Succesfull registered.\nWe have sended the mail to verify your account.");
    // Registering signs nobody in.
    EXPECT_TRUE(kit.settings->accounts()->tavrilen()->isNull());
}

TEST_F(RegisterNetTest, RefusedRegistrationsTellTheFormAndTheUserInTheirLanguage)
{
    const struct {
        int code;
        QString form;
        QString notice; // empty: none
        TRStrings::Language language;
    } cases[] = {
        {414, "An account with this e-mail already exists", "Failed to register accound.\nEmail is already in use!",
         TRStrings::Language::English},
        {414, "Аккаунт с этой эл. почтой уже существует", "Не удалось создать аккаунт.\nУказанная почта занята!",
         TRStrings::Language::Russian},
        {101, "Unknown error, please, send feedback.", "Register failed: please enter valid data",
         TRStrings::Language::English},
        {101, "Неизвестная ошибка, пожалуйста, отправьте отзыв.",
         "Не удалось создать аккаунт: проверьте введенные данные", TRStrings::Language::Russian},
        {10, "The request was damaged on its way. Please try again", QString(), TRStrings::Language::English},
    };
    for (const auto& refusal : cases) {
        SCOPED_TRACE(refusal.form.toStdString());
        TRStrings::forceLanguage(refusal.language);
        const int code = refusal.code;
        signIn.setRegisterReply([code](const HttpsFakeRequest&) {
            return HttpsFakeReply::json(QStringLiteral(R"({"result":0,"error":%1})").arg(code).toUtf8());
        });
        formErrors.clear();
        kit.notices.shown.clear();
        pipeline->manager().createNewAccountWithUserName("Newbie", "new@example.com", "n3w-pass-word");
        ASSERT_TRUE(waitForQueue());
        EXPECT_EQ(formErrors, QStringList{refusal.form});
        if (refusal.notice.isEmpty()) {
            EXPECT_EQ(kit.notices.shown.size(), 0);
        } else {
            ASSERT_EQ(kit.notices.shown.size(), 1);
            EXPECT_EQ(kit.notices.shown[0].text, refusal.notice);
        }
        EXPECT_TRUE(formSuccesses.isEmpty());
    }
    TRStrings::forceLanguage(TRStrings::Language::English);
}

TEST_F(RegisterNetTest, AnIncompleteRegistrationSendsNothingAndFinishesAsFailedAtOnce)
{
    pipeline->manager().createNewAccountWithUserName("", "new@example.com", "n3w-pass-word");
    pipeline->manager().createNewAccountWithUserName("Newbie", "", "n3w-pass-word");
    pipeline->manager().createNewAccountWithUserName("Newbie", "new@example.com", "");
    // Nothing waits in the queue, nothing was sent, and the form says what is missing.
    EXPECT_TRUE(pipeline->manager().getQueue().empty());
    EXPECT_EQ(formErrors, QStringList(3, "Please fill in every field"));
    runEventsFor(300);
    EXPECT_EQ(signIn.registrations().size(), 0);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(RegisterNetTest, ARegistrationThatCannotReachTheServiceSaysSo)
{
    signIn.setRegisterReply([](const HttpsFakeRequest&) {
        auto reply = HttpsFakeReply::json(R"({"result":1})");
        reply.cutAfter = 3;
        return reply;
    });
    pipeline->manager().createNewAccountWithUserName("Newbie", "new@example.com", "n3w-pass-word");
    ASSERT_TRUE(waitForQueue());
    EXPECT_EQ(formErrors, QStringList{"Could not reach Tavrilen. Check your connection and try again"});
    EXPECT_TRUE(formSuccesses.isEmpty());
}

} // namespace

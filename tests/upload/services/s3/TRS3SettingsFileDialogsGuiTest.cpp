// The Save and Load flows of the S3 settings file as the user goes through them: the file
// dialog, the password prompt (an empty password is refused and asked again), and what the
// user is told when a file does not open.
#include "support/EventWaits.h"
#include "support/QtPrinters.h"
#include "upload/UploadTestKit.h"
#include "upload/services/s3/TRS3SettingsFile.h"
#include "upload/services/s3/ui/TRS3PasswordPrompt.h"
#include "upload/services/s3/ui/TRS3SettingsFileDialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

using namespace tavrilen::test;

namespace {

// Answers each modal window as it opens with the next step; a window nobody expected is
// rejected and counted, so that a flow that asks too often fails instead of hanging.
class ModalScript {
public:
    using Step = std::function<void(QWidget* window)>;

    explicit ModalScript(std::deque<Step> steps)
        : m_steps(std::move(steps))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(20);
    }
    bool done() const { return m_steps.empty(); }
    int unexpected = 0;

private:
    void poll()
    {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !window->isVisible() || window->property("scripted").toBool())
            return;
        window->setProperty("scripted", true);
        if (m_steps.empty()) {
            ++unexpected;
            if (auto* dialog = qobject_cast<QDialog*>(window))
                dialog->reject();
            return;
        }
        const Step step = m_steps.front();
        m_steps.pop_front();
        step(window);
    }

    std::deque<Step> m_steps;
    QTimer m_timer;
};

// The window as the kind a step expects; any other kind is a failure and is closed.
template<class Kind> Kind* expectWindow(QWidget* window)
{
    if (auto* expected = qobject_cast<Kind*>(window))
        return expected;
    ADD_FAILURE() << "expected a " << Kind::staticMetaObject.className() << ", got "
                  << window->metaObject()->className();
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
    return nullptr;
}

ModalScript::Step chooseFile(const QString& path)
{
    return [path](QWidget* window) {
        if (auto* dialog = expectWindow<QFileDialog>(window)) {
            dialog->selectFile(path);
            // Typed as a user types it: an open dialog selects only what its folder listing has
            // found so far, which a file written a moment ago may not be part of yet.
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(path);
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides it
        }
    };
}

ModalScript::Step cancelFileDialog()
{
    return [](QWidget* window) {
        if (auto* dialog = expectWindow<QFileDialog>(window))
            dialog->reject();
    };
}

ModalScript::Step typePassword(const QString& password)
{
    return [password](QWidget* window) {
        if (auto* prompt = expectWindow<TRS3PasswordPrompt>(window)) {
            prompt->findChild<QLineEdit*>()->setText(password);
            prompt->accept();
        }
    };
}

ModalScript::Step warning(QStringList* texts)
{
    return [texts](QWidget* window) {
        if (auto* box = expectWindow<QMessageBox>(window)) {
            *texts << box->windowTitle() + ": " + box->text();
            box->done(QMessageBox::Ok);
        }
    };
}

class S3SettingsFileDialogs : public ::testing::Test {
protected:
    TRS3SettingsFileDialogs::Parts parts()
    {
        return {kit.settings.get(), kit.log.get(), &kit.notificationCenter, &kit.notices};
    }
    QStringList told() const
    {
        QStringList texts;
        for (const auto& shown : kit.notices.shown)
            texts << shown.text;
        return texts;
    }

    UploadTestKit kit;
};

TEST_F(S3SettingsFileDialogs, SaveAsksAgainForAnEmptyPasswordAndLoadFillsAnotherAccount)
{
    auto account = kit.settings->accounts()->s3();
    account->setAccessKey(QStringLiteral("AKIADIALOGEXAMPLE"));
    account->setSecretKey(QStringLiteral("dialog/secret+key"));
    account->setBucket(QStringLiteral("shots-bucket"));
    account->setBucketRegion(QStringLiteral("eu-central-1"));
    account->setDir(QStringLiteral("/team"));
    account->setUseSSL(true);
    account->setSignatureVersion(TRS3Account::SignatureV4);
    account->setIsNull(false);
    const QString path = kit.home + QStringLiteral("/exported.tavrilen");

    QStringList warnings;
    {
        ModalScript script({chooseFile(path), typePassword(QString()), warning(&warnings), typePassword("s3cret pw")});
        TRS3SettingsFileDialogs::save(nullptr, parts());
        EXPECT_TRUE(script.done());
        EXPECT_EQ(script.unexpected, 0);
    }
    EXPECT_EQ(warnings, QStringList{"Warning: Enter the password to protect the sensitive data!"});
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFile(path).permissions() & 0x0077, 0) << "others may read the file";
    // Spaces never become part of the password.
    EXPECT_EQ(TRS3SettingsFile::read(path, "s3cretpw").status, TRS3SettingsFile::Status::Loaded);

    // The account is emptied, then loaded back from the file.
    account->clearAccount();
    account->setBucket(std::nullopt);
    account->setBucketRegion(QStringLiteral("us-east-1"));
    account->setDir(QStringLiteral("/"));
    int updates = 0;
    QObject owner;
    kit.notificationCenter.addObserver(QStringLiteral("update s3"), &owner,
                                       [&](const QString&, const QObject*, const QVariantMap&) { ++updates; });
    warnings.clear();
    {
        ModalScript script({chooseFile(path), typePassword(QString()), warning(&warnings), typePassword("s3cretpw")});
        TRS3SettingsFileDialogs::load(nullptr, parts());
        EXPECT_TRUE(script.done());
        EXPECT_EQ(script.unexpected, 0);
    }
    EXPECT_EQ(warnings, QStringList{"Warning: Enter the password to open the sensitive data!"});
    EXPECT_EQ(account->accessKey(), QStringLiteral("AKIADIALOGEXAMPLE"));
    EXPECT_EQ(account->secretKey(), QStringLiteral("dialog/secret+key"));
    EXPECT_EQ(account->bucket(), QStringLiteral("shots-bucket"));
    EXPECT_EQ(account->bucketRegion(), QStringLiteral("eu-central-1"));
    EXPECT_EQ(account->dir(), QStringLiteral("/team"));
    EXPECT_TRUE(account->useSSL());
    EXPECT_EQ(account->signatureVersion(), TRS3Account::SignatureV4);
    EXPECT_TRUE(waitUntil([&] { return updates == 1; }));
    EXPECT_EQ(told(), QStringList());
}

TEST_F(S3SettingsFileDialogs, AWrongPasswordAndABrokenFileAreToldAndTheDialogComesBack)
{
    const QString good = kit.home + QStringLiteral("/good.tavrilen");
    TRS3WithCredsExport::Fields fields;
    fields.accessKey = QStringLiteral("AKIAFROMFILE");
    fields.secret = QStringLiteral("from-file");
    QString error;
    ASSERT_TRUE(TRS3SettingsFile::write(TRS3WithCredsExport(fields), good, "right", &error)) << error.toStdString();
    const QString broken = kit.writeFile("broken.tavrilen", TRS3SettingsFile::encrypt("{ no json", "right"));
    auto account = kit.settings->accounts()->s3();
    account->setAccessKey(QStringLiteral("AKIAKEPT"));

    ModalScript script(
        {chooseFile(good), typePassword("wrong"), chooseFile(broken), typePassword("right"), cancelFileDialog()});
    TRS3SettingsFileDialogs::load(nullptr, parts());
    EXPECT_TRUE(script.done());
    EXPECT_EQ(script.unexpected, 0);
    EXPECT_EQ(told(), (QStringList{"Sorry, but you entered wrong password 😢\nPlease, try again or contact the author "
                                   "of the file.",
                                   "Failed to load AWS S3 settings.\nPlease, send the feedback with a logs."}));
    EXPECT_EQ(kit.log->errorLog().size(), 1);
    EXPECT_EQ(account->accessKey(), QStringLiteral("AKIAKEPT"));
}

} // namespace

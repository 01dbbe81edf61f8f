#include "SecretWatch.h"

#include <QList>
#include <QMutex>
#include <QPair>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

namespace tavrilen::test::SecretWatch {

namespace {
struct Watch {
    QMutex mutex;
    QStringList secrets;
    QList<QPair<QString, QByteArray>> texts;
    QByteArray console;
    QtMessageHandler previous = nullptr;
};

Watch& watch()
{
    static Watch shared;
    return shared;
}

void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        QMutexLocker lock(&watch().mutex);
        watch().console += message.toUtf8() + '\n';
    }
    if (watch().previous)
        watch().previous(type, context, message);
}

class SecretWatchEnvironment : public ::testing::Environment {
public:
    void SetUp() override { watch().previous = qInstallMessageHandler(captureMessage); }
    void TearDown() override
    {
        qInstallMessageHandler(watch().previous);
        QMutexLocker lock(&watch().mutex);
        const auto& all = watch();
        for (const QString& secret : all.secrets) {
            const QByteArray bytes = secret.toUtf8();
            const QByteArray encoded = QUrl::toPercentEncoding(secret);
            for (const auto& [origin, text] : all.texts)
                if (text.contains(bytes) || text.contains(encoded))
                    ADD_FAILURE() << "a secret is in " << origin.toStdString();
            if (all.console.contains(bytes) || all.console.contains(encoded))
                ADD_FAILURE() << "a secret was printed";
        }
        // The check must see something to be worth anything.
        EXPECT_TRUE(all.secrets.isEmpty() || !all.texts.isEmpty()) << "secrets registered but no log handed over";
    }
};

[[maybe_unused]] const auto* registered = ::testing::AddGlobalTestEnvironment(new SecretWatchEnvironment);
} // namespace

void addSecret(const QString& secret)
{
    if (secret.size() < 6)
        return; // too short to tell apart from ordinary text
    QMutexLocker lock(&watch().mutex);
    if (!watch().secrets.contains(secret))
        watch().secrets << secret;
}

void archive(const QString& origin, const QByteArray& text)
{
    QMutexLocker lock(&watch().mutex);
    watch().texts.append({origin, text});
}

} // namespace tavrilen::test::SecretWatch

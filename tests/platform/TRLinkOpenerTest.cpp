// Links opened through the desktop: the opener gets the link as one argument, and a link that
// nothing opened reaches the user, without the parts of the link that may hold secrets.
#include "platform/TRLinkOpener.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRUserAlerts.h"
#include "support/EventWaits.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class Alerts final : public TRUserAlerts {
public:
    void showProblem(const QString& title, const QString& text, const QString&) override
    {
        shown << title + ": " + text;
    }
    QStringList shown;
};

class LinkOpenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = tavrilen::test::freshHome() + "/links-" + QString::number(++s_count);
        QDir().mkpath(home);
        log = std::make_unique<TRLogManager>(home + "/logs", clock);
    }
    // An opener that writes its arguments down and ends with the status.
    QString opener(int status)
    {
        const QString path = home + QString("/opener-%1").arg(status);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QString("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1/args.part' && mv '%1/args.part' "
                           "'%1/args'\nexit %2\n")
                       .arg(home)
                       .arg(status)
                       .toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QStringList arguments() const
    {
        QFile file(home + "/args");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                                              : QStringList();
    }

    static inline int s_count = 0;
    QString home;
    tavrilen::test::ManualScheduler clock;
    std::unique_ptr<TRLogManager> log;
    Alerts alerts;
};

TEST_F(LinkOpenerTest, DesktopLinksGoToTheOpenerAsOneArgument)
{
    TRLinkOpener links(alerts, *log, opener(0));
    links.handleWebLinks();
    const QUrl link("https://tavrilen.test/list?q=$(touch pwned)&x=`id`");
    ASSERT_TRUE(QDesktopServices::openUrl(link));
    ASSERT_TRUE(tavrilen::test::waitUntil([this] { return QFileInfo::exists(home + "/args"); }, 10000));
    EXPECT_EQ(arguments(), (QStringList{"1", link.toString(QUrl::FullyEncoded)}));
    tavrilen::test::runEventsFor(200);
    EXPECT_TRUE(alerts.shown.isEmpty()) << alerts.shown.join(" | ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + "/pwned"));
}

TEST_F(LinkOpenerTest, ALinkNothingOpenedIsToldWithoutItsQuery)
{
    TRLinkOpener links(alerts, *log, opener(3));
    links.openURL(QUrl("https://user:secret@tavrilen.test/list?token=abc#part"));
    ASSERT_TRUE(tavrilen::test::waitUntil([this] { return !alerts.shown.isEmpty(); }, 10000));
    EXPECT_EQ(alerts.shown, QStringList{"The link did not open: No program on this desktop opened "
                                        "https://tavrilen.test/list ("
                                        + home + "/opener-3 ended with status 3)."});
    ASSERT_FALSE(log->errorLog().isEmpty());
    EXPECT_EQ(log->errorLog().first().toObject().value("Name").toString(), "Link not opened");
    EXPECT_FALSE(QJsonDocument(log->errorLog()).toJson().contains("secret"));
    EXPECT_FALSE(QJsonDocument(log->errorLog()).toJson().contains("token"));

    // No opener at all.
    alerts.shown.clear();
    TRLinkOpener missing(alerts, *log, home + "/no-such-opener");
    missing.openURL(QUrl("https://tavrilen.test/list"));
    EXPECT_EQ(alerts.shown, QStringList{"The link did not open: No program on this desktop opened "
                                        "https://tavrilen.test/list ("
                                        + home + "/no-such-opener is not installed)."});
}

TEST_F(LinkOpenerTest, AReportAfterTheOpenerWentIsDropped)
{
    {
        TRLinkOpener links(alerts, *log, opener(4));
        links.openURL(QUrl("https://tavrilen.test/list"));
    }
    ASSERT_TRUE(tavrilen::test::waitUntil([this] { return QFileInfo::exists(home + "/args"); }, 10000));
    tavrilen::test::runEventsFor(300);
    EXPECT_TRUE(alerts.shown.isEmpty());
}

} // namespace

// The settings inspector: the whole tree as a read-only outline, read again on Escape, and never
// a secret, even when the accounts have them.
#include "PaneFixture.h"
#include "preferences/TRAdminSettingsWindow.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

struct SettingsInspectorTest : PaneFixture {
    std::unique_ptr<TRAdminSettingsWindow> window;
    void make()
    {
        window = std::make_unique<TRAdminSettingsWindow>([this] { return settings->settingsFileObject(); });
        window->showWindow();
        ASSERT_TRUE(tavrilen::test::input::exposed(*window));
    }
    QTreeWidgetItem* row(const QString& section, const QString& key) const
    {
        for (int i = 0; i < window->outline()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* top = window->outline()->topLevelItem(i);
            if (top->text(0) != section)
                continue;
            for (int j = 0; j < top->childCount(); ++j)
                if (top->child(j)->text(0) == key)
                    return top->child(j);
        }
        return nullptr;
    }
    QStringList allTexts() const
    {
        QStringList texts;
        for (QTreeWidgetItemIterator it(window->outline()); *it; ++it)
            texts << (*it)->text(0) << (*it)->text(1);
        return texts;
    }
};

TEST_F(SettingsInspectorTest, SectionsAreGroupRowsWithTheirKeysAndEscapeShowsALaterChange)
{
    make();
    EXPECT_EQ(window->size(), QSize(600, 600));
    QTreeWidgetItem* format = row("Advanced", "Image File Format");
    ASSERT_NE(format, nullptr) << allTexts().join(" | ").toStdString();
    EXPECT_EQ(format->text(1), "1");
    EXPECT_EQ(format->parent()->text(1), "");
    ASSERT_NE(row("General", "after screenshot"), nullptr);
    EXPECT_EQ(row("General", "after screenshot")->text(1), "0");
    EXPECT_EQ(window->outline()->editTriggers(), QAbstractItemView::NoEditTriggers);

    // A change made meanwhile shows after Escape, not before.
    settings->advanced()->setImageFileFormat(0);
    tavrilen::test::runEventsFor(100);
    EXPECT_EQ(row("Advanced", "Image File Format")->text(1), "1");
    ASSERT_TRUE(tavrilen::test::input::click(*window->outline()->viewport(), QPoint(20, 20)));
    ASSERT_TRUE(tavrilen::test::input::key("Escape"));
    EXPECT_EQ(row("Advanced", "Image File Format")->text(1), "0");
    // A double click edits nothing.
    ASSERT_TRUE(tavrilen::test::input::click(
        *window->outline()->viewport(),
        window->outline()->visualItemRect(row("Advanced", "Image File Format")).center() + QPoint(120, 0), 2));
    EXPECT_EQ(window->outline()->findChild<QLineEdit*>(), nullptr);
}

TEST_F(SettingsInspectorTest, NoSecretOfAnyAccountIsShown)
{
    ASSERT_TRUE(settings->accounts()->s3()->setAccessKey(QString("AKIA-VISIBLE")).ok());
    settings->accounts()->s3()->setBucket(QString("visible-bucket"));
    ASSERT_TRUE(settings->accounts()->s3()->setSecretKey(QString("s3-very-secret")).ok());
    ASSERT_TRUE(settings->accounts()->ftp()->setHost(QString("ftp.example")).ok());
    ASSERT_TRUE(settings->accounts()->ftp()->setUserName(QString("me")).ok());
    ASSERT_TRUE(settings->accounts()->ftp()->setPassword(QString("ftp-password-1")).ok());
    ASSERT_TRUE(settings->accounts()->yandexDisk()->setUserName(QString("ya")).ok());
    ASSERT_TRUE(settings->accounts()->yandexDisk()->setAccessToken(QString("yandex-token-1")).ok());
    make();
    const QString shown = allTexts().join(" | ");
    for (const QString& secret : keychain.allSecrets())
        EXPECT_FALSE(shown.contains(secret)) << secret.toStdString();
    EXPECT_FALSE(shown.contains("s3-very-secret"));
    EXPECT_FALSE(shown.contains("ftp-password-1"));
    EXPECT_FALSE(shown.contains("yandex-token-1"));
    // The secrets were there to be shown, and the tree was.
    EXPECT_GE(keychain.allSecrets().size(), 3) << keychain.allSecrets().join(", ").toStdString();
    EXPECT_TRUE(shown.contains("Default upload service"));
}

TEST(SettingsInspectorKeysTest, KeysNamedLikeSecretsAreHidden)
{
    const QJsonObject tree{{"Accounts", QJsonObject{{"s3", QJsonObject{{"Secret Key", "abc"}, {"bucket", "b1"}}},
                                                    {"box", QJsonObject{{"refresh_token", "r1"}}},
                                                    {"list", QJsonArray{1, "two", QJsonObject{{"password", "p"}}}}}}};
    TRAdminSettingsWindow window([tree] { return std::optional<QJsonObject>(tree); });
    QStringList texts;
    for (QTreeWidgetItemIterator it(window.outline()); *it; ++it)
        texts << (*it)->text(0) + "=" + (*it)->text(1);
    EXPECT_TRUE(texts.contains("Secret Key=(hidden)")) << texts.join(", ").toStdString();
    EXPECT_TRUE(texts.contains("refresh_token=(hidden)"));
    EXPECT_TRUE(texts.contains("password=(hidden)"));
    EXPECT_TRUE(texts.contains("bucket=b1"));
    EXPECT_TRUE(texts.contains("[1]=two"));
    EXPECT_FALSE(texts.join(",").contains("abc"));
}

} // namespace

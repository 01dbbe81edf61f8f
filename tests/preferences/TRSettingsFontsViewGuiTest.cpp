// The Fonts pane on the desktop, over the desktop's real font list (fontconfig): names as files
// are named, the editor's own fonts always there, typing and picking names, the main font never
// emptied, "Default settings", a stored name that vanished, and no endless reset when even the
// editor's own fonts are missing.
#include "UserInput.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "platform/TRFontFiles.h"
#include "preferences/TRComboBox.h"
#include "preferences/TRFontsPreview.h"
#include "preferences/TRSettingsFontsView.h"
#include "settings/TRFontsSettingsItem.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "support/FakeKeychain.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using tavrilen::test::runEventsFor;
namespace input = tavrilen::test::input;

const QString dejavuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
const QString dejavuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct FontsPaneTest : ::testing::Test {
    QTemporaryDir dir;
    TRNotificationCenter center;
    TRSystemScheduler clock;
    TRLogManager log{dir.path() + "/state", clock};
    tavrilen::test::FakeKeychain keychain;
    TRSettingsManager settings{TRSettingsManager::Environment{dir.path() + "/settings", &center, &log, nullptr, {}, {},
                                                              {}, &keychain, QString(), nullptr, nullptr}};
    int changes = 0;
    bool shippedMissing = false;
    std::unique_ptr<TRSettingsFontsView> pane;

    void make()
    {
        pane = std::make_unique<TRSettingsFontsView>(
            TRSettingsFontsView::Environment{settings, [] { return TRFontFiles::list(); },
                                             [this](const QString& name) -> std::optional<QString> {
                                                 if (shippedMissing)
                                                     return std::nullopt;
                                                 return TRSettingsFontsView::shippedFontFile(name);
                                             },
                                             [this] { ++changes; }, false},
            QSize(532, 372));
        pane->show();
        ASSERT_TRUE(input::exposed(*pane));
        runEventsFor(50);
    }
    QString shown(int box) const { return pane->comboBox(box)->currentText(); }
    TRFontsSettingsItem::Slots names() const { return settings.fontsSettings()->fonts(); }
    TRFontsSettingsItem::Slots paths() const { return settings.fontsSettings()->fontsPathes(); }
    // Types into a box as a user does: click its field, select all, type, and Return.
    void typeInto(int box, const QString& text, bool finish = true)
    {
        QLineEdit* field = pane->comboBox(box)->lineEdit();
        ASSERT_TRUE(input::click(*field, QPoint(20, field->height() / 2)));
        ASSERT_TRUE(input::key("ctrl+a"));
        if (text.isEmpty()) {
            ASSERT_TRUE(input::key("BackSpace"));
        } else {
            ASSERT_TRUE(input::type(text));
        }
        if (finish) {
            ASSERT_TRUE(input::key("Return"));
        }
    }
    QStringList items(int box) const
    {
        QStringList list;
        for (int i = 0; i < pane->comboBox(box)->count(); ++i)
            list << pane->comboBox(box)->itemText(i);
        return list;
    }
};

TEST_F(FontsPaneTest, NamesComeFromTheDesktopsFontFilesAndTheEditorsOwnFontsAreAlwaysThere)
{
    ASSERT_TRUE(QFileInfo::exists(dejavuSerif));
    make();
    const QStringList names = pane->names();
    EXPECT_TRUE(names.contains("DejaVuSerif"));
    EXPECT_TRUE(names.contains("DroidSans-Bold"));
    EXPECT_TRUE(names.contains("DroidSansFallback"));
    EXPECT_FALSE(names.contains("DejaVuSerif.ttf"));
    // The stored defaults show in the first two boxes, the others are empty.
    EXPECT_EQ(shown(0), "DroidSans-Bold");
    EXPECT_EQ(shown(1), "DroidSansFallback");
    EXPECT_EQ(shown(2), "");
    EXPECT_EQ(shown(3), "");
    EXPECT_FALSE(items(2).contains("DroidSans-Bold")); // chosen in another box
    EXPECT_FALSE(pane->preview()->shownFamily().isEmpty());
    EXPECT_EQ(changes, 0); // showing stores nothing

    const struct {
        const char* path;
        const char* name;
    } naming[] = {{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVuSans"},
                  {"/fonts/Supplemental/Arial.otf", "Arial"},
                  {"/fonts/.abc", nullptr}};
    for (const auto& n : naming)
        EXPECT_EQ(TRSettingsFontsView::displayName(n.path),
                  n.name ? std::optional<QString>(n.name) : std::optional<QString>())
            << n.path;
}

TEST_F(FontsPaneTest, ATypedNameIsChosenStoredWithItsFileAndPreviewed)
{
    make();
    typeInto(2, "dejavuserif");
    EXPECT_EQ(shown(2), "DejaVuSerif");
    EXPECT_EQ(names()[2], "DejaVuSerif");
    EXPECT_EQ(paths()[2], dejavuSerif);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(pane->preview()->shownFamily(), "DejaVu Serif");
    // The editor's text engine reads the stored files in box order.
    EXPECT_EQ(settings.fontsSettings()->getCurrentPathes().value(2), dejavuSerif);
}

TEST_F(FontsPaneTest, TypingListsTheFreeNamesContainingTheText)
{
    make();
    typeInto(1, "ns-b", false);
    const QStringList listed = items(1);
    EXPECT_TRUE(listed.contains("DejaVuSans-Bold")) << listed.join(", ").toStdString();
    EXPECT_FALSE(listed.contains("DroidSans-Bold")); // chosen in box 0
    for (const QString& name : listed)
        EXPECT_TRUE(name.contains("ns-b", Qt::CaseInsensitive)) << name.toStdString();
    // The text the user typed stays.
    EXPECT_EQ(pane->comboBox(1)->lineEdit()->text(), "ns-b");
    EXPECT_EQ(changes, 0);
}

TEST_F(FontsPaneTest, TheMainFontIsNeverEmptiedButAnAdditionalOneIs)
{
    make();
    for (const QString& typed : {QString(), QString("no such font")}) {
        typeInto(0, typed);
        EXPECT_EQ(shown(0), "DroidSans-Bold") << typed.toStdString();
        EXPECT_EQ(names()[0], "DroidSans-Bold");
    }
    EXPECT_EQ(changes, 0);
    typeInto(1, "no such font");
    EXPECT_EQ(shown(1), "");
    EXPECT_EQ(names()[1], "");
    EXPECT_FALSE(paths()[1].has_value());
    EXPECT_EQ(changes, 1);
    // With the main font alone, it stays whatever is typed.
    typeInto(0, "zzz");
    EXPECT_EQ(names()[0], "DroidSans-Bold");
}

TEST_F(FontsPaneTest, AStoredChoiceIsShownCompactedAndAVanishedNameResetsTheDefaults)
{
    settings.fontsSettings()->setFonts({QString("DejaVuSans"), std::nullopt, QString("DejaVuSerif"), QString()});
    make();
    EXPECT_EQ(shown(0), "DejaVuSans");
    EXPECT_EQ(shown(1), "DejaVuSerif");
    EXPECT_EQ(shown(2), "");
    EXPECT_EQ(names()[2], "DejaVuSerif"); // the item keeps its order until the next save

    settings.fontsSettings()->setFonts({QString("Gone-Font"), std::nullopt, std::nullopt, std::nullopt});
    pane->restore();
    EXPECT_EQ(names()[0], "DroidSans-Bold");
    EXPECT_EQ(shown(0), "DroidSans-Bold");
    EXPECT_EQ(shown(1), "DroidSansFallback");
}

TEST_F(FontsPaneTest, WithoutTheEditorsOwnFontsTheDefaultsAreSetOnceAndTheBoxesShowEmpty)
{
    shippedMissing = true;
    make(); // would never return if the reset repeated
    EXPECT_FALSE(pane->names().contains("DroidSans-Bold"));
    EXPECT_EQ(shown(0), "");
    EXPECT_EQ(shown(1), "");
    EXPECT_EQ(names()[0], "DroidSans-Bold");
    EXPECT_FALSE(pane->names().isEmpty());
}

TEST_F(FontsPaneTest, DefaultSettingsPutsBackTheEditorsOwnFontsWithTheirFiles)
{
    make();
    typeInto(0, "DejaVuSerif");
    typeInto(2, "DejaVuSans");
    ASSERT_EQ(names()[0], "DejaVuSerif");
    ASSERT_TRUE(input::click(*pane->findChild<QPushButton*>("resetFonts")));
    EXPECT_EQ(names()[0], "DroidSans-Bold");
    EXPECT_EQ(names()[1], "DroidSansFallback");
    EXPECT_EQ(names()[2], "");
    EXPECT_EQ(names()[3], "");
    EXPECT_EQ(paths()[0], TRSettingsFontsView::shippedFontFile("DroidSans-Bold"));
    EXPECT_EQ(paths()[1], TRSettingsFontsView::shippedFontFile("DroidSansFallback"));
    EXPECT_FALSE(paths()[2].has_value());
    EXPECT_EQ(shown(0), "DroidSans-Bold");
    EXPECT_EQ(shown(2), "");
}

TEST_F(FontsPaneTest, AFontFileAddedBetweenTwoShowsIsListedTheSecondTime)
{
    const QString home = tavrilen::test::useFreshHome();
    make();
    EXPECT_FALSE(pane->names().contains("MyAddedFont"));
    const QString folder = home + "/.local/share/fonts";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(dejavuSans, folder + "/MyAddedFont.ttf"));
    pane->restore();
    EXPECT_TRUE(pane->names().contains("MyAddedFont"));
    QFile::remove(folder + "/MyAddedFont.ttf");
}

TEST_F(FontsPaneTest, APickFromTheListIsStored)
{
    make();
    ASSERT_TRUE(input::click(*pane->comboBox(3), QPoint(pane->comboBox(3)->width() - 8, 13)));
    ASSERT_TRUE(input::key("Down"));
    ASSERT_TRUE(input::key("Return"));
    EXPECT_FALSE(shown(3).isEmpty());
    EXPECT_EQ(names()[3], shown(3));
    EXPECT_TRUE(paths()[3].has_value());
    EXPECT_EQ(changes, 1);
}

} // namespace

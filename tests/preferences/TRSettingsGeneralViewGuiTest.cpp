// The General pane: the after-capture and after-upload choices, the link and sound boxes, start
// at login through the real autostart entry, the short-link check against an S3 address, the
// external editors of the test's applications folder, and About.
#include "PaneFixture.h"
#include "PaneInput.h"
#include "foundation/TRAnalytics.h"
#include "platform/TRExternalEditorList.h"
#include "platform/TRLoginItem.h"
#include "preferences/TRHightLighedPopupButton.h"
#include "preferences/TRSettingsGeneralView.h"
#include "support/EventWaits.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>

namespace {

using tavrilen::test::input::choose;
using tavrilen::test::input::click;

QString writeEntry(const QString& folder, const QString& file, const QString& name)
{
    QDir().mkpath(folder);
    QFile entry(folder + "/" + file);
    entry.open(QIODevice::WriteOnly | QIODevice::Truncate);
    entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=true %f\nMimeType=image/png;\n")
                    .arg(name)
                    .toUtf8());
    return entry.fileName();
}

struct GeneralPaneTest : PaneFixture {
    struct Event {
        QString category, action, label;
        bool soundsStoredThen;
    };
    QList<Event> events;
    TRAnalytics analytics{[this](const QString& c, const QString& a, const QString& l) {
        events << Event{c, a, l, settings->soundEffects()};
    }};
    int abouts = 0;
    std::unique_ptr<TRExternalEditorList> editors;
    std::unique_ptr<TRSettingsGeneralView> pane;

    static void SetUpTestSuite()
    {
        const QString apps = qEnvironmentVariable("XDG_DATA_HOME") + "/applications";
        paintA = writeEntry(apps, "fixture-paint-a.desktop", "Fixture Paint A");
        paintB = writeEntry(apps, "fixture-paint-b.desktop", "Fixture Paint B");
        writeEntry(apps, "fixture-tavrilen.desktop", "Tavrilen Viewer");
        // The MIME index an installer leaves beside the entries (update-desktop-database).
        QFile cache(apps + "/mimeinfo.cache");
        cache.open(QIODevice::WriteOnly | QIODevice::Truncate);
        cache.write(
            "[MIME Cache]\nimage/png=fixture-paint-a.desktop;fixture-paint-b.desktop;fixture-tavrilen.desktop;\n");
        ownPick = writeEntry(qEnvironmentVariable("HOME") + "/own-apps", "own-paint.desktop", "Own Paint");
    }
    static inline QString paintA, paintB, ownPick;

    void make()
    {
        TRSettingsGeneralView::Environment env{paneEnvironment()};
        env.editors = [this]() -> TRExternalEditorList& {
            if (!editors)
                editors = std::make_unique<TRExternalEditorList>("Tavrilen", settings->externalEditorBundleName());
            return *editors;
        };
        env.showAbout = [this] { ++abouts; };
        env.analytics = &analytics;
        env.shortLinkDomain = "shrt.example";
        pane = std::make_unique<TRSettingsGeneralView>(std::move(env), QSize(532, 372));
        ASSERT_EQ(pane->size(), QSize(532, 248));
        ASSERT_TRUE(show(*pane));
    }
    int editorIndex(const QString& name) const { return pane->externalEditorSelector()->findText(name); }
};

TEST_F(GeneralPaneTest, OpenedForTheAfterUploadChoiceItsPopUpIsHighlightedForAMoment)
{
    make();
    TRHightLighedPopupButton* popUp = pane->afterUploadSelector();
    const auto blueness = [&] {
        const QImage shot = popUp->grab().toImage();
        const QColor at = shot.pixelColor(shot.width() - 4, shot.height() / 2);
        return at.blue() - (at.red() + at.green()) / 2;
    };
    const int plain = blueness();
    EXPECT_FALSE(popUp->highLighted());
    pane->highLightSelectedAcc();
    EXPECT_TRUE(popUp->highLighted());
    EXPECT_GT(blueness(), plain + 10) << "a blue veil lies over the pop-up";
    // It goes by itself.
    EXPECT_TRUE(tavrilen::test::waitUntil([&] { return !popUp->highLighted(); }, TRSettingsGeneralView::highlightMs * 4));
    EXPECT_EQ(blueness(), plain);
}

TEST_F(GeneralPaneTest, EachChoiceOfThePopUpsIsStoredAndATeamUploadShowsAsTheLastItem)
{
    make();
    QComboBox* afterShot = pane->afterScreenshotSelector();
    EXPECT_EQ(afterShot->itemText(0), "Open Tavrilen editor");
    EXPECT_EQ(afterShot->count(), 5);
    for (int index : {1, 4, 2, 3, 0}) {
        const int starts = flushTimerStarts;
        ASSERT_TRUE(choose(*afterShot, index)) << index;
        EXPECT_EQ(settings->afterShot(), index);
        EXPECT_EQ(flushTimerStarts, starts + 1);
    }
    for (int index : {2, 3, 0, 1}) {
        ASSERT_TRUE(choose(*pane->afterUploadSelector(), index)) << index;
        EXPECT_EQ(settings->afterUploadCopyLink(), index);
    }
    // 5 and 6 are team uploads, chosen elsewhere: the pane shows its last item.
    for (int stored : {5, 6}) {
        settings->setAfterShot(std::uint8_t(stored));
        pane->restore();
        EXPECT_EQ(afterShot->currentIndex(), 4) << stored;
    }
}

TEST_F(GeneralPaneTest, TheBoxesStoreTheirStateAndTheSoundsEventGoesBeforeTheSetting)
{
    make();
    const struct {
        QCheckBox* box;
        std::function<bool()> stored;
    } cases[] = {
        {pane->openInBrowserCheck(), [this] { return settings->afterUploadOpenBrowser(); }},
        {pane->shortLinksCheck(), [this] { return settings->shortLinks(); }},
        {pane->soundEffectsButton(), [this] { return settings->soundEffects(); }},
    };
    for (const auto& c : cases) {
        const bool before = c.stored();
        EXPECT_EQ(c.box->isChecked(), before);
        ASSERT_TRUE(click(*c.box, QPoint(8, 9)));
        EXPECT_EQ(c.stored(), !before) << c.box->objectName().toStdString();
        EXPECT_EQ(c.box->isChecked(), !before);
    }
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].category, "preferences_general");
    EXPECT_EQ(events[0].action, "sound_effects");
    EXPECT_EQ(events[0].label, settings->soundEffects() ? "turn_on" : "turn_off");
    EXPECT_NE(events[0].soundsStoredThen, settings->soundEffects()) << "the event came after the setting";

    ASSERT_TRUE(click(*pane->aboutTavrilenButton()));
    EXPECT_EQ(abouts, 1);
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[1].action, "about_tavrilen");
}

TEST_F(GeneralPaneTest, StartAtLoginWritesAndRemovesTheAutostartEntry)
{
    const QString autostart = dir.path() + "/autostart/tavrilen.desktop";
    TRLoginItem login(autostart, "/usr/bin/tavrilen");
    settings = makeSettings(&login);
    make();
    EXPECT_FALSE(pane->atSystemStartCheck()->isChecked());
    EXPECT_EQ(pane->atSystemStartCheck()->text(), "Start Tavrilen");
    ASSERT_TRUE(click(*pane->atSystemStartCheck(), QPoint(8, 9)));
    EXPECT_TRUE(QFile::exists(autostart));
    EXPECT_TRUE(login.isEnabled());
    EXPECT_TRUE(settings->startAtLaunch());
    ASSERT_TRUE(click(*pane->atSystemStartCheck(), QPoint(8, 9)));
    EXPECT_FALSE(login.isEnabled());
    EXPECT_FALSE(settings->startAtLaunch());
}

TEST_F(GeneralPaneTest, AnS3AddressOnTheShortLinkHostDisablesShortLinksWithoutChangingTheSetting)
{
    settings->setShortLinks(true);
    settings->accounts()->s3()->setBaseURL(QString("https://files.SHRT.Example/bucket"));
    make();
    EXPECT_FALSE(pane->shortLinksCheck()->isEnabled());
    EXPECT_FALSE(pane->shortLinksCheck()->isChecked());
    EXPECT_TRUE(settings->shortLinks());

    // The address goes; the next write of the settings brings the box back.
    settings->accounts()->s3()->setBaseURL(std::nullopt);
    settings->flushSettings();
    EXPECT_TRUE(tavrilen::test::waitUntil([&] { return pane->shortLinksCheck()->isEnabled(); }, 3000));
    EXPECT_TRUE(pane->shortLinksCheck()->isChecked());

    settings->accounts()->s3()->setBaseURL(QString("https://elsewhere.example"));
    settings->flushSettings();
    tavrilen::test::runEventsFor(100);
    EXPECT_TRUE(pane->shortLinksCheck()->isEnabled());
}

TEST_F(GeneralPaneTest, TheEditorMenuOffersTheDesktopsImageApplicationsAndStoresTheChosenEntry)
{
    settings->setExternalEditorBundleName(paintA);
    make();
    QComboBox* menu = pane->externalEditorSelector();
    EXPECT_EQ(menu->currentText(), "Fixture Paint A");
    EXPECT_EQ(menu->findText("Tavrilen Viewer"), -1);
    EXPECT_EQ(menu->itemText(menu->count() - 1), "Choose application…");

    int changes = 0;
    center.addObserver(TRSettingsGeneralView::changeExternalEditor, nullptr,
                       [&](const QString&, const QObject*, const QVariantMap&) { ++changes; });
    ASSERT_GE(editorIndex("Fixture Paint B"), 0);
    ASSERT_TRUE(choose(*menu, editorIndex("Fixture Paint B")));
    EXPECT_EQ(settings->externalEditorBundleName(), paintB);
    EXPECT_EQ(menu->currentText(), "Fixture Paint B");
    tavrilen::test::runEventsFor(50);
    EXPECT_EQ(changes, 1);

    // An application of the user's own, typed into the chooser.
    QTimer chooser;
    chooser.setInterval(100);
    QObject::connect(&chooser, &QTimer::timeout, [&chooser] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        chooser.stop();
        tavrilen::test::runEventsFor(300);
        tavrilen::test::input::type(ownPick);
        tavrilen::test::input::key("Return");
    });
    chooser.start();
    ASSERT_TRUE(choose(*menu, menu->count() - 1));
    EXPECT_TRUE(tavrilen::test::waitUntil([&] { return settings->externalEditorBundleName() == ownPick; }, 8000))
        << settings->externalEditorBundleName().toStdString();
    EXPECT_EQ(menu->currentText(), "Own Paint");
    EXPECT_EQ(menu->findText("Own Paint"), menu->count() - 3) << "the pick stands last before the separator";
}

} // namespace

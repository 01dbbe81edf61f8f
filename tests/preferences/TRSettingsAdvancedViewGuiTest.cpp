// The Advanced pane: formats and the JPEG slider, sliders stepped with the keyboard and their
// labels, the copy and drag boxes written at once, the template as typed, and resetting every
// setting after the user agreed (every account's secret gone from the keyring).
#include "PaneAnswers.h"
#include "PaneFixture.h"
#include "PaneInput.h"
#include "preferences/TRSettingsAdvancedView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace {

using tavrilen::test::input::choose;
using tavrilen::test::input::click;
using tavrilen::test::input::key;
using AdvancedView = TRSettingsAdvancedView;

// Drives the Advanced pane with real clicks and keys, then compares what the widgets show with the
// settings object and the JSON settings file. The pane stays null until a test calls make(), so a
// test can first change settings or fill the keyring and then see the pane start from them. Tests
// count writes through the difference in flushTimerStarts around an action, and read the file
// itself where a value must be stored without waiting for that timer.
struct AdvancedPaneTest : PaneFixture {
    std::unique_ptr<AdvancedView> pane;
    // A failed ASSERT_TRUE returns from make() alone, so the calling test runs on; pane is set by
    // then and can still be dereferenced.
    void make()
    {
        pane = std::make_unique<AdvancedView>(AdvancedView::Environment{paneEnvironment()}, QSize(532, 372));
        ASSERT_TRUE(show(*pane));
    }
    // An absent "Advanced" entry turns into an empty object through toObject(), so lookups in it
    // give the caller's default.
    QJsonObject advancedInFile() const { return file().value("Advanced").toObject(); }
};

TEST_F(AdvancedPaneTest, WithTheDefaultsPNGIsChosenTheCopyRowCarriesTheImageAndTheDragRowEverything)
{
    make();
    // Screens at scale 1: no Retina row, so every row above the iCloud row is 24 points lower.
    EXPECT_EQ(pane->shrinkRetinaCheck(), nullptr);
    EXPECT_NEAR(pane->alwaysSaveToPicturesCheck()->y(), pane->syncWithiCloud()->y() - 24, 1);
    // The pane ends 12 points above its first row.
    EXPECT_NEAR(pane->fileFormatSelector()->y(), 12, 1);
    EXPECT_EQ(pane->fileFormatSelector()->currentIndex(), 1);
    EXPECT_FALSE(pane->jpegQualitySlider()->isEnabled());
    EXPECT_EQ(pane->jpegQualityLabel()->text(), "JPEG quality: 100%");
    EXPECT_EQ(pane->gifFpsLabel()->text(), "GIF FPS: 10");
    EXPECT_EQ(pane->gifQualityLabel()->text(), "GIF quality: 100%");
    // Each box stands for one bit. The copy row starts with bit 1 alone, so its flags are 1; the
    // drag row starts with all three, 1 + 2 + 4 = 7.
    for (int bit : {1, 2, 4}) {
        EXPECT_EQ(pane->copyTick(true, bit)->isChecked(), bit == 1) << bit;
        EXPECT_TRUE(pane->copyTick(false, bit)->isChecked()) << bit;
    }
    EXPECT_TRUE(pane->imageTypePopup(true)->isEnabled());
    EXPECT_FALSE(pane->syncWithiCloud()->isEnabled());
    EXPECT_FALSE(pane->screenshotsOnly()->isEnabled());
    EXPECT_EQ(pane->fileTemplateField()->text(), "%W %Y-%m-%d %H-%M-%S");
    // The labels end at the label column.
    EXPECT_NEAR(pane->jpegQualityLabel()->geometry().right() + 1, 186.2, 1.0);
}

TEST_F(AdvancedPaneTest, ChoosingPNGLocksTheJPEGSliderAndTheOtherFormatsFreeIt)
{
    make();
    // The pane opens at index 1, and each row picks another index than the one before (1, 0, 1, 2,
    // 1, 0), so every choice is a real change. Picking the current index again would leave nothing
    // to store, and the count of timer starts below would not hold.
    const struct {
        int index;
        bool sliderEnabled;
    } cases[] = {{0, true}, {1, false}, {2, true}, {1, false}, {0, true}};
    for (const auto& c : cases) {
        const int starts = flushTimerStarts;
        ASSERT_TRUE(choose(*pane->fileFormatSelector(), c.index)) << c.index;
        EXPECT_EQ(settings->advanced()->imageFileFormat(), c.index);
        EXPECT_EQ(pane->jpegQualitySlider()->isEnabled(), c.sliderEnabled) << c.index;
        EXPECT_EQ(flushTimerStarts, starts + 1);
    }
    ASSERT_TRUE(choose(*pane->videoFormatSelector(), 1));
    EXPECT_EQ(settings->advanced()->videoFileFormat(), 1);
}

TEST_F(AdvancedPaneTest, EveryStepOfASliderIsStoredAndShownInItsLabel)
{
    // With PNG, the default at index 1, the JPEG slider is disabled and could not take the click
    // and keys below. Choosing index 0 before make() lets the pane open with the slider free.
    settings->advanced()->setImageFileFormat(0);
    make();
    // The rows build on each other, so their order matters: Home puts the JPEG slider at 50 and
    // three presses of Right then give 53; End puts the GIF FPS at 30 and two presses of Left give
    // 28. The steps are key presses, each expected to start the flush timer once, so Home counts
    // as one step however far it jumps.
    const struct {
        QSlider* slider;
        QLabel* label;
        const char* keys;
        int steps;
        int value;
        const char* text;
        std::function<int()> stored;
    } cases[] = {
        {pane->jpegQualitySlider(), pane->jpegQualityLabel(), "Home", 1, 50, "JPEG quality: 50%",
         [this] { return int(settings->advanced()->jpegQuality()); }},
        {pane->jpegQualitySlider(), pane->jpegQualityLabel(), "Right Right Right", 3, 53, "JPEG quality: 53%",
         [this] { return int(settings->advanced()->jpegQuality()); }},
        {pane->gifFpsSlider(), pane->gifFpsLabel(), "End", 1, 30, "GIF FPS: 30",
         [this] { return int(settings->advanced()->gifFPS()); }},
        {pane->gifFpsSlider(), pane->gifFpsLabel(), "Left Left", 2, 28, "GIF FPS: 28",
         [this] { return int(settings->advanced()->gifFPS()); }},
        {pane->gifQualitySlider(), pane->gifQualityLabel(), "Home", 1, 10, "GIF quality: 10%",
         [this] { return int(settings->advanced()->gifQuality()); }},
    };
    for (const auto& c : cases) {
        // The slider takes the keyboard's focus the way a user gives it: a click on it; the
        // value the click left is then stepped with the keys.
        if (!c.slider->hasFocus()) {
            ASSERT_TRUE(click(*c.slider));
        }
        // Read after the focusing click, because that click may itself move the slider and start
        // the timer.
        const int starts = flushTimerStarts;
        for (const QString& one : QString(c.keys).split(' '))
            ASSERT_TRUE(key(one)) << c.keys;
        EXPECT_EQ(c.slider->value(), c.value) << c.text;
        EXPECT_EQ(c.stored(), c.value) << c.text;
        EXPECT_EQ(c.label->text(), c.text);
        EXPECT_EQ(flushTimerStarts, starts + c.steps) << c.text;
    }
}

TEST_F(AdvancedPaneTest, TheCopyAndDragBoxesAreWrittenAtOnceAndTheImageBoxGovernsItsFormat)
{
    make();
    // The flags carry over from row to row. The copy row starts at 1: clicking bit 1 gives 0, bit
    // 2 gives 2, bit 4 gives 6, and bit 1 again gives 7. The drag row starts at 7: clicking bit 4
    // gives 3, bit 1 gives 2, and bit 1 again gives 3. The format popup is enabled exactly while
    // bit 1 is set.
    const struct {
        bool clipboard;
        int bit;
        int flags;
        bool popupEnabled;
    } cases[] = {
        {true, 1, 0, false}, // the image off: nothing is copied, its format locked
        {true, 2, 2, false}, {true, 4, 6, false},  {true, 1, 7, true},
        {false, 4, 3, true}, {false, 1, 2, false}, {false, 1, 3, true},
    };
    for (const auto& c : cases) {
        // A check box toggles when the click lands on its indicator or text, so the point is near
        // the left edge and not in the middle of a possibly wider widget.
        ASSERT_TRUE(click(*pane->copyTick(c.clipboard, c.bit), QPoint(8, 9)));
        const int stored = c.clipboard ? settings->advanced()->getClipboardCopyFlags()
                                       : settings->advanced()->getDragAndDropCopyFlags();
        EXPECT_EQ(stored, c.flags) << c.clipboard << " " << c.bit;
        EXPECT_EQ(pane->imageTypePopup(c.clipboard)->isEnabled(), c.popupEnabled) << c.clipboard << " " << c.bit;
        // In the file at once, not two seconds later.
        EXPECT_EQ(advancedInFile().value(c.clipboard ? "ClipboardCopyFlags" : "DragAndDropCopyFlags").toInt(-1),
                  c.flags);
    }
    // Both image boxes are ticked again by now (flags 7 and 3), so both format popups are enabled
    // and can be used.
    ASSERT_TRUE(choose(*pane->imageTypePopup(true), 2));
    EXPECT_EQ(settings->advanced()->copyImageFormat(), 2);
    EXPECT_EQ(advancedInFile().value("Copy image format clipboard").toInt(-1), 2);
    ASSERT_TRUE(choose(*pane->imageTypePopup(false), 1));
    EXPECT_EQ(advancedInFile().value("Drag and drop image format").toInt(-1), 1);
}

TEST_F(AdvancedPaneTest, TheTemplateIsStoredAsTypedAndRestoreForgetsTheEdit)
{
    make();
    ASSERT_TRUE(click(*pane->fileTemplateField()));
    // Selecting the whole default template first makes the typed text replace it instead of being
    // inserted into it.
    ASSERT_TRUE(key("ctrl+a"));
    ASSERT_TRUE(tavrilen::test::input::type("Shot %Y"));
    EXPECT_EQ(settings->advanced()->filenameTemplate(), "Shot %Y");
    EXPECT_TRUE(pane->isTemplateModified());
    // "Shot %Y" has seven characters, and each one typed is an edit that asks for a write; further
    // starts are allowed.
    EXPECT_GE(flushTimerStarts, 7);
    ASSERT_TRUE(click(*pane->applyTemplateForFilesCheck(), QPoint(8, 9)));
    EXPECT_TRUE(settings->advanced()->applyTemplateToOpenedFiles());
    // The edit was already stored while typing, so restore() clears the modified mark but the
    // field keeps showing "Shot %Y", not the default.
    pane->restore();
    EXPECT_FALSE(pane->isTemplateModified());
    EXPECT_EQ(pane->fileTemplateField()->text(), "Shot %Y");
}

TEST_F(AdvancedPaneTest, ResetAsksFirstThenEverySettingIsBackAndNoAccountKeepsASecret)
{
    // Changed settings, and accounts whose secrets are in the keyring.
    settings->setAfterShot(1);
    settings->advanced()->setJpegQuality(60);
    settings->advanced()->setFilenameTemplate("Mine");
    settings->appearance()->setShowMagnifier(false);
    // Each account setter must succeed: with an empty keyring from the start, the final count of 0
    // entries would prove nothing.
    ASSERT_TRUE(settings->accounts()->ftp()->setHost(QString("ftp.example")).ok());
    ASSERT_TRUE(settings->accounts()->ftp()->setUserName(QString("me")).ok());
    ASSERT_TRUE(settings->accounts()->ftp()->setPassword(QString("ftp-secret")).ok());
    ASSERT_TRUE(settings->accounts()->s3()->setAccessKey(QString("AKIA1")).ok());
    ASSERT_TRUE(settings->accounts()->s3()->setSecretKey(QString("s3-secret")).ok());
    ASSERT_TRUE(settings->accounts()->yandexDisk()->setUserName(QString("ya")).ok());
    ASSERT_TRUE(settings->accounts()->yandexDisk()->setAccessToken(QString("yandex-token")).ok());
    settings->flushSettings();
    ASSERT_GE(keychain.entryCount(), 3u) << keychain.allSecrets().join(", ").toStdString();
    int logoutPosts = 0;
    // Registered before any click, so the count shows both that Cancel posts nothing and that the
    // reset posts once, although three accounts were filled.
    center.addObserver(AdvancedView::refreshLogoutUi, nullptr,
                       [&](const QString&, const QObject*, const QVariantMap&) { ++logoutPosts; });
    make();

    // Cancelled: nothing changes.
    {
        // Each block has its own answers object, so seen counts just the message boxes that follow
        // its own click.
        MessageBoxAnswers answers({"Cancel"});
        ASSERT_TRUE(click(*pane->resetDefaultsButton()));
        EXPECT_TRUE(tavrilen::test::waitUntil([&] { return answers.seen.size() == 1; }, 5000));
    }
    EXPECT_EQ(settings->afterShot(), 1);
    EXPECT_EQ(logoutPosts, 0);
    EXPECT_EQ(keychain.allSecrets().size(), qsizetype(keychain.entryCount()));
    EXPECT_TRUE(keychain.allSecrets().contains("s3-secret"));

    // Agreed: every setting is back, every secret gone, and the user is told.
    {
        // Agreeing leads to a second box that reports the result, so two answers are needed. The
        // checks after the block must wait for it.
        MessageBoxAnswers answers({"Reset", "OK"});
        ASSERT_TRUE(click(*pane->resetDefaultsButton()));
        EXPECT_TRUE(tavrilen::test::waitUntil([&] { return answers.seen.size() == 2; }, 8000));
        // The wait above is an EXPECT and lets the test go on after a timeout; this ASSERT guards
        // the index 1 below.
        ASSERT_EQ(answers.seen.size(), 2);
        EXPECT_EQ(answers.seen[1], "All settings were reset to their first values.");
    }
    EXPECT_EQ(settings->afterShot(), 0);
    EXPECT_EQ(settings->advanced()->jpegQuality(), 100u);
    EXPECT_TRUE(settings->appearanceShowMagni());
    // The pane is still the one opened before the reset, and restore() is not called here, so the
    // reset itself must have refreshed its field.
    EXPECT_EQ(pane->fileTemplateField()->text(), "%W %Y-%m-%d %H-%M-%S");
    EXPECT_EQ(keychain.entryCount(), 0u) << keychain.allSecrets().join(", ").toStdString();
    EXPECT_EQ(logoutPosts, 1);
    // Asked of the settings object as well, since an empty keyring alone does not show that the
    // loaded account forgot its values.
    EXPECT_FALSE(settings->accounts()->s3()->accessKey().has_value());
    EXPECT_EQ(advancedInFile().value("Filename Template").toString(), "%W %Y-%m-%d %H-%M-%S");
}

} // namespace

// The Appearance pane: each box shows and edits its own setting, and the editor's tooltips are
// announced when turned on or off.
#include "PaneFixture.h"
#include "preferences/TRSettingsAppearanceView.h"

#include <QCheckBox>

namespace {

using AppearanceView = TRSettingsAppearanceView;

// Runs the Appearance pane with real clicks and checks that each box is tied to its own setting.
// Each test builds its pane on the stack over the settings that PaneFixture provides, so the pane
// is gone before the fixture is. One test compares every setting before and after each click; the
// other listens on the notification centre for the state of the editor's tooltips.
struct AppearancePaneTest : PaneFixture { };

TEST_F(AppearancePaneTest, EveryBoxIsOnByDefaultButTheAnimationProgressAndEachClickEditsItsOwnSetting)
{
    AppearanceView pane(paneEnvironment(), QSize(532, 372));
    // The width given is kept, while the pane takes its own height of 244 instead of the 372
    // passed in.
    EXPECT_EQ(pane.size(), QSize(532, 244));
    ASSERT_TRUE(show(pane));

    // Each row ties a box to a reader of its stored setting, so that after a click all readers can
    // be compared, not just the clicked one. Two rows share the title "Show tooltip", which is why
    // the failure message further down also prints the number of the check.
    const struct {
        AppearanceView::Check check;
        const char* title;
        std::function<bool(const TRSettingsManager&)> stored;
    } cases[] = {
        {AppearanceView::ShowTip, "Show tooltip", [](const TRSettingsManager& s) { return s.appearanceShowTip(); }},
        {AppearanceView::ShowMagnifier, "Show magnifier",
         [](const TRSettingsManager& s) { return s.appearanceShowMagni(); }},
        {AppearanceView::HighlightWindows, "Highlight window",
         [](const TRSettingsManager& s) { return s.appearanceHighlight(); }},
        {AppearanceView::WindowShadow, "Add shadow to window",
         [](const TRSettingsManager& s) { return s.appearanceWindowShadow(); }},
        {AppearanceView::ShowStartupTooltip, "Show tooltip",
         [](const TRSettingsManager& s) { return s.appearance()->showStartupTooltip(); }},
        {AppearanceView::ShowAnimationProgress, "Show animation progress",
         [](const TRSettingsManager& s) { return s.appearanceShowAnimationProgress(); }},
        {AppearanceView::ShowTooltipsAtEditor, "Show tooltips",
         [](const TRSettingsManager& s) { return s.appearanceShowTooltipsAtEditor(); }},
        {AppearanceView::CloseAfterUpload, "Close the editor after uploading",
         [](const TRSettingsManager& s) { return s.closeAfterUpload(); }},
    };
    for (const auto& c : cases) {
        QCheckBox* box = pane.check(c.check);
        EXPECT_EQ(box->text(), c.title);
        EXPECT_EQ(box->isChecked(), c.check != AppearanceView::ShowAnimationProgress) << c.title;
        EXPECT_EQ(c.stored(*settings), box->isChecked()) << c.title;
    }
    // One click each: only that setting changes, and the write is asked for.
    for (const auto& c : cases) {
        // Taken anew for each row, because the clicks add up: once its row is done, a box stays
        // flipped. The clicked case must then read as the opposite of its entry here and the
        // others as the same.
        std::vector<bool> before;
        for (const auto& other : cases)
            before.push_back(other.stored(*settings));
        const int starts = flushTimerStarts;
        ASSERT_TRUE(tavrilen::test::input::click(*pane.check(c.check), QPoint(8, 9)));
        EXPECT_EQ(flushTimerStarts, starts + 1) << c.title;
        for (std::size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(cases[i].stored(*settings), cases[i].check == c.check ? !before[i] : bool(before[i]))
                << "clicking " << c.title << " (" << int(c.check) << ") changed case " << i;
    }
    // restore shows what the settings hold.
    settings->setAppearanceShowMagni(true);
    settings->setCloseAfterUpload(true);
    // The loop left these two settings off, so their boxes can be ticked here just because the
    // settings were changed since. ShowTip was clicked off and not set again: it must stay off,
    // which shows that restore() reads the settings and not the defaults.
    pane.restore();
    EXPECT_TRUE(pane.check(AppearanceView::ShowMagnifier)->isChecked());
    EXPECT_TRUE(pane.check(AppearanceView::CloseAfterUpload)->isChecked());
    EXPECT_FALSE(pane.check(AppearanceView::ShowTip)->isChecked());
}

TEST_F(AppearancePaneTest, TurningTheEditorsTooltipsOffAnnouncesTheNewState)
{
    QList<QVariant> announced;
    center.addObserver(AppearanceView::onOffTooltips, nullptr,
                       [&](const QString&, const QObject*, const QVariantMap& info) { announced << info.value("on"); });
    AppearanceView pane(paneEnvironment(), QSize(532, 372));
    ASSERT_TRUE(show(pane));
    // The box starts ticked, so the first click announces false and the second true. Comparing
    // whole lists below also checks the order and that nothing extra was announced.
    ASSERT_TRUE(tavrilen::test::input::click(*pane.check(AppearanceView::ShowTooltipsAtEditor), QPoint(8, 9)));
    ASSERT_TRUE(tavrilen::test::input::click(*pane.check(AppearanceView::ShowTooltipsAtEditor), QPoint(8, 9)));
    // Leaves time for late or surplus announcements to arrive before the list is compared.
    tavrilen::test::runEventsFor(50);
    EXPECT_EQ(announced, (QList<QVariant>{false, true}));
}

} // namespace

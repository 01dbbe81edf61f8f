// The notices the viewer hears: a change of the upload services rebuilds its export menu, the
// application menu's cloud-drive item reaches it only while it is shown.
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRUserAlerts.h"
#include "image/TRFileManager.h"
#include "support/EventWaits.h"
#include "support/TestMovies.h"
#include "video/VRIVideoViewer.h"
#include "widgets/TRContextMenu.h"
#include "widgets/TRContextMenuTextItem.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using tavrilen::test::TestMovies;
using tavrilen::test::waitUntil;

namespace {

class NoticeAlerts final : public TRUserAlerts {
public:
    void showProblem(const QString& title, const QString& text, const QString&) override
    {
        shown << title + ": " + text;
    }
    QStringList shown;
};

bool menuHasRow(const TRContextMenu* menu, const QString& title)
{
    for (TRContextMenuItem* item : menu->items())
        if (auto* text = qobject_cast<TRContextMenuTextItem*>(item); text && text->title() == title)
            return true;
    return false;
}

TEST(VRIVideoViewerNoticesGuiTest, ASetUpServiceMovesOutOfOthersOnTheNextNotice)
{
    const QString movie = TestMovies::shared("ten.mp4", 10);
    if (movie.isEmpty())
        GTEST_SKIP() << "ffmpeg and ffprobe are needed to make test movies (tools/deps)";
    TRNotificationCenter center;
    NoticeAlerts alerts;
    QTemporaryDir out;
    QSet<int> configured;
    VRIVideoViewer::Environment environment;
    environment.delivery.files = &TRFileManager::instance();
    environment.delivery.alerts = &alerts;
    environment.delivery.objects = TRUploadObject::Environment::shared();
    environment.delivery.moviesDir = [&] { return out.path(); };
    environment.delivery.alwaysSaveMovie = [] { return false; };
    environment.exports.isServiceConfigured = [&](int service) { return configured.contains(service); };
    environment.notifications = &center;
    VRIVideoViewer viewer(environment);
    viewer.setVideoFilePath(movie);

    // Hidden, the cloud-drive item is not the viewer's.
    center.post(TRNotificationName::icloudUploadVideo);
    EXPECT_TRUE(alerts.shown.isEmpty());

    viewer.show();
    ASSERT_TRUE(viewer.exportController().menu());
    EXPECT_FALSE(menuHasRow(viewer.exportController().menu(), "Dropbox"));
    configured = {5};
    center.post(TRNotificationName::updateUploadServices);
    EXPECT_TRUE(menuHasRow(viewer.exportController().menu(), "Dropbox"));

    center.post(TRNotificationName::icloudUploadVideo);
    // No synced folder stands in for iCloud Drive here: the user is told.
    EXPECT_EQ(alerts.shown, QStringList{"Synced Folder: No synced folder is chosen in the preferences."});
    viewer.hide();
}

} // namespace

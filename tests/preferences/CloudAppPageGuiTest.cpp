// The CloudApp page's signed-in block in both appearances: its title and its text are drawn in
// the colours of the desktop's appearance, also when the appearance changes while it is shown.
#include "foundation/TRDarkTheme.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "preferences/services/cloudapp/TRCloudAppSettingsView.h"
#include "settings/TRSettingsManager.h"
#include "support/FakeKeychain.h"
#include "upload/TRUploadEnvironment.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

class CloudAppPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = QApplication::palette();
        if (TRDarkTheme::instance().colorScheme().value_or(0) != 0)
            GTEST_SKIP() << "the desktop portal decides the appearance here";
        uploads.settings = settings.get();
        uploads.log = &log;
        uploads.notifications = &center;
    }
    void TearDown() override { QApplication::setPalette(saved); }
    static void makeDark(bool dark)
    {
        QPalette colours = QApplication::palette();
        colours.setColor(QPalette::Window, dark ? QColor(0x30, 0x30, 0x30) : QColor(0xef, 0xef, 0xef));
        colours.setColor(QPalette::Base, dark ? QColor(0x30, 0x30, 0x30) : QColor(0xff, 0xff, 0xff));
        QApplication::setPalette(colours);
    }
    // The lightest and the darkest grey the text is drawn with.
    static std::pair<int, int> textGreys(QWidget& widget)
    {
        const QImage shot = widget.grab().toImage();
        int lightest = 0;
        int darkest = 255;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const int grey = qGray(shot.pixel(x, y));
                lightest = std::max(lightest, grey);
                darkest = std::min(darkest, grey);
            }
        return {lightest, darkest};
    }

    QPalette saved;
    QTemporaryDir dir;
    TRNotificationCenter center;
    TRSystemScheduler clock;
    TRLogManager log{dir.path() + "/state", clock};
    tavrilen::test::FakeKeychain keychain;
    std::unique_ptr<TRSettingsManager> settings = std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{
        dir.path() + "/settings", &center, &log, nullptr, {}, {}, {}, &keychain, QString(), nullptr, nullptr});
    TRUploadEnvironment uploads;
};

TEST_F(CloudAppPageTest, TheSignedInBlocksTextTakesTheDarkColoursInTheDark)
{
    makeDark(false);
    TRCloudAppSettingsView page({*settings, uploads, {}, false}, QSize(374, 347));
    page.authView()->show();
    page.show();
    // Light: dark grey text (4A4A4A) on the light ground.
    EXPECT_LT(textGreys(*page.featureView()).second, 0x80);
    // The desktop turns dark while the page lives: light text (E1E1E1) on the dark ground.
    makeDark(true);
    ASSERT_TRUE(TRDarkTheme::isDarkMode());
    const int lightest = textGreys(*page.featureView()).first;
    EXPECT_GT(lightest, 0xc0) << "the text stays dark on the dark ground";
    // Made in the dark, it starts so.
    TRCloudAppSettingsView dark({*settings, uploads, {}, false}, QSize(374, 347));
    dark.authView()->show();
    dark.show();
    EXPECT_GT(textGreys(*dark.featureView()).first, 0xc0);
}

} // namespace

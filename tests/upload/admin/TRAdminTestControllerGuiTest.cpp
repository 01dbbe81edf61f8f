// The developers' harness that uploads one file to every service in turn (debug builds only).
#include "../SignInFixture.h"
#include "support/EventWaits.h"
#include "support/QtPrinters.h"
#include "upload/ui/admin/TRAdminTestController.h"

#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tavrilen::test;

namespace {

class AdminTestControllerGuiTest : public SignInFixture { };

TEST_F(AdminTestControllerGuiTest, ASuccessMovesOnToTheNextServicePassingOverSFTP)
{
    const QString file = kit.writeFile("probe.txt", "probe");
    kit.signIn(QStringLiteral("harness-token"));
    api.setToken(QStringLiteral("harness-token"));
    TRAdminTestController harness(pipeline->manager(), *kit.settings, *kit.environment.scheduler, *kit.log, kit.objects,
                                  file);
    harness.activateAdminWindow();
    ASSERT_TRUE(harness.adminWindow());
    EXPECT_TRUE(harness.isAdmin());
    const auto* button = harness.adminWindow()->findChild<QPushButton*>();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), "Start uploading file to all services");

    harness.startTestingNetworkServices();
    EXPECT_EQ(kit.settings->defaultUploadService(), 0);
    // The maker's cloud takes the file; then FTP (SFTP passed over), which is not set up here.
    ASSERT_TRUE(waitUntil([&] { return harness.currentService() == 2; }, 20000));
    EXPECT_EQ(api.files().size(), 1);
    EXPECT_EQ(kit.settings->defaultUploadService(), 2);
    ASSERT_TRUE(waitUntil([&] { return kit.preferences.services.contains(2); }));
    EXPECT_TRUE(kit.logText().contains("Upload successful for service Tavrilen"));
}

TEST_F(AdminTestControllerGuiTest, AFailureAlsoMovesOnAndTheLastServiceEndsTheRound)
{
    TRAdminTestController harness(pipeline->manager(), *kit.settings, *kit.environment.scheduler, *kit.log, kit.objects,
                                  kit.writeFile("probe.txt", "probe"));
    for (int expected = 1; expected <= 10; ++expected) {
        harness.uploadFailed();
        EXPECT_EQ(harness.currentService(), expected);
        EXPECT_EQ(kit.settings->defaultUploadService(), expected);
    }
    harness.uploadFailed(); // CloudApp … and the last one, 10, ends it
    EXPECT_EQ(harness.currentService(), 11);
    EXPECT_TRUE(kit.logText().contains("dropbox upload failed"));
    EXPECT_EQ(TRAdminTestController::shortName(7), "yandex");
    EXPECT_EQ(TRAdminTestController::shortName(42), "Tavrilen");
}

} // namespace

#pragma once

#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRSettingsManager.h"
#include "support/FakeMakerApi.h"
#include "support/SignedInMakerCloud.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace tavrilen::test {

// An editor smoke fixture (Base, a ProgramFixture) with the maker's cloud as an HTTPS fake in
// this process and the token in the desktop's keyring; the fake must have seen no faulty
// request by the end.
template<class Base> class EditorMakerCloudFixture : public Base {
protected:
    explicit EditorMakerCloudFixture(const QString& token)
        : cloud{token}
    {
    }

    void SetUp() override
    {
        Base::SetUp();
        if (!SignedInMakerCloud::keyringToolAvailable())
            GTEST_SKIP() << "secret-tool is needed to read the keyring (tools/deps)";
        ASSERT_TRUE(cloud.prepare(this->home, this->program));
    }
    void TearDown() override { EXPECT_EQ(api.problems(), QStringList()); }
    // Signed in to the maker's account as the preferences write it, "close after upload" on,
    // the editor opening captures named title.
    void signIn(const QString& title)
    {
        ASSERT_TRUE(cloud.signIn(this->home, [&](TRSettingsManager& settings) {
            settings.setAfterShot(0);
            settings.setAfterUploadCopyLink(1);
            settings.setAfterUploadOpenBrowser(false);
            settings.setCloseAfterUpload(true);
            settings.advanced()->setImageFileFormat(1);
            settings.advanced()->setFilenameTemplate(title);
        })) << "the token is not in the keyring";
    }

    SignedInMakerCloud cloud;
    FakeMakerApi& api = cloud.api;
};

} // namespace tavrilen::test

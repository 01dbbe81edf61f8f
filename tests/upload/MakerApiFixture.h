#pragma once

#include "UploadTestKit.h"
#include "support/FakeMakerApi.h"
#include "support/HttpsFake.h"
#include "upload/TRUploadPipeline.h"

#include <gtest/gtest.h>

#include <memory>

namespace tavrilen::test {

// The maker's API as an HTTPS fake, an upload environment pointed at it with the account
// signed in, and the pipeline over them. Every test ends by checking that the fake found
// nothing wrong in what the client sent.
class MakerApiFixture : public ::testing::Test {
protected:
    static inline const QString token = QStringLiteral("tk-5f2c+9a/b=Q&x%y");

    void SetUp() override;
    void TearDown() override;
    // Waits until the queue is empty and the link step has had its time.
    bool waitForQueue(int timeoutMs = 20000);

    // The server goes last: the client's connections close first.
    HttpsFake server;
    FakeMakerApi api{server, token};
    UploadTestKit kit;
    std::unique_ptr<TRUploadPipeline> pipeline;
};

} // namespace tavrilen::test

#include "MakerApiFixture.h"

#include "support/EventWaits.h"

namespace tavrilen::test {

void MakerApiFixture::SetUp()
{
    ASSERT_TRUE(server.isRunning());
    kit.pointAt(api.endpoints());
    kit.signIn(token);
    kit.settings->setAfterUploadOpenBrowser(false);
    pipeline = kit.makePipeline();
}

void MakerApiFixture::TearDown()
{
    EXPECT_EQ(api.problems(), QStringList());
    pipeline.reset();
}

bool MakerApiFixture::waitForQueue(int timeoutMs)
{
    const bool empty = waitUntil([this] { return pipeline->manager().getQueue().empty(); }, timeoutMs);
    runEventsFor(600); // the link step follows half a second later
    return empty;
}

} // namespace tavrilen::test

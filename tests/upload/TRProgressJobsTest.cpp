// The progress line's jobs outside the queue (sign-ins, listings): each shows while its handle
// lives, several add up, and Cancel runs each job's own cancel once and ends them all.
#include "upload/TRProgressJobs.h"
#include "upload/TRProgressTracker.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(ProgressJobs, AJobShowsWhileItsHandleLivesAndSeveralAddUp)
{
    TRProgressJobs jobs;
    int changes = 0;
    jobs.setChanged([&] { ++changes; });
    EXPECT_FALSE(jobs.currentProgress().isActive());
    TRProgressJobs::Job signIn = jobs.begin("Authenticating", {}, {});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(TRProgressTracker::textForSingleJob(jobs.currentProgress()), "Signing in");
    {
        TRProgressJobs::Job listing = jobs.begin("Loading", "folder list", {});
        const TRProgress both = jobs.currentProgress();
        EXPECT_EQ(both.activeRequestsNumber, 2);
        EXPECT_EQ(both.action, "Processing");
        EXPECT_EQ(both.object, "request");
        EXPECT_NE(both.progressType, TRProgress::Determinate);
    }
    EXPECT_EQ(changes, 3);
    signIn.reset();
    EXPECT_FALSE(jobs.currentProgress().isActive());
    TRProgressJobs::Job notebooks = jobs.begin("Loading", "notebook list", {});
    EXPECT_EQ(TRProgressTracker::textForSingleJob(jobs.currentProgress()), "Loading notebook list");
    TRProgressJobs::Job folders = jobs.begin("Loading", "folder list", {});
    folders.reset();
    EXPECT_EQ(TRProgressTracker::textForSingleJob(jobs.currentProgress()), "Loading notebook list");
}

TEST(ProgressJobs, CancelRunsEachJobsCancelOnceAndEndsThemAll)
{
    TRProgressJobs jobs;
    QStringList cancelled;
    TRProgressJobs::Job later;
    TRProgressJobs::Job first = jobs.begin("Authenticating", {}, [&] { cancelled << "sign-in"; });
    TRProgressJobs::Job second = jobs.begin("Loading", "folder list", [&] {
        cancelled << "listing";
        // A cancel may start other work: it is not cancelled by this Cancel.
        later = jobs.begin("Loading", "folder list", [&] { cancelled << "later"; });
    });
    EXPECT_TRUE(jobs.cancelProgress());
    EXPECT_EQ(cancelled, (QStringList{"sign-in", "listing"}));
    EXPECT_EQ(jobs.count(), 1);
    // The handles of ended jobs end nothing else.
    first.reset();
    second.reset();
    EXPECT_EQ(jobs.count(), 1);
    EXPECT_TRUE(jobs.cancelProgress());
    EXPECT_EQ(cancelled.last(), "later");
    EXPECT_FALSE(jobs.cancelProgress()) << "nothing left to cancel";
}

} // namespace

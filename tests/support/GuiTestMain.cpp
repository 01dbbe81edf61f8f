// Test main for widget tests, run inside their own headless desktop (tools/headless-desktop).
#include "support/FailureRecap.h"
#include "support/ProcessWideObjects.h"
#include "support/TestEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    tavrilen::test::useFreshHome();
    QApplication app(argc, argv);
    tavrilen::test::ProcessWideObjects shared;
    ::testing::InitGoogleTest(&argc, argv);
    tavrilen::test::recapFailuresAtTheEnd();
    return RUN_ALL_TESTS();
}

// Test main for core tests: a fresh home and an offscreen Qt GUI application.
#include "support/FailureRecap.h"
#include "support/ProcessWideObjects.h"
#include "support/TestEnvironment.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    tavrilen::test::useFreshHome();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    tavrilen::test::ProcessWideObjects shared;
    ::testing::InitGoogleTest(&argc, argv);
    tavrilen::test::recapFailuresAtTheEnd();
    return RUN_ALL_TESTS();
}

#pragma once

#include "support/WaylandDesktop.h"

#include <QString>

#include <gtest/gtest.h>

#include <iostream>

namespace tavrilen::test {

// After a failed case of a Wayland session: keeps the files of folder (what names them, as
// "captures") for inspection under the case's name, and says where.
inline void keepFilesOfFailedCase(const QString& folder, const char* what)
{
    std::cout << what << " kept in "
              << WaylandDesktop::keepForInspection(
                     folder, QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()))
                     .toStdString()
              << std::endl;
}

} // namespace tavrilen::test

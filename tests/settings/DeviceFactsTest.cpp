/*
 * Checks the device facts in two ways: the parsers get short literal samples with exact expected
 * results, and read() runs against the machine itself. As that machine is not known beforehand,
 * the second test asks only that values are present and that the root drive is listed.
 */
#include "platform/TRDeviceFacts.h"
#include "support/QtPrinters.h"

#include <QStorageInfo>

#include <gtest/gtest.h>

namespace {

TEST(DeviceFacts, ParsesTheSystemFiles)
{
    // PRETTY_NAME wins although NAME comes first, and the quotes are dropped. The Alpine sample
    // has only NAME, which is then used.
    EXPECT_EQ(TRDeviceFacts::osNameFromOsRelease(
                  "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
              QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
    EXPECT_EQ(TRDeviceFacts::osNameFromOsRelease("NAME=Alpine\n"), QStringLiteral("Alpine"));
    EXPECT_EQ(TRDeviceFacts::osNameFromOsRelease(""), QString());

    EXPECT_EQ(TRDeviceFacts::cpuBrandFromCpuInfo("processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) "
                                                 "Core(TM) i7-8650U CPU @ 1.90GHz\nprocessor\t: 1\n"),
              QStringLiteral("Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz"));
    // This sample has no "model name" line, so the name comes from "Model".
    EXPECT_EQ(
        TRDeviceFacts::cpuBrandFromCpuInfo("processor\t: 0\nBogoMIPS\t: 108.00\nModel\t: Raspberry Pi 4 Model B\n"),
        QStringLiteral("Raspberry Pi 4 Model B"));
    EXPECT_EQ(TRDeviceFacts::cpuBrandFromCpuInfo("garbage"), QString());

    // The figure is in units of 1024 bytes: 16318440 kB gives 16710082560 bytes. Without a
    // MemTotal line the result is 0.
    EXPECT_EQ(TRDeviceFacts::memoryFromMemInfo("MemTotal:       16318440 kB\nMemFree: 1 kB\n"), 16318440ull * 1024);
    EXPECT_EQ(TRDeviceFacts::memoryFromMemInfo("MemFree: 1 kB\n"), 0u);
}

TEST(DeviceFacts, ReadsThisMachine)
{
    const TRDeviceFacts facts = TRDeviceFacts::read();
    EXPECT_FALSE(facts.osName.isEmpty());
    EXPECT_FALSE(facts.kernelRelease.isEmpty());
    EXPECT_GT(facts.memoryBytes, 0u);
    // The root file system is always among the drives.
    const QString rootName = QStorageInfo::root().displayName();
    const bool hasRoot = std::any_of(facts.drives.begin(), facts.drives.end(), [&](const TRDeviceFacts::Drive& d) {
        return d.name == rootName && d.bytesTotal > 0;
    });
    EXPECT_TRUE(hasRoot);
}

} // namespace

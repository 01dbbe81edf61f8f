#include "shell/TRCrashRecords.h"

#include <gtest/gtest.h>

namespace {

QByteArray cutOffRecord(int signal)
{
    return QByteArray(TRCrashRecords::recordStart) + "signal " + QByteArray::number(signal) + "\nstack\n0 frame\n";
}

TEST(CrashRecordsTest, AnEndMarkBehindTheNextRecordDoesNotCloseTheOneCutOffBeforeIt)
{
    const QByteArray data = cutOffRecord(6) + cutOffRecord(11) + "1 more\n" + TRCrashRecords::recordEnd + "outside\n";
    const QList<TRCrashRecords::Record> records = TRCrashRecords::parse(data);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].signal, 6);
    EXPECT_EQ(records[0].frames, QStringList({"0 frame"}));
    EXPECT_EQ(records[1].signal, 11);
    EXPECT_EQ(records[1].frames, QStringList({"0 frame", "1 more"}));
}

// A record file of many records cut off (a run that crashed again and again while writing, or
// a damaged file) is read in one pass: looking for each record's end mark to the end of the
// file made this take hours for a few MiB.
TEST(CrashRecordsTest, AFileOfManyRecordsCutOffIsReadWhole)
{
    constexpr int count = 150000;
    QByteArray data;
    for (int i = 0; i < count; ++i)
        data += cutOffRecord(i % 2 ? 11 : 6);
    const QList<TRCrashRecords::Record> records = TRCrashRecords::parse(data);
    ASSERT_EQ(records.size(), count);
    EXPECT_EQ(records.front().signal, 6);
    EXPECT_EQ(records.back().signal, 11);
    EXPECT_EQ(records.back().frames, QStringList({"0 frame"}));
}

TEST(CrashRecordsTest, AStackKeepsAtMostTheFramesTheHandlersWrite)
{
    QByteArray data = QByteArray(TRCrashRecords::recordStart) + "signal 11\nstack\n";
    for (int i = 0; i < TRCrashRecords::maxFrames + 50; ++i)
        data += QByteArray::number(i) + " frame\n";
    data += TRCrashRecords::recordEnd;
    const QList<TRCrashRecords::Record> records = TRCrashRecords::parse(data);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].frames.size(), TRCrashRecords::maxFrames);
    EXPECT_EQ(records[0].frames.last(), QString::number(TRCrashRecords::maxFrames - 1) + " frame");
}

} // namespace

// The one list of upload destinations: each number and key names one service, and every list
// that shows several services has each of its rows once, with the words to show.
#include "foundation/TRServiceCatalogue.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(ServiceCatalogue, EachNumberAndKeyNamesOneServiceThatTheLookUpsFind)
{
    std::set<int> numbers;
    std::set<std::string> keys;
    for (const TRServiceEntry& entry : TRServiceCatalogue::entries()) {
        SCOPED_TRACE(entry.number);
        ASSERT_NE(entry.key, nullptr);
        EXPECT_TRUE(numbers.insert(entry.number).second) << "number listed twice";
        EXPECT_TRUE(keys.insert(entry.key).second) << "key listed twice: " << entry.key;
        EXPECT_EQ(TRServiceCatalogue::find(entry.number), &entry);
        EXPECT_EQ(TRServiceCatalogue::find(QString::fromLatin1(entry.key)), &entry);
        EXPECT_EQ(TRServiceCatalogue::numberOf(QString::fromLatin1(entry.key)), entry.number);
    }
    // The folders' keys the services register under.
    for (const char* key : {"tavrilen", "sftp", "ftp", "webdav", "s3", "dropbox", "evernote", "yandexdisk", "box",
                            "cloudapp", "googledrive", "youtube", "icloud", "zemla"})
        EXPECT_NE(TRServiceCatalogue::find(QString::fromLatin1(key)), nullptr) << key;
    EXPECT_EQ(TRServiceCatalogue::find(255), nullptr);
    EXPECT_EQ(TRServiceCatalogue::find(u"WebDAV"), nullptr) << "keys are matched exactly";
    EXPECT_EQ(TRServiceCatalogue::numberOf(u"nowhere"), -1);
}

TEST(ServiceCatalogue, EachListHasItsRowsOnceInOrderWithTheWordsToShow)
{
    const struct {
        const char* list;
        int TRServiceEntry::*slot;
        const char* TRServiceEntry::*words;
        std::vector<int> expected; // the services, first row first
    } lists[] = {
        {"chooser from the bottom",
         &TRServiceEntry::chooserSlot,
         &TRServiceEntry::chooserIcon,
         {13, 10, 9, 8, 7, 5, 6, 4, 3, 1, 2, 0}},
        {"drop zone", &TRServiceEntry::dropZoneSlot, &TRServiceEntry::dropZoneTitle, {2, 1, 3, 4, 6, 5, 7, 8, 9, 10}},
        {"feedback", &TRServiceEntry::feedbackSlot, &TRServiceEntry::feedbackLabel, {4, 3, 2, 1, 9, 7, 8, 6, 5, 0, 10}},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.list);
        const auto rows = TRServiceCatalogue::inOrder(list.slot);
        std::vector<int> order;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            order.push_back(rows[i]->number);
            // Slots count on without gaps or a slot taken twice.
            EXPECT_EQ(rows[i]->*list.slot, int(i)) << rows[i]->key;
            EXPECT_NE(rows[i]->*list.words, nullptr) << rows[i]->key;
        }
        EXPECT_EQ(order, list.expected);
    }
    // A page in a frame is found by the frame's name.
    for (const TRServiceEntry& entry : TRServiceCatalogue::entries())
        EXPECT_EQ(entry.frames != TRServiceEntry::noFrame, entry.frameName != nullptr) << entry.key;
}

TEST(ServiceCatalogue, EachPlaceReadsItsOwnWordsAndNothingForAServiceItDoesNotShow)
{
    EXPECT_EQ(TRServiceCatalogue::text(7, &TRServiceEntry::exportTitle), "Yandex.Disk");
    EXPECT_EQ(TRServiceCatalogue::text(7, &TRServiceEntry::feedbackLabel), "Yandex Disk");
    EXPECT_EQ(TRServiceCatalogue::text(7, &TRServiceEntry::frameName), "Yandex.disk");
    EXPECT_EQ(TRServiceCatalogue::text(8, &TRServiceEntry::dropZoneTitle), "Box");
    EXPECT_EQ(TRServiceCatalogue::text(8, &TRServiceEntry::analyticsName), "BoxCom");
    EXPECT_EQ(TRServiceCatalogue::text(7, &TRServiceEntry::analyticsName), QString());
    EXPECT_EQ(TRServiceCatalogue::text(13, &TRServiceEntry::exportTitle), QString());
    EXPECT_EQ(TRServiceCatalogue::text(99, &TRServiceEntry::exportTitle), QString());
}

} // namespace

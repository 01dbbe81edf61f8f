// The tags a team upload gives its item: where it came from, the program and the computer, the
// kind and name of the conversation and the team, each only when known.
#include "teamsharing/TRZemlaUploader.h"

#include <gtest/gtest.h>

namespace {

const QJsonObject device{{"app_version", "1.4"},
                         {"os", "Linux: Debian GNU/Linux 12, kernel 6.1"},
                         {"hardware", QJsonObject{{"name", "workbench"}, {"device_model", "Linux Computer"}}}};

TRSlackChannel conversation(int type, const QString& name, const QString& userName = {})
{
    TRSlackChannel channel;
    channel.type = type;
    channel.name = name;
    channel.userName = userName;
    return channel;
}

TEST(ZemlaUploadTagsTest, EachKnownFactBecomesATagInItsPlace)
{
    TRZemlaUploadItem item;
    item.source = "GIMP";
    item.title = "Shot.png";
    const QStringList start{"GIMP", "Shot.png", "Zemla 1.4", "Linux: Debian GNU/Linux 12, kernel 6.1", "workbench"};
    struct Case {
        const char* label;
        std::optional<TRSlackChannel> channel;
        QStringList rest;
    };
    const std::vector<Case> cases{
        {"a public channel", conversation(TRSlackChannel::Channel, "general"), {"Public channel", "general", "T"}},
        {"a private channel", conversation(TRSlackChannel::Group, "design"), {"Private channel", "design", "T"}},
        {"a person", conversation(TRSlackChannel::Direct, "bob"), {"Private Message", "bob", "T"}},
        {"a person known by user name only",
         conversation(TRSlackChannel::Direct, "", "bobby"),
         {"Private Message", "bobby", "T"}},
        {"no conversation", std::nullopt, {"T"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(TRZemlaUploader::generateTags(item, device, c.channel, QStringLiteral("T")), start + c.rest);
    }
}

TEST(ZemlaUploadTagsTest, WhatIsNotKnownIsLeftOut)
{
    TRZemlaUploadItem item;
    item.title = "Shot.png";
    EXPECT_EQ(
        TRZemlaUploader::generateTags(item, QJsonObject(), conversation(TRSlackChannel::Channel, ""), std::nullopt),
        QStringList({"Shot.png", "Public channel"}));
}

} // namespace

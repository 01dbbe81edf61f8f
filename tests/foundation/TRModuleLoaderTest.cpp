#include "foundation/TRModuleLoader.h"

#include <gtest/gtest.h>

namespace module_loader_test {

// The sound module's table, as far as this test reads it: its first entry is a function.
struct AnyTable {
    void (*first)();
};

TEST(ModuleLoader, AModuleBesideTheCoreLibraryIsLoadedOnceAndHandsOverItsTable)
{
    TRModule<const AnyTable> module(QStringLiteral("libtavrilen_sound.so"), "tavrilenSound");
    QString why;
    const AnyTable* table = module.get(&why);
    ASSERT_NE(table, nullptr) << why.toStdString();
    EXPECT_NE(table->first, nullptr);
    EXPECT_EQ(module.get(), table);
}

TEST(ModuleLoader, WhatTheModuleHandsOverIsPreparedOnceBeforeAnyCallerGetsIt)
{
    int prepared = 0;
    const AnyTable* seen = nullptr;
    TRModule<const AnyTable> module(QStringLiteral("libtavrilen_sound.so"), "tavrilenSound",
                                    [&](const AnyTable& table) {
                                        ++prepared;
                                        seen = &table;
                                    });
    EXPECT_EQ(prepared, 0);
    const AnyTable* table = module.get();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(seen, table);
    module.get();
    EXPECT_EQ(prepared, 1);

    // Nothing to prepare when the module cannot be loaded.
    TRModule<const AnyTable> missing(QStringLiteral("libtavrilen_not_installed.so"), "tavrilenSound",
                                     [&](const AnyTable&) { ++prepared; });
    EXPECT_EQ(missing.get(), nullptr);
    EXPECT_EQ(prepared, 1);
}

TEST(ModuleLoader, AMissingModuleOrEntryIsAReasonEveryTimeNeverATable)
{
    struct Case {
        QString file;
        const char* entry;
        QString named; // what the reason names
    };
    const Case cases[] = {
        {QStringLiteral("libtavrilen_not_installed.so"), "tavrilenSound", QStringLiteral("libtavrilen_not_installed")},
        {QStringLiteral("libtavrilen_sound.so"), "tavrilenNoSuchEntry", QStringLiteral("tavrilenNoSuchEntry")},
    };
    for (const Case& c : cases) {
        TRModule<const AnyTable> module(c.file, c.entry);
        for (int attempt = 0; attempt < 2; ++attempt) {
            QString why;
            EXPECT_EQ(module.get(&why), nullptr) << c.entry;
            EXPECT_TRUE(why.contains(c.named)) << why.toStdString();
        }
    }
}

} // namespace module_loader_test

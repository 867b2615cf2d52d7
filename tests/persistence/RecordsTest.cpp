/*
 * Checks how the save records turn into JSON text with ToText and back with ReadText. A read can
 * end in three ways: the text is refused with an error that names the place, it is taken as it
 * stands, or it is taken with single values replaced. Replacements go into a list of ClampedValue
 * when the caller passes one, and the two-argument read logs them through the app. The records are
 * built directly, without a store, and only the logging test sets up a core::App.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "core/App.h"
#include "core/ToolCollection.h"
#include "persistence/RecordJson.h"
#include "persistence/Records.h"
#include "platform/Log.h"

using namespace ferro;
using persistence::ClampedValue;
using persistence::FactoryArea;
using persistence::GeneralSaveClass;
using persistence::RecordJson;
using persistence::SaveWorldClass;
using persistence::SettingsSaveClass;

// The whole text is compared, so the member order and the absence of spaces are pinned along with
// the values.
TEST(Records, WriteMembersInFieldOrder) {
    SaveWorldClass world;
    // stockLevel, and currentWorker in the world below, are left alone to show that a member
    // nobody set is still written, as 0.
    FactoryArea a;
    a.factoryID = 3;
    a.unlocked = 1;
    a.productionLevel = 12;
    a.stockContent = 4;
    a.orderContent = 2;
    a.sellCostLevel = 7;
    a.managerID = 5;
    a.megaUpgradeLevel = 1;
    world.allFactoryAreas.push_back(a);
    world.cash = "1234";
    world.prestige = 2;
    world.order = 9;
    world.medal = 3;
    EXPECT_EQ(world.ToText(),
              R"({"allFactoryAreas":[{"factoryID":3,"unlocked":1,"productionLevel":12,"stockLevel":0,)"
              R"("stockContent":4,"orderContent":2,"sellCostLevel":7,"managerID":5,"megaUpgradeLevel":1}],)"
              R"("cash":"1234","prestige":2,"order":9,"medal":3,"currentWorker":0})");

    // An untouched record writes all its members too, with the empty list as [] and cash as the
    // text "0".
    EXPECT_EQ(SaveWorldClass().ToText(),
              R"({"allFactoryAreas":[],"cash":"0","prestige":0,"order":0,"medal":0,"currentWorker":0})");

    GeneralSaveClass general;
    general.megaCoins = "12.5";
    general.cWorld = 1;
    general.cLevel = 1;
    EXPECT_EQ(general.ToText(), R"({"megaCoins":"12.5","stars":"0","cWorld":1,"cLevel":1})");

    // Flags are stored as the texts "True" and "False", not as JSON booleans. The members not set
    // here show the defaults: music and notifications are on, the max switches off.
    SettingsSaveClass settings;
    settings.sound = "False";
    settings.sellMax = "True";
    EXPECT_EQ(settings.ToText(), R"({"music":"True","sound":"False","notifications":"True",)"
                                 R"("resourceMax":"False","productionMax":"False","sellMax":"True"})");
}

TEST(Records, WorldReadsAnyOrderWithAbsentMembersAtDefaults) {
    SaveWorldClass world;
    std::string error;
    // The members come in another order than ToText writes them, and "extra", which the record
    // does not have, is passed over without an error.
    ASSERT_TRUE(world.ReadText(R"({"medal":4,"extra":[1,2],"order":-3,"allFactoryAreas":)"
                               R"([{"megaUpgradeLevel":2,"factoryID":8},{"unlocked":1}],"cash":"77"})",
                               error))
        << error;
    EXPECT_EQ(world.cash, "77");
    EXPECT_EQ(world.medal, 4);
    // An order below zero is kept, unlike a negative medal, which the range test further down
    // expects to load as 0.
    EXPECT_EQ(world.order, -3);
    EXPECT_EQ(world.prestige, 0);
    ASSERT_EQ(world.allFactoryAreas.size(), 2u);
    EXPECT_EQ(world.allFactoryAreas[0].factoryID, 8);
    EXPECT_EQ(world.allFactoryAreas[0].megaUpgradeLevel, 2);
    // No level is below 1, an absent one included, so the entry writes what it reads.
    EXPECT_EQ(world.allFactoryAreas[0].productionLevel, 1);
    EXPECT_EQ(world.allFactoryAreas[0].sellCostLevel, 1);
    EXPECT_EQ(world.allFactoryAreas[1].factoryID, 0);
    EXPECT_EQ(world.allFactoryAreas[1].unlocked, 1);

    SaveWorldClass empty;
    // An empty object is a complete record in which every member takes its default.
    ASSERT_TRUE(empty.ReadText("{}", error)) << error;
    EXPECT_EQ(empty.cash, "0");
    EXPECT_TRUE(empty.allFactoryAreas.empty());
}

// What counts is the number's value and not its spelling: 3.0 and 3e1 are whole and read as 3 and
// 30, while 1.5 is not.
TEST(Records, IntMembersAcceptAnyWholeJsonNumber) {
    struct Case {
        const char* text;
        int order;
        const char* replaced;  // the stored value the read did not take, or null
    };
    // The two large values sit on the ends of a 32-bit int, and 2147483648 is the first one past
    // the top. The lowest int is written as -2147483647 - 1 because the literal 2147483648 does
    // not fit an int, so its negation would have a wider type.
    const Case cases[] = {
        {R"({"order":3.0})", 3, nullptr},
        {R"({"order":3e1})", 30, nullptr},
        {R"({"order":-2147483648})", -2147483647 - 1, nullptr},
        {R"({"order":2147483647})", 2147483647, nullptr},
        // No whole int: the member keeps its default and the read says so.
        {R"({"order":2147483648})", 0, "2147483648"},
        {R"({"order":1.5})", 0, "1.5"},
        {R"({"order":1e300})", 0, "1e+300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SaveWorldClass world;
        std::string error;
        std::vector<ClampedValue> replaced;
        // The read succeeds even when a value is not taken; the list is the only sign of it, which
        // is why each case checks the list as well.
        ASSERT_TRUE(world.ReadText(c.text, error, replaced)) << error;
        EXPECT_EQ(world.order, c.order);
        if (c.replaced == nullptr) {
            EXPECT_TRUE(replaced.empty());
            continue;
        }
        ASSERT_EQ(replaced.size(), 1u);
        EXPECT_EQ(replaced[0].member, "order");
        // The value is written out again from the parsed number, not copied from the text: 1e300
        // is reported as 1e+300.
        EXPECT_EQ(replaced[0].value, c.replaced);
        EXPECT_EQ(replaced[0].used, "0");
    }
}

// A value of the wrong kind refuses the whole record, whereas a number that merely does not fit is
// replaced and the read goes on.
TEST(Records, UnreadableTextsNameWhatIsWrong) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Errors start with the path to the value, and a lone "/" is the record itself. An empty
    // "stars" is refused here, although an empty "megaCoins" reads as "0" in the test of the
    // general defaults, so the two members do not share one rule.
    const Case cases[] = {
        {R"({"cWorld":"2"})", R"(/cWorld: expected an integer, got "2")"},
        {R"({"stars":5})", "/stars: expected a text, got 5"},
        {R"({"megaCoins":"lots"})", R"(/megaCoins: expected a number, got "lots")"},
        {R"({"stars":""})", R"(/stars: expected a number, got "")"},
        {R"([1,2])", "/: expected an object, got an array"},
        {R"("General")", R"(/: expected an object, got "General")"},
    };
    for (const auto& c : cases) {
        GeneralSaveClass general;
        std::string error;
        EXPECT_FALSE(general.ReadText(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }

    // Cash must be a text of whole digits, so both the number 12 and the text "12.5" are refused.
    // Entries are counted from 0: /allFactoryAreas/1 is the second one, reported although the
    // first is fine.
    const Case worldCases[] = {
        {R"({"cash":12})", "/cash: expected a text, got 12"},
        {R"({"cash":"12.5"})", R"(/cash: expected whole decimal digits, got "12.5")"},
        {R"({"cash":""})", R"(/cash: expected whole decimal digits, got "")"},
        {R"({"allFactoryAreas":{}})", "/allFactoryAreas: expected an array, got an object"},
        {R"({"allFactoryAreas":[{},3]})", "/allFactoryAreas/1: expected an object, got 3"},
        {R"({"allFactoryAreas":[{"unlocked":true}]})",
         "/allFactoryAreas/0/unlocked: expected an integer, got true"},
    };
    for (const auto& c : worldCases) {
        SaveWorldClass world;
        std::string error;
        EXPECT_FALSE(world.ReadText(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }

    // A JSON false is refused as well, since a flag has to be a text.
    const Case settingsCases[] = {
        {R"({"music":"yes"})", R"(/music: expected "True" or "False", got "yes")"},
        {R"({"sellMax":false})", "/sellMax: expected a text, got false"},
    };
    for (const auto& c : settingsCases) {
        SettingsSaveClass settings;
        std::string error;
        EXPECT_FALSE(settings.ReadText(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(Records, BrokenJsonReportsTheParserMessageOnOneLine) {
    // The texts are empty, cut short, two objects in a row and no JSON at all. One of them
    // contains a line break itself, which must not find its way into the message. The wording is
    // left open, as it comes from the parser.
    for (const char* text : {"", "{", "{\"music\":\"True\"", "{\"a\":1}\n{}", "not json"}) {
        SettingsSaveClass settings;
        std::string error;
        EXPECT_FALSE(settings.ReadText(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(Records, AFailedReadLeavesTheRecordAsItWas) {
    SaveWorldClass world;
    world.cash = "5";
    world.allFactoryAreas.push_back(FactoryArea{});
    std::string error;
    // The empty area list comes first and is valid; the bad cash comes after it. A read that
    // stored members as it went would already have dropped the one area when it failed, so nothing
    // may reach the record before the whole text has been accepted.
    EXPECT_FALSE(world.ReadText(R"({"allFactoryAreas":[],"cash":"x"})", error));
    EXPECT_EQ(world.cash, "5");
    EXPECT_EQ(world.allFactoryAreas.size(), 1u);
}

TEST(Records, SettingsFlagsReadWhateverTheirCaseAndFallBackWhenEmpty) {
    SettingsSaveClass settings;
    std::string error;
    // Covers three ways to have no flag: an empty text, a null and, for resourceMax, a member that
    // is absent. Each ends at the member's default, which is on for the first two and off for the
    // last.
    ASSERT_TRUE(settings.ReadText(
        R"({"sellMax":"TRUE","music":"false","sound":"","productionMax":"tRuE","notifications":null})",
        error))
        << error;
    EXPECT_FALSE(SettingsSaveClass::Flag(settings.music));
    EXPECT_TRUE(SettingsSaveClass::Flag(settings.sound));  // empty: default on
    EXPECT_TRUE(SettingsSaveClass::Flag(settings.notifications));
    EXPECT_FALSE(SettingsSaveClass::Flag(settings.resourceMax));
    EXPECT_TRUE(SettingsSaveClass::Flag(settings.productionMax));
    EXPECT_TRUE(SettingsSaveClass::Flag(settings.sellMax));
    // The default replaces the stored text itself and not just the flag read from it, so the next
    // ToText writes "True" and no longer an empty text.
    EXPECT_EQ(settings.sound, "True");
}

TEST(Records, GeneralDefaultsAndWorldLevelFallBackToOne) {
    struct Case {
        const char* text;
        const char* megaCoins;
        const char* stars;
        int cWorld;
        int cLevel;
    };
    // For cWorld and cLevel both 0 and an absent member become 1, but -1 stays, so code that uses
    // cWorld cannot count on it being positive. Numbers held as text keep their spelling:
    // "1.5E+20" is not rewritten.
    const Case cases[] = {
        {R"({"megaCoins":"12.5","stars":"3","cWorld":2,"cLevel":4})", "12.5", "3", 2, 4},
        {R"({"cWorld":0,"cLevel":0})", "0", "0", 1, 1},
        {R"({"megaCoins":"","stars":"7"})", "0", "7", 1, 1},
        {R"({"stars":"1.5E+20","cWorld":-1})", "0", "1.5E+20", -1, 1},
    };
    for (const auto& c : cases) {
        GeneralSaveClass general;
        std::string error;
        ASSERT_TRUE(general.ReadText(c.text, error)) << c.text << ": " << error;
        EXPECT_EQ(general.megaCoins, c.megaCoins) << c.text;
        EXPECT_EQ(general.stars, c.stars) << c.text;
        EXPECT_EQ(general.cWorld, c.cWorld) << c.text;
        EXPECT_EQ(general.cLevel, c.cLevel) << c.text;
    }
}

// TryParseCash judges the form only. "-15" parses here, and bringing a negative amount up to 0 is
// left to the record's read. Forms that other number texts may use, such as an exponent, a leading
// plus or a thousands separator, are refused.
TEST(Records, CashIsASignAndDigitsOnly) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // 150000000000000000000 is beyond 64 bits, so the digits cannot pass through an integer on
    // their way to the double.
    const Case cases[] = {
        {"0", true, 0},   {"2", true, 2},   {"-15", true, -15}, {"150000000000000000000", true, 1.5e20},
        {"", false, 0},   {"-", false, 0},  {"1e5", false, 0},  {"1,000", false, 0},
        {" 5", false, 0}, {"+5", false, 0},
    };
    for (const auto& c : cases) {
        double value = -1;
        EXPECT_EQ(SaveWorldClass::TryParseCash(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// Values no game ever writes are brought into range on load and named; the rest of the record,
// absent members included, reads as it stands.
TEST(Records, OutOfRangeValuesLoadClampedAndNamed) {
    struct Case {
        const char* text;
        const char* member;  // empty: nothing is out of range
        const char* value;
        // Null stands for the text of the largest double, which is worked out in the loop instead
        // of being spelled out here.
        const char* used;
    };
    // A 1 followed by 400 zeros is far above the largest double, about 1.8e308, yet it is made of
    // plain digits and so is valid as cash.
    const std::string huge = "1" + std::string(400, '0');
    // The cases keep only pointers into huge and hugeRecord, so both strings must stay alive and
    // unchanged until the loop is done.
    const std::string hugeRecord = R"({"cash":")" + huge + R"("})";
    // Shows the record's own ranges: levels start at 1, megaUpgradeLevel runs from 0 to 4,
    // unlocked is at most 1, and contents, cash and medal do not go below 0. A productionLevel of
    // 100000 passes because the record alone knows no ceiling for it. In the last case the absent
    // levels are not reported, as only stored values are.
    const Case world[] = {
        {R"({"allFactoryAreas":[{"factoryID":1,"productionLevel":-50}]})",
         "allFactoryAreas[0].productionLevel", "-50", "1"},
        {R"({"allFactoryAreas":[{"factoryID":1},{"factoryID":2,"sellCostLevel":0}]})",
         "allFactoryAreas[1].sellCostLevel", "0", "1"},
        {R"({"allFactoryAreas":[{"factoryID":1,"megaUpgradeLevel":9}]})",
         "allFactoryAreas[0].megaUpgradeLevel", "9", "4"},
        {R"({"allFactoryAreas":[{"factoryID":1,"megaUpgradeLevel":-1}]})",
         "allFactoryAreas[0].megaUpgradeLevel", "-1", "0"},
        {R"({"allFactoryAreas":[{"factoryID":1,"stockContent":-3}]})", "allFactoryAreas[0].stockContent",
         "-3", "0"},
        {R"({"allFactoryAreas":[{"factoryID":1,"orderContent":-1}]})", "allFactoryAreas[0].orderContent",
         "-1", "0"},
        {R"({"allFactoryAreas":[{"factoryID":1,"unlocked":7}]})", "allFactoryAreas[0].unlocked", "7", "1"},
        {R"({"cash":"-500"})", "cash", "-500", "0"},
        {hugeRecord.c_str(), "cash", huge.c_str(), nullptr},  // the largest whole double
        {R"({"medal":-2})", "medal", "-2", "0"},
        {R"({"allFactoryAreas":[{"factoryID":1,"productionLevel":100000}],"cash":"5"})", "", "", ""},
        {R"({"allFactoryAreas":[{"factoryID":1}],"order":-4})", "", "", ""},
    };
    for (const Case& c : world) {
        SCOPED_TRACE(c.text);
        SaveWorldClass record;
        std::vector<ClampedValue> clamped;
        std::string error;
        ASSERT_TRUE(record.ReadText(c.text, error, clamped)) << error;
        if (c.member[0] == '\0') {
            EXPECT_TRUE(clamped.empty());
            continue;
        }
        // Exactly one entry is expected, so a bad value must not cause reports about its
        // neighbours.
        ASSERT_EQ(clamped.size(), 1u);
        EXPECT_EQ(clamped[0].member, c.member);
        EXPECT_EQ(clamped[0].value, c.value);
        const std::string used =
            c.used != nullptr ? c.used : core::ToolCollection::GetIntStringFromDouble(DBL_MAX);
        EXPECT_EQ(clamped[0].used, used);
    }

    // Infinity falls to 0 and not to the largest number, unlike cash with too many digits. A
    // finite 1.5E+300 is left alone however large it is.
    const Case general[] = {
        {R"({"megaCoins":"NaN","stars":"2"})", "megaCoins", "NaN", "0"},
        {R"({"megaCoins":"Infinity"})", "megaCoins", "Infinity", "0"},
        {R"({"megaCoins":"-200"})", "megaCoins", "-200", "0"},
        {R"({"stars":"-Infinity"})", "stars", "-Infinity", "0"},
        {R"({"megaCoins":"1.5E+300","stars":"0"})", "", "", ""},
    };
    for (const Case& c : general) {
        SCOPED_TRACE(c.text);
        GeneralSaveClass record;
        std::vector<ClampedValue> clamped;
        std::string error;
        ASSERT_TRUE(record.ReadText(c.text, error, clamped)) << error;
        if (c.member[0] == '\0') {
            EXPECT_TRUE(clamped.empty());
            continue;
        }
        ASSERT_EQ(clamped.size(), 1u);
        EXPECT_EQ(clamped[0].member, c.member);
        EXPECT_EQ(clamped[0].value, c.value);
        EXPECT_EQ(clamped[0].used, c.used);
        // Both amounts are checked whichever one was out of range, since after a read neither may
        // be negative, infinite or NaN.
        EXPECT_TRUE(std::isfinite(record.MegaCoinsValue()) && record.MegaCoinsValue() >= 0);
        EXPECT_TRUE(std::isfinite(record.StarsValue()) && record.StarsValue() >= 0);
    }
}

// The game's own load writes one line per value it brought into range.
TEST(Records, ALoadLogsEveryClampedValue) {
    // The record is never handed the app, so the app has to exist before the read for the log
    // lines to reach it.
    core::App app;
    SaveWorldClass record;
    std::string error;
    ASSERT_TRUE(
        record.ReadText(R"({"allFactoryAreas":[{"factoryID":3,"productionLevel":-50}],"cash":"-9"})", error));
    EXPECT_EQ(record.allFactoryAreas[0].productionLevel, 1);
    EXPECT_EQ(record.cash, "0");
    // The cast is unchecked: it relies on a new App starting with a MemoryLog, as no log is set
    // here.
    const auto& log = static_cast<const platform::MemoryLog&>(app.log());
    // One line per value, in the order of the record's members: the area's level first, then the
    // cash.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].text, R"(LoadWorld: allFactoryAreas[0].productionLevel was "-50", loaded as "1")");
    EXPECT_EQ(log.lines[1].text, R"(LoadWorld: cash was "-9", loaded as "0")");
}

// Case and surrounding spaces do not matter, but the word must be complete and nothing may follow
// it. An empty text is no flag at this level; falling back to a default, as the settings do, is up
// to the record.
TEST(RecordJson, FlagTexts) {
    struct Case {
        const char* text;
        bool ok;
        bool value;
    };
    const Case cases[] = {
        {"True", true, true},   {"False", true, false}, {"true", true, true},
        {"FALSE", true, false}, {" True ", true, true}, {"", false, false},
        {"1", false, false},    {"Tru", false, false},  {"Truee", false, false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so a parse that reports success without
        // setting the value is caught.
        bool value = !c.value;
        EXPECT_EQ(RecordJson::TryParseFlag(c.text, value), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // Writing knows just one spelling for each value, although reading takes any case.
    EXPECT_STREQ(RecordJson::FlagText(true), "True");
    EXPECT_STREQ(RecordJson::FlagText(false), "False");
}

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/JsonReader.h"

namespace ferro::platform {
namespace {

using Json = JsonReader::Json;

Json Parsed(const char* pText) {
    return Json::parse(pText, nullptr, false);
}

// Every error names the source (when there is one), the JSON path and what is wrong.
TEST(JsonReader, OneWordingForWhatIsWrongWhere) {
    const Json object = Parsed(R"({"n":"x","list":{},"point":[1],"a/b":1})");
    std::string error;
    JsonReader file("data/worlds/1.json", error);
    int n = 0;
    EXPECT_FALSE(file.Int(object, "/balancing", "n", n, false, 1));
    EXPECT_EQ(error, R"(data/worlds/1.json: /balancing/n: expected a positive integer, got "x")");
    EXPECT_FALSE(file.Int(object, "", "absent", n, true));
    EXPECT_EQ(error, "data/worlds/1.json: /absent: missing");
    EXPECT_FALSE(file.OnlyKnown(object, "", {"n", "list", "point"}));
    EXPECT_EQ(error, "data/worlds/1.json: /a~1b: unknown member");

    JsonReader record("", error);
    const Json* list = nullptr;
    EXPECT_FALSE(record.RecordList(object, "", "list", list));
    EXPECT_EQ(error, "/list: expected an array, got an object");
    Vec3 point;
    EXPECT_FALSE(record.Point(object, "/x", "point", point, true));
    EXPECT_EQ(error, "/x/point: expected a map point [x, y] or [x, y, z], got an array");
    Json out;
    EXPECT_FALSE(record.ParseObject("[1,2]", out));
    EXPECT_EQ(error, "/: expected an object, got an array");
    EXPECT_FALSE(record.ParseObject("{\"a\":\n", out));
    EXPECT_EQ(error.rfind("not valid JSON: parse error", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_FALSE(JsonReader("no/such/file.json", error).ReadFile(out));
    EXPECT_EQ(error, "no/such/file.json: cannot be read");
    EXPECT_EQ(JsonReader::Describe(Json(std::string(50, 'x'))), "\"" + std::string(36, 'x') + "...");
}

TEST(JsonReader, IntsAndNumbersKeepToTheirRange) {
    struct Case {
        const char* value;
        long long min;
        long long max;
        bool ok;
        const char* what;
    };
    const Case cases[] = {
        {"3", INT_MIN, INT_MAX, true, ""},
        {"3.0", INT_MIN, INT_MAX, false, "an integer"},
        {"4294967296", INT_MIN, INT_MAX, false, "an integer"},
        {"0", 1, INT_MAX, false, "a positive integer"},
        {"-1", 0, INT_MAX, false, "a non-negative integer"},
        {"-2", -1, INT_MAX, false, "an integer of at least -1"},
        {"3", 0, 2, false, "an integer from 0 to 2"},
        {"2", 1, 1, false, "1"},
    };
    for (const Case& c : cases) {
        std::string error;
        JsonReader read("", error);
        int out = -7;
        EXPECT_EQ(read.IntValue(Parsed(c.value), "/v", out, c.min, c.max), c.ok) << c.value;
        if (!c.ok) {
            EXPECT_EQ(error, std::string("/v: expected ") + c.what + ", got " + c.value);
            EXPECT_EQ(out, -7);
        }
    }
    std::string error;
    JsonReader read("", error);
    double d = 0;
    EXPECT_FALSE(read.NumberValue(Parsed("0"), "/d", d, JsonReader::SIGN::POSITIVE));
    EXPECT_EQ(error, "/d: expected a positive number, got 0");
    float f = 0;
    EXPECT_FALSE(read.FloatValue(Parsed("1e300"), "/f", f));
    EXPECT_EQ(error, "/f: expected a number within single precision, got 1e+300");
}

// Saved records take what other writers wrote: whole numbers as 3.0, null texts and lists as
// absent; absent members keep the field's value.
TEST(JsonReader, RecordReadsAreLenientWhereOtherWritersDiffer) {
    const Json object = Parsed(R"({"i":3.0,"f":3.5,"s":null,"l":null,"t":"x"})");
    std::string error;
    JsonReader read("", error);
    int i = 0;
    EXPECT_TRUE(read.RecordInt(object, "", "i", i));
    EXPECT_EQ(i, 3);
    int kept = 42;
    EXPECT_TRUE(read.RecordInt(object, "", "absent", kept));
    EXPECT_EQ(kept, 42);
    std::string s = "keep";
    EXPECT_TRUE(read.RecordText(object, "", "s", s));
    EXPECT_EQ(s, "keep");
    const Json* list = &object;
    EXPECT_TRUE(read.RecordList(object, "", "l", list));
    EXPECT_EQ(list, nullptr);
    EXPECT_TRUE(error.empty());

    EXPECT_FALSE(read.RecordInt(object, "", "f", i));
    EXPECT_EQ(error, "/f: expected an integer, got 3.5");
    EXPECT_FALSE(read.RecordInt(object, "", "t", i));
    EXPECT_EQ(error, R"(/t: expected an integer, got "x")");
    bool b = false;
    EXPECT_FALSE(read.Bool(object, "", "i", b, false));
    EXPECT_EQ(error, "/i: expected true or false, got 3.0");
}

}  // namespace
}  // namespace ferro::platform

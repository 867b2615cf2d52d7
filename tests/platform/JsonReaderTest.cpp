/*
 * Pins down how JSON values are read and how failures are worded. Strict reads refuse a value and
 * describe it in the error string handed to the reader, while record reads forgive some
 * differences and replace unusable numbers with the field's default. Such replacements are
 * reported as notes, either to a list attached to the reader or to a process-wide sink. The exact
 * texts matter here, so a change of wording has to be made in these expectations too.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <string>
#include <vector>

#include "platform/JsonReader.h"

namespace ferro::platform {
namespace {

using Json = JsonReader::Json;

Json Parsed(const char* pText) {
    // With exceptions switched off, malformed text yields a discarded value instead of a throw.
    return Json::parse(pText, nullptr, false);
}

// Every error names the source (when there is one), the JSON path and what is wrong.
TEST(JsonReader, OneWordingForWhatIsWrongWhere) {
    const Json object = Parsed(R"({"n":"x","list":{},"point":[1],"a/b":1})");
    std::string error;
    JsonReader file("data/worlds/1.json", error);
    int n = 0;
    // The lower bound of 1 is what turns the wording into "a positive integer".
    EXPECT_FALSE(file.Int(object, "/balancing", "n", n, false, 1));
    EXPECT_EQ(error, R"(data/worlds/1.json: /balancing/n: expected a positive integer, got "x")");
    EXPECT_FALSE(file.Int(object, "", "absent", n, true));
    EXPECT_EQ(error, "data/worlds/1.json: /absent: missing");
    // The path follows JSON Pointer escaping, where a slash inside a member name is written ~1, so
    // "a/b" cannot be mistaken for two levels.
    EXPECT_FALSE(file.OnlyKnown(object, "", {"n", "list", "point"}));
    EXPECT_EQ(error, "data/worlds/1.json: /a~1b: unknown member");

    // An empty source name drops the prefix. Both readers write to the same string, and each
    // failure replaces the text before it.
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
    // Only the start is compared, since the rest is the parser's own wording. The input contains a
    // line break, yet the message has to stay on one line.
    EXPECT_EQ(error.rfind("not valid JSON: parse error", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_FALSE(JsonReader("no/such/file.json", error).ReadFile(out));
    EXPECT_EQ(error, "no/such/file.json: cannot be read");
    // The cut text is 40 characters long: the opening quote, 36 letters and three dots, with no
    // closing quote.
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
    // The bounds choose the wording: a lone minimum of 1 or 0 has its own phrase, two limits are
    // spelled out as a range, and equal limits shrink to the single value. 4294967296 is 2^32,
    // which would become 0 if it were cut to 32 bits.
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
            // A refused value must leave the caller's variable untouched, which the odd starting
            // value makes visible.
            EXPECT_EQ(out, -7);
        }
    }
    std::string error;
    JsonReader read("", error);
    double d = 0;
    EXPECT_FALSE(read.NumberValue(Parsed("0"), "/d", d, JsonReader::SIGN::POSITIVE));
    EXPECT_EQ(error, "/d: expected a positive number, got 0");
    float f = 0;
    // 1e300 is a valid double but lies far beyond the largest float, about 3.4e38.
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
    // The strict IntValue refuses 3.0; the record read accepts it because nothing is lost in
    // making it 3.
    EXPECT_TRUE(read.RecordInt(object, "", "i", i));
    EXPECT_EQ(i, 3);
    int kept = 42;
    EXPECT_TRUE(read.RecordInt(object, "", "absent", kept));
    EXPECT_EQ(kept, 42);
    std::string s = "keep";
    EXPECT_TRUE(read.RecordText(object, "", "s", s));
    EXPECT_EQ(s, "keep");
    // Starts out non-null so that the read is seen to clear it. Unlike a text, a null list does
    // not keep the earlier value.
    const Json* list = &object;
    EXPECT_TRUE(read.RecordList(object, "", "l", list));
    EXPECT_EQ(list, nullptr);
    EXPECT_TRUE(error.empty());

    EXPECT_FALSE(read.RecordInt(object, "", "t", i));
    EXPECT_EQ(error, R"(/t: expected an integer, got "x")");
    bool b = false;
    EXPECT_FALSE(read.Bool(object, "", "i", b, false));
    EXPECT_EQ(error, "/i: expected true or false, got 3.0");
}

// Every number a record holds is checked where it is read: a value that is no finite number in its
// range leaves the member at its default and is noted with the member and the stored value. Only
// a value of the wrong kind fails the read.
TEST(JsonReader, RecordNumbersOutOfRangeKeepTheirDefaultAndAreNoted) {
    const Json object = Parsed(R"({"whole":7,"half":3.5,"big":4294967296,"huge":1e300,"neg":-2,)"
                               R"("none":null,"list":[{"level":-5}],"text":"5"})");
    struct IntCase {
        const char* name;
        long long min;
        long long max;
        int read;
        const char* noted;  // the stored value as noted, or null when taken
    };
    // The default is 11, so a read of 11 means the stored value was refused. The same 7 passes
    // with the full range and fails with 0 to 5.
    const IntCase ints[] = {
        {"whole", INT_MIN, INT_MAX, 7, nullptr},  {"whole", 0, 5, 11, "7"},
        {"half", INT_MIN, INT_MAX, 11, "3.5"},    {"big", INT_MIN, INT_MAX, 11, "4294967296"},
        {"huge", INT_MIN, INT_MAX, 11, "1e+300"}, {"neg", 0, INT_MAX, 11, "-2"},
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.name);
        std::string error;
        JsonReader read("", error);
        std::vector<JsonReader::Replaced> notes;
        read.CollectReplaced(&notes);
        int value = 11;
        // The read succeeds even when the number is refused; only the note tells the two outcomes
        // apart for the caller.
        ASSERT_TRUE(read.RecordInt(object, "", c.name, value, c.min, c.max)) << error;
        EXPECT_EQ(value, c.read);
        // This takes 11 to mean "refused", so no case may store a valid 11.
        ASSERT_EQ(notes.size(), value == 11 ? 1u : 0u);
        if (notes.empty()) continue;
        EXPECT_EQ(notes[0].member, c.name);
        if (c.noted != nullptr) {
            EXPECT_EQ(notes[0].value, c.noted);
        }
        EXPECT_EQ(notes[0].used, "11");
    }

    struct NumberCase {
        const char* name;
        double min;
        double max;
        double read;
        bool noted;
    };
    // A null number is noted while an absent one is not, though both leave 0.25 in place. That is
    // why the note is expected separately from the value.
    const NumberCase numbers[] = {
        {"half", -DBL_MAX, DBL_MAX, 3.5, false}, {"huge", -1e299, 1e299, 0.25, true},
        {"none", -DBL_MAX, DBL_MAX, 0.25, true}, {"neg", 0, DBL_MAX, 0.25, true},
        {"absent", 0, 1, 0.25, false},
    };
    for (const NumberCase& c : numbers) {
        SCOPED_TRACE(c.name);
        std::string error;
        JsonReader read("", error);
        std::vector<JsonReader::Replaced> notes;
        read.CollectReplaced(&notes);
        double value = 0.25;
        ASSERT_TRUE(read.RecordNumber(object, "", c.name, value, c.min, c.max)) << error;
        EXPECT_EQ(value, c.read);
        EXPECT_EQ(notes.size(), c.noted ? 1u : 0u);
    }

    // Inside a list the member is named as a player's support reads it; without a list of its
    // own the note goes to the process-wide sink.
    std::vector<JsonReader::Replaced> sunk;
    // The lambda holds a reference to the local list, so the sink has to be removed before this
    // test ends.
    JsonReader::SetReplacedSink([&sunk](const JsonReader::Replaced& pNote) { sunk.push_back(pNote); });
    std::string error;
    JsonReader read("", error);
    int level = 1;
    // -5 is below the minimum of 1. The JSON path /list/0 turns into list[0] in the note.
    EXPECT_TRUE(read.RecordInt(object["list"][0], "/list/0", "level", level, 1));
    JsonReader::SetReplacedSink(nullptr);
    EXPECT_EQ(level, 1);
    ASSERT_EQ(sunk.size(), 1u);
    EXPECT_EQ(sunk[0].member, "list[0].level");
    EXPECT_EQ(sunk[0].value, "-5");
    double number = 0;
    // A text is the wrong kind even when it holds digits, so this read fails instead of keeping
    // the default.
    EXPECT_FALSE(read.RecordNumber(object, "", "text", number));
    EXPECT_EQ(error, R"(/text: expected a number, got "5")");
}

// A record holding a number past the double range loses that member only.
TEST(JsonReader, RecordNumbersPastTheDoubleRangeLoseOnlyTheirMember) {
    std::string error;
    JsonReader read("", error);
    Json object;
    // Both numbers overflow a double, yet the parse must succeed so that the other members
    // survive.
    ASSERT_TRUE(read.ParseObject(R"({"level":1e999,"cash":-2e400,"name":"1e999","n":[3]})", object)) << error;
    std::vector<JsonReader::Replaced> notes;
    read.CollectReplaced(&notes);
    int level = 1;
    double cash = 0;
    EXPECT_TRUE(read.RecordInt(object, "", "level", level));
    EXPECT_TRUE(read.RecordNumber(object, "", "cash", cash));
    EXPECT_EQ(level, 1);
    // The overflowing value arrives as the lowest finite double, which the default range admits,
    // so it is taken without a note. The single note belongs to level, whose value does not fit an
    // int.
    EXPECT_EQ(cash, -DBL_MAX);
    EXPECT_EQ(notes.size(), 1u);
    EXPECT_EQ(object["name"], "1e999");  // texts are not numbers
    EXPECT_EQ(object["n"][0], 3);
    // The closing brace is missing: tolerance for huge numbers must not hide text that is really
    // broken.
    EXPECT_FALSE(read.ParseObject(R"({"level":1e999)", object));
    EXPECT_EQ(error.rfind("not valid JSON", 0), 0u) << error;
}

}  // namespace
}  // namespace ferro::platform

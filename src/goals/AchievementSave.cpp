/*
 * Converts the achievement record to and from its JSON text and checks such a text for the save
 * check. Reading is strict about types and flag texts but mends a low level, and Count mends a bad
 * count later. CheckText therefore goes back to the raw values to report what the other two would
 * quietly correct.
 */
#include "goals/AchievementSave.h"

#include <cmath>
#include <cstddef>

#include "core/ToolCollection.h"
#include "persistence/RecordJson.h"
#include "platform/JsonReader.h"

namespace ferro::goals {

using persistence::RecordJson;

// Flags and the two double values are stored as text and the level and list position as numbers;
// ReadText expects the same types, so both must change together.
std::string AchievementSave::ToText() const {
    RecordJson::OrderedJson list = RecordJson::OrderedJson::array();
    for (const AchievementSaveEntry& entry : achievements) {
        RecordJson::OrderedJson j;
        j["name"] = entry.name;
        j["l"] = entry.l;
        j["cv"] = entry.cv;
        j["a"] = RecordJson::FlagText(entry.a);
        j["c"] = RecordJson::FlagText(entry.c);
        j["g"] = entry.g;
        j["listOrder"] = entry.listOrder;
        list.push_back(std::move(j));
    }
    RecordJson::OrderedJson record;
    record["achievements"] = std::move(list);
    return RecordJson::Write(record);
}

bool AchievementSave::ReadText(const std::string& pText, std::string& pError) {
    // After a failure the list holds the entries ahead of the bad one, so a caller must drop the
    // record when this returns false.
    achievements.clear();
    platform::JsonReader read("", pError);
    RecordJson::Json root;
    if (!read.ParseObject(pText, root)) return false;
    const RecordJson::Json* list = nullptr;
    if (!read.RecordList(root, "", "achievements", list)) return false;
    // A record without the list is valid and simply holds no achievements.
    if (list == nullptr) return true;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const RecordJson::Json& value = (*list)[i];
        const std::string path = platform::JsonReader::Join("/achievements", i);
        if (!read.Object(value, path)) return false;
        AchievementSaveEntry entry;
        // These match the defaults of entry.a and entry.c.
        std::string active = "True", collected = "False";
        if (!read.RecordText(value, path, "name", entry.name) || !read.RecordInt(value, path, "l", entry.l) ||
            !read.RecordText(value, path, "cv", entry.cv) || !read.RecordText(value, path, "a", active) ||
            !read.RecordText(value, path, "c", collected) || !read.RecordText(value, path, "g", entry.g) ||
            !read.RecordInt(value, path, "listOrder", entry.listOrder))
            return false;
        if (!RecordJson::TryParseFlag(active, entry.a))
            return read.Fail(path + "/a", "expected \"True\" or \"False\", got " + RecordJson::Quote(active));
        if (!RecordJson::TryParseFlag(collected, entry.c))
            return read.Fail(path + "/c",
                             "expected \"True\" or \"False\", got " + RecordJson::Quote(collected));
        double count = 0;
        // Only the form is tested here; a count such as -3 passes and stays in the text until
        // Count turns it into 0.
        if (!core::ToolCollection::TryParseGeneralDouble(entry.cv, count))
            return read.Fail(path + "/cv", "expected a number text, got " + RecordJson::Quote(entry.cv));
        // A saved level of -2 becomes 1 instead of costing the player the whole record.
        if (entry.l < 1) entry.l = 1;
        achievements.push_back(std::move(entry));
    }
    return true;
}

bool AchievementSave::CheckText(const std::string& pText, std::string& pReason) {
    platform::JsonReader read("", pReason);
    RecordJson::Json root;
    if (!read.ParseObject(pText, root)) return false;
    AchievementSave record;
    if (!record.ReadText(pText, pReason)) return false;
    const RecordJson::Json* list = nullptr;
    // The result can be ignored, as ReadText has just accepted the same list.
    read.RecordList(root, "", "achievements", list);
    for (std::size_t i = 0; list != nullptr && i < list->size(); ++i) {
        const std::string path = platform::JsonReader::Join("/achievements", i);
        int level = 1;
        // Taken from the raw JSON, since ReadText has already lifted levels below 1 in its own
        // entries.
        read.RecordInt((*list)[i], path, "l", level);
        if (level < 1) return read.Fail(path + "/l", "expected a level from 1, got " + std::to_string(level));
        double count = 0;
        // Index i fits both lists, because a successful ReadText adds exactly one entry for each
        // list element.
        core::ToolCollection::TryParseGeneralDouble(record.achievements[i].cv, count);
        if (!std::isfinite(count) || count < 0)
            return read.Fail(path + "/cv",
                             "expected a count from 0, got " + RecordJson::Quote(record.achievements[i].cv));
    }
    return true;
}

double AchievementSave::Count(const AchievementSaveEntry& pEntry) {
    double count = 0;
    // A text of 12.5 gives 12.5, while -3, an infinite value or a text that is no number gives 0.
    if (!core::ToolCollection::TryParseGeneralDouble(pEntry.cv, count) || !std::isfinite(count) || count < 0)
        return 0;
    return count;
}

}  // namespace ferro::goals

#pragma once
#include <string>
#include <vector>

namespace ferro::goals {

// One achievement in the achievement record.
struct AchievementSaveEntry {
    std::string name;
    int l = 1;
    std::string cv = "0";  // currentCount, general number text
    bool a = true;
    bool c = false;
    std::string g = "0";  // goal, general number text; written, never read
    int listOrder = 0;
};

// The achievement record, one per world under "Achievements_W" + world number.
struct AchievementSave {
    std::vector<AchievementSaveEntry> achievements;

    std::string ToText() const;
    // Refuses texts that are no record of this layout, with the reason in pError. Levels below 1
    // read as 1, counts that are no finite number or negative as 0.
    bool ReadText(const std::string& pText, std::string& pError);
    // For the save check: the text reads, and holds no level below 1 and no count that is no
    // finite number or negative.
    static bool CheckText(const std::string& pText, std::string& pReason);
    // The count of an entry as a number.
    static double Count(const AchievementSaveEntry& pEntry);
};

}  // namespace ferro::goals

// The skill tree of a world file: `{"saveKey": ..., "tree": [skill, ...]}`.
#include "factories/WorldFileLoader.h"

namespace ferro::factories {

using nlohmann::json;
using SIGN = platform::JsonReader::SIGN;

namespace {
// The highest SKILLDESCRIPTIONTYPE (PERCENTNAGATIVE).
constexpr int kLastDescriptionType = 4;
// More levels than any tree needs; keeps a typo from making a skill endless.
constexpr int kMaxSteps = 1000;
}  // namespace

// Skills are read in two passes. The first checks each entry and appends it to world_.skills; the
// second resolves dependencies once all ids are known, so a skill may depend on one that stands
// later in the array. A file without "skills" is accepted and adds nothing. After a failure the
// skills read so far are still in world_.skills.
bool WorldFileLoader::ReadSkills(const json& pRoot) {
    const json* skills = read_.Member(pRoot, "", "skills", false);
    if (skills == nullptr) return true;
    const std::string root = "/skills";
    if (!read_.Object(*skills, root) || !read_.OnlyKnown(*skills, root, {"saveKey", "tree"}) ||
        !read_.Text(*skills, root, "saveKey", world_.skillSaveKey, true))
        return false;
    const json* tree = read_.Member(*skills, root, "tree", true);
    const std::string treePath = root + "/tree";
    if (tree == nullptr || !read_.Array(*tree, treePath)) return false;

    // Both curves of a skill share this reader. All three members are asked for as required, with
    // steps bounded by 1 and kMaxSteps, and the && chain stops at the first bad member, so the
    // error is about that one.
    auto curve = [&](const json& pSkill, const std::string& pPath, const char* pName,
                     economy::LinearParameters& pOut) {
        const json* value = read_.Member(pSkill, pPath, pName, true);
        const std::string path = platform::JsonReader::Join(pPath, pName);
        return value != nullptr && read_.Object(*value, path) &&
               read_.OnlyKnown(*value, path, {"startValue", "skillMultiplier", "steps"}) &&
               read_.Float(*value, path, "startValue", pOut.startValue, true) &&
               read_.Float(*value, path, "skillMultiplier", pOut.skillMultiplier, true) &&
               read_.Int(*value, path, "steps", pOut.steps, true, 1, kMaxSteps);
    };

    for (std::size_t i = 0; i < tree->size(); ++i) {
        const json& value = (*tree)[i];
        const std::string path = platform::JsonReader::Join(treePath, i);
        if (!read_.Object(value, path) ||
            !read_.OnlyKnown(value, path,
                             {"id", "name", "description", "dependentID", "descriptionType", "lockedValue",
                              "costParameters", "skillParameters", "idleLength", "node"}))
            return false;
        // A fresh SkillInfo for each entry keeps an absent optional member, such as idleLength, at
        // its default instead of the previous skill's value.
        SkillInfo skill;
        platform::Vec3 node;
        if (!read_.Int(value, path, "id", skill.id, true, 1) ||
            !read_.Text(value, path, "name", skill.name, true) ||
            !read_.Text(value, path, "description", skill.description, true, false) ||
            !read_.Int(value, path, "descriptionType", skill.descriptionType, true, 0,
                       kLastDescriptionType) ||
            !read_.Float(value, path, "lockedValue", skill.lockedValue, true) ||
            !curve(value, path, "costParameters", skill.costParameters) ||
            !curve(value, path, "skillParameters", skill.skillParameters) ||
            !read_.Bool(value, path, "idleLength", skill.idleLength, false) ||
            !read_.Point(value, path, "node", node, true))
            return false;
        // Only x and y are kept; the z of the point is dropped.
        skill.nodeX = node.x;
        skill.nodeY = node.y;
        const json* dependents = nullptr;
        if (!read_.List(value, path, "dependentID", dependents)) return false;
        // A null list after a successful read means that the skill depends on nothing.
        if (dependents != nullptr) {
            for (std::size_t k = 0; k < dependents->size(); ++k) {
                int id = 0;
                if (!read_.IntValue((*dependents)[k], platform::JsonReader::Join(path + "/dependentID", k),
                                    id, 1))
                    return false;
                skill.dependentID.push_back(id);
            }
        }
        // Only earlier skills are in the list at this point, so the later of two equal ids is
        // reported: with ids 3, 5, 3 the error names /skills/tree/2/id.
        for (const SkillInfo& other : world_.skills)
            if (other.id == skill.id)
                return read_.Fail(path + "/id", "duplicate skill id " + std::to_string(skill.id) + " (also " +
                                                    Quote(other.name) + ")");
        // Appending exactly one skill per entry keeps positions equal to those in the JSON array,
        // provided the list began empty. The second pass relies on this when it builds error paths
        // from i.
        world_.skills.push_back(std::move(skill));
    }
    // Every dependency names a skill of the tree, so that no skill waits for one that never comes.
    for (std::size_t i = 0; i < world_.skills.size(); ++i) {
        const SkillInfo& skill = world_.skills[i];
        for (std::size_t k = 0; k < skill.dependentID.size(); ++k) {
            bool found = false;
            for (const SkillInfo& other : world_.skills) found = found || other.id == skill.dependentID[k];
            // A skill's own id is found in the list too, so self-dependency needs its own test.
            // Skill 4 listing 4 ends in "skill 4 is the skill itself", while an unknown 9 ends in
            // "skill 9 is not in the tree".
            if (!found || skill.dependentID[k] == skill.id)
                return read_.Fail(
                    platform::JsonReader::Join(platform::JsonReader::Join(treePath, i) + "/dependentID", k),
                    "skill " + std::to_string(skill.dependentID[k]) +
                        (found ? " is the skill itself" : " is not in the tree"));
        }
    }
    return true;
}

}  // namespace ferro::factories

#pragma once
#include <set>
#include <string>

namespace ferro::factories {

// The permission keys the tutorials hand out ("AUTOPRODUCTION", "IDLECASH", ...). Until the
// tutorial engine takes this place every gate is open; a scene may place one with some gates
// closed (`scene.Place<TutorialGates>(gates)`).
class TutorialGates {
public:
    static constexpr const char* kTypeName = "TutorialGates";

    virtual ~TutorialGates() = default;
    virtual bool CheckTutorial(const std::string& pKey) const { return closed.count(pKey) == 0; }

    void Close(const std::string& pKey) { closed.insert(pKey); }
    void Open(const std::string& pKey) { closed.erase(pKey); }

    std::set<std::string> closed;
};

// The gate of the active scene; open when the scene has no gates at all.
bool CheckTutorial(const std::string& pKey);

}  // namespace ferro::factories

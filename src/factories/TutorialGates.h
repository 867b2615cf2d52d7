#pragma once
#include <set>
#include <string>
#include <string_view>

namespace ferro::factories {

// The permission keys the tutorials hand out ("AUTOPRODUCTION", "IDLECASH", ...). Until the
// tutorial engine takes this place every gate is open; a scene may place one with some gates
// closed (`scene.Place<TutorialGates>(gates)`).
class TutorialGates {
  public:
    static constexpr const char* kTypeName = "TutorialGates";

    virtual ~TutorialGates() = default;
    // Asked many times a frame with literal keys: a view keeps that free of allocations.
    virtual bool CheckTutorial(std::string_view pKey) const { return closed.find(pKey) == closed.end(); }

    void Close(const std::string& pKey) { closed.insert(pKey); }
    void Open(const std::string& pKey) { closed.erase(pKey); }

    std::set<std::string, std::less<>> closed;
};

// The gate of the active scene; open when the scene has no gates at all.
bool CheckTutorial(std::string_view pKey);

}  // namespace ferro::factories

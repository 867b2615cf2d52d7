#include "factories/TutorialGates.h"

#include "core/Singleton.h"

namespace ferro::factories {

bool CheckTutorial(std::string_view pKey) {
    // Asked by every factory on every change of the cash: the search is kept until the scene changes.
    const TutorialGates* gates = core::Singleton<TutorialGates>::KeptFind();
    return gates == nullptr || gates->CheckTutorial(pKey);
}

}  // namespace ferro::factories

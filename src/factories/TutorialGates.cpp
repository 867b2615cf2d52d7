#include "factories/TutorialGates.h"

#include "core/Singleton.h"

namespace ferro::factories {

bool CheckTutorial(const std::string& pKey) {
    const TutorialGates* gates = core::Singleton<TutorialGates>::Find();
    return gates == nullptr || gates->CheckTutorial(pKey);
}

}  // namespace ferro::factories

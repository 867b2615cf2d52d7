#include "factories/TutorialGates.h"

#include "core/Singleton.h"

namespace ferro::factories {

bool CheckTutorial(std::string_view pKey) {
    const TutorialGates* gates = core::Singleton<TutorialGates>::Find();
    return gates == nullptr || gates->CheckTutorial(pKey);
}

}  // namespace ferro::factories

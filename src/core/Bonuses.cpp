#include "core/Bonuses.h"

#include "core/App.h"

namespace ferro::core {

namespace {
template <typename T>
const T& Provided() {
    static const T neutral;
    App* app = App::Current();
    Scene* scene = app != nullptr ? app->activeScene() : nullptr;
    const T* found = scene != nullptr ? scene->Find<T>() : nullptr;
    return found != nullptr ? *found : neutral;
}
}  // namespace

const BoosterState& Boosters() {
    return Provided<BoosterState>();
}
const ManagerFactors& Managers() {
    return Provided<ManagerFactors>();
}
const SkillFactors& Skills() {
    return Provided<SkillFactors>();
}

}  // namespace ferro::core

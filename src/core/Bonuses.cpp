#include "core/Bonuses.h"

#include <cstdint>

#include "core/App.h"

namespace ferro::core {

namespace {
// The factors are read for every vehicle on every tick: the search of the scene's entries is
// kept until the active scene or any scene's entries change.
template <typename T>
const T& Provided() {
    static const T neutral;
    static const Scene* cachedScene = nullptr;
    static std::uint64_t cachedGeneration = 0;
    static const T* cached = &neutral;
    App* app = App::Current();
    Scene* scene = app != nullptr ? app->activeScene() : nullptr;
    const std::uint64_t generation = Scene::Generation();
    if (scene != cachedScene || generation != cachedGeneration || generation == 0) {
        const T* found = scene != nullptr ? scene->Find<T>() : nullptr;
        cached = found != nullptr ? found : &neutral;
        cachedScene = scene;
        cachedGeneration = generation;
    }
    return *cached;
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

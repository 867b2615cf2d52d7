#pragma once
#include <cstdint>

#include "core/GameManager.h"
#include "core/Singleton.h"
#include "economy/ValueLibrary.h"
#include "factories/FactoryAreaManager.h"

// The managers every part of a factory's rules reaches; shared by the FactoryController*.cpp files
// and by the rules that ask for them on every frame (the managers' timers, the harbour's wait).
namespace ferro::factories::controller {

// The scene's T as `core::Singleton` finds it, the search kept until the app, its active scene or
// any scene's entries change: a factory asks for these on every change of the cash and for every
// offer the player or the bot looks at. A T that is missing is searched (and, with pLogMissing,
// logged) on every call, as before.
template <typename T>
T* Kept(bool pLogMissing) {
    struct Search {
        const core::App* app = nullptr;
        const core::Scene* scene = nullptr;
        std::uint64_t generation = 0;
        T* found = nullptr;
    };
    thread_local Search kept;
    core::App* app = core::App::Current();
    const core::Scene* scene = app != nullptr ? app->activeScene() : nullptr;
    const std::uint64_t generation = core::Scene::Generation();
    if (kept.found != nullptr && kept.app == app && kept.scene == scene && kept.generation == generation &&
        generation != 0)
        return kept.found;
    T* found = pLogMissing ? core::Singleton<T>::Instance() : core::Singleton<T>::Find();
    kept = Search{app, scene, generation, found};
    return found;
}

inline economy::ValueLibrary* Library() {
    return Kept<economy::ValueLibrary>(true);
}
inline core::GameManager* Game() {
    return Kept<core::GameManager>(true);
}
inline FactoryAreaManager* Area() {
    return Kept<FactoryAreaManager>(false);
}

inline int WorldNumber() {
    const economy::ValueLibrary* library = Library();
    return library != nullptr ? library->worldNumber : 1;
}

}  // namespace ferro::factories::controller

#pragma once
#include <cstdint>

#include "core/App.h"
#include "core/Scene.h"

namespace ferro::ui {

// What core::Singleton<T>::Find gives, for the interface's per-frame lookups: the search of the
// active scene's entries is kept until the app, the active scene or any scene's entries change.
template <typename T>
T* SceneFind() {
    static const core::App* cachedApp = nullptr;
    static const core::Scene* cachedScene = nullptr;
    static std::uint64_t cachedGeneration = 0;
    static T* cached = nullptr;
    core::App* app = core::App::Current();
    core::Scene* scene = app != nullptr ? app->activeScene() : nullptr;
    const std::uint64_t generation = core::Scene::Generation();
    if (app != cachedApp || scene != cachedScene || generation != cachedGeneration || generation == 0) {
        cached = scene != nullptr ? scene->Find<T>() : nullptr;
        cachedApp = app;
        cachedScene = scene;
        cachedGeneration = generation;
    }
    return cached;
}

}  // namespace ferro::ui

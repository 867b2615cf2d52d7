#pragma once
#include <cstdint>
#include <string>

#include "core/App.h"

namespace ferro::core {

// Every manager declares `static constexpr const char* kTypeName = "...";` so that a missing
// instance can be named in the log.
template <typename T>
std::string TypeNameOf() {
    return T::kTypeName;
}

inline std::string MissingInstanceMessage(const std::string& pTypeName) {
    return "An instance of " + pTypeName + " is needed in the scene, but there is none.";
}

// One instance per scene, found in the active scene. Missing is an error, answered with null.
template <typename T>
class Singleton {
  public:
    static T* Instance() {
        App* app = App::Current();
        if (app == nullptr) return nullptr;
        Scene* scene = app->activeScene();
        T* found = scene != nullptr ? scene->Find<T>() : nullptr;
        if (found == nullptr) app->log().Error(MissingInstanceMessage(TypeNameOf<T>()));
        return found;
    }
    // The same lookup without the error line, for code that works with and without T.
    static T* Find() {
        App* app = App::Current();
        Scene* scene = app != nullptr ? app->activeScene() : nullptr;
        return scene != nullptr ? scene->Find<T>() : nullptr;
    }
    // The same two for lookups made many times a frame: the search is kept until the app, its
    // active scene or any scene's entries change. A missing T is searched for (and Instance
    // logs it) on every call, as without the keeping.
    static T* KeptInstance() { return Kept(true); }
    static T* KeptFind() { return Kept(false); }

  private:
    static T* Kept(bool pLogMissing) {
        struct Search {
            const App* app = nullptr;
            const Scene* scene = nullptr;
            std::uint64_t generation = 0;
            T* found = nullptr;
        };
        thread_local Search kept;
        App* app = App::Current();
        const Scene* scene = app != nullptr ? app->activeScene() : nullptr;
        const std::uint64_t generation = Scene::Generation();
        if (kept.found != nullptr && kept.app == app && kept.scene == scene &&
            kept.generation == generation && generation != 0)
            return kept.found;
        T* found = pLogMissing ? Instance() : Find();
        kept = Search{app, scene, generation, found};
        return found;
    }
};

// One instance for the whole run, held by the App. The first access creates it when absent,
// noting that with an informational line.
template <typename T>
class SingletonPermanent {
  public:
    static T* Instance() {
        App* app = App::Current();
        if (app == nullptr) return nullptr;
        if (T* found = app->permanent().Find<T>()) return found;
        app->log().Info(MissingInstanceMessage(TypeNameOf<T>()));
        return &app->permanent().Add<T>();
    }
};

}  // namespace ferro::core

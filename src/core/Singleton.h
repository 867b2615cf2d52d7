#pragma once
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

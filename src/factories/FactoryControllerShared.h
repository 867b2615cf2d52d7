#pragma once
#include "core/GameManager.h"
#include "core/Singleton.h"
#include "economy/ValueLibrary.h"
#include "factories/FactoryAreaManager.h"

// The managers every part of a factory's rules reaches; shared by the FactoryController*.cpp files
// and by the rules that ask for them on every frame (the managers' timers, the harbour's wait).
namespace ferro::factories::controller {

inline economy::ValueLibrary* Library() {
    return core::Singleton<economy::ValueLibrary>::KeptInstance();
}
inline core::GameManager* Game() {
    return core::Singleton<core::GameManager>::KeptInstance();
}
inline FactoryAreaManager* Area() {
    return core::Singleton<FactoryAreaManager>::KeptFind();
}

inline int WorldNumber() {
    const economy::ValueLibrary* library = Library();
    return library != nullptr ? library->worldNumber : 1;
}

}  // namespace ferro::factories::controller

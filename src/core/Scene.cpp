#include "core/Scene.h"

namespace ferro::core {

Scene::~Scene() {
    // Later managers may refer to earlier ones, so they go first.
    while (!entries_.empty()) entries_.pop_back();
    ++generation_;
}

}  // namespace ferro::core

#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ferro::core {

// A key per type, unique within the program, used to find a scene's managers.
template <typename T>
const void* TypeKey() {
    static const char key = 0;
    return &key;
}

// A scene (intro, world, switch) owns its per-scene managers and lets them find each other.
// Managers are registered in their start-up order and destroyed in reverse order with the scene.
class Scene {
  public:
    explicit Scene(std::string pName = "") : name_(std::move(pName)) { ++generation_; }
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }

    // Places a manager in the scene; the scene owns it from now on.
    template <typename T, typename... Args>
    T& Add(Args&&... pArgs) {
        auto owned = std::make_unique<Holder<T>>(std::forward<Args>(pArgs)...);
        T& ref = owned->value;
        entries_.push_back(Entry{TypeKey<T>(), &ref, std::move(owned)});
        ++generation_;
        return ref;
    }

    // Registers an object that lives elsewhere (a test's stack object, say) under its type.
    template <typename T>
    void Place(T& pObject) {
        entries_.push_back(Entry{TypeKey<T>(), &pObject, nullptr});
        ++generation_;
    }

    // Forgets an object placed with Place (it is going away before the scene).
    template <typename T>
    void Remove(T& pObject) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->key == TypeKey<T>() && it->object == &pObject && it->owned == nullptr) {
                entries_.erase(it);
                ++generation_;
                return;
            }
        }
    }

    // The latest registration of the type wins, so a test's stand-in placed over a scene's own
    // manager is the one found.
    template <typename T>
    T* Find() const {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
            if (it->key == TypeKey<T>()) return static_cast<T*>(it->object);
        return nullptr;
    }

    // Changes whenever any scene is made, destroyed or gains or loses an entry, so that a lookup
    // kept from before (the factors read every tick) knows when to search again.
    static std::uint64_t Generation() { return generation_; }

  private:
    static inline std::uint64_t generation_ = 0;

    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <typename T>
    struct Holder : HolderBase {
        template <typename... Args>
        explicit Holder(Args&&... pArgs) : value(std::forward<Args>(pArgs)...) {}
        T value;
    };
    struct Entry {
        const void* key;
        void* object;
        std::unique_ptr<HolderBase> owned;
    };

    std::string name_;
    std::vector<Entry> entries_;
};

}  // namespace ferro::core

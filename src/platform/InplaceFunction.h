/*
 * Wraps a callable in a fixed buffer inside the object, reached through a table of three plain
 * functions that invoke, move and destroy it. The pointer to that table is also the emptiness
 * flag: null means the buffer holds no live callable. Construction fills the buffer and then sets
 * the pointer, a move carries both over and empties the source, and Reset destroys what is held.
 */
#pragma once
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace ferro::platform {

template <typename Signature, std::size_t Capacity>
class InplaceFunction;

// A move-only callable that keeps what it calls inside itself and never touches the heap.
// For actions made many times a second (the completion of every container flight), where
// std::function would allocate for anything larger than two pointers. A callable that does not
// fit is a compile error, not a silent allocation.
template <typename R, typename... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
  public:
    InplaceFunction() noexcept = default;
    InplaceFunction(std::nullptr_t) noexcept {}

    // The conditions keep this template from taking over moves and nullptr, which have
    // constructors of their own.
    template <typename F, typename T = std::decay_t<F>,
              typename = std::enable_if_t<!std::is_same_v<T, InplaceFunction> &&
                                          !std::is_same_v<T, std::nullptr_t> &&
                                          std::is_invocable_r_v<R, T&, Args...>>>
    InplaceFunction(F&& pCallable) {
        static_assert(sizeof(T) <= Capacity,
                      "the callable's captures do not fit: capture less or raise the capacity");
        static_assert(alignof(T) <= alignof(std::max_align_t), "the callable needs a stricter alignment");
        static_assert(std::is_nothrow_move_constructible_v<T>, "the callable must move without throwing");
        ::new (static_cast<void*>(storage_)) T(std::forward<F>(pCallable));
        ops_ = &kOps<T>;
    }

    InplaceFunction(InplaceFunction&& pOther) noexcept { TakeFrom(pOther); }

    InplaceFunction& operator=(InplaceFunction&& pOther) noexcept {
        // Without this test a self-move would destroy the callable before taking it.
        if (this != &pOther) {
            Reset();
            TakeFrom(pOther);
        }
        return *this;
    }

    InplaceFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }

    InplaceFunction(const InplaceFunction&) = delete;
    InplaceFunction& operator=(const InplaceFunction&) = delete;

    ~InplaceFunction() { Reset(); }

    explicit operator bool() const noexcept { return ops_ != nullptr; }

    // The table is used without a check, so the object must not be empty: test it with operator
    // bool first.
    R operator()(Args... pArgs) { return ops_->invoke(storage_, std::forward<Args>(pArgs)...); }

  private:
    struct Ops {
        R (*invoke)(void*, Args&&...);
        // Builds the callable at pTo and ends the one at pFrom, so the source must not be
        // destroyed again.
        void (*move)(void* pTo, void* pFrom) noexcept;
        void (*destroy)(void*) noexcept;
    };

    template <typename T>
    static constexpr Ops kOps{
        [](void* p, Args&&... pArgs) -> R { return (*static_cast<T*>(p))(std::forward<Args>(pArgs)...); },
        [](void* pTo, void* pFrom) noexcept {
            ::new (pTo) T(std::move(*static_cast<T*>(pFrom)));
            static_cast<T*>(pFrom)->~T();
        },
        [](void* p) noexcept { static_cast<T*>(p)->~T(); },
    };

    void Reset() noexcept {
        if (ops_ == nullptr) return;
        const Ops* ops = ops_;
        // Cleared before the destroy call, so a callable whose destructor comes back to this
        // object finds it empty.
        ops_ = nullptr;
        ops->destroy(storage_);
    }

    // This object must be empty on entry, since whatever it held would be overwritten without
    // being destroyed.
    void TakeFrom(InplaceFunction& pOther) noexcept {
        if (pOther.ops_ == nullptr) return;
        pOther.ops_->move(storage_, pOther.storage_);
        ops_ = pOther.ops_;
        pOther.ops_ = nullptr;
    }

    alignas(std::max_align_t) unsigned char storage_[Capacity];
    const Ops* ops_ = nullptr;
};

}  // namespace ferro::platform

#pragma once
#include <memory>

namespace tl {

// A checked reference to something owned elsewhere (a screen object, a
// controller). It reads as empty once its target is gone, so a callback that
// arrives after its screen was rebuilt finds nothing and does nothing.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* target, std::weak_ptr<void> life) : _target(target), _life(std::move(life)) {}
    T* Get() const { return _life.expired() ? nullptr : _target; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool Alive() const { return !_life.expired(); }

private:
    T* _target = nullptr;
    std::weak_ptr<void> _life;
};

// Owned by the target; handed out as weak references.
class LifeToken {
public:
    LifeToken() : _token(std::make_shared<char>(0)) {}
    LifeToken(const LifeToken&) : LifeToken() {}
    LifeToken& operator=(const LifeToken&) { return *this; }
    std::weak_ptr<void> Weak() const { return _token; }
    void End() { _token.reset(); }

private:
    std::shared_ptr<char> _token;
};

}  // namespace tl

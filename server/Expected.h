#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <variant>

namespace tl::server {

// Failures of the outside world (SQLite, files, sockets) come back as values.
// A tiny stand-in for std::expected, which this toolchain only has in C++23.
template <class E>
struct Unexpected {
    E error;
};

template <class E>
Unexpected<E> MakeUnexpected(E error) { return Unexpected<E>{std::move(error)}; }

template <class T, class E>
class Expected {
public:
    Expected(T value) : _state(std::in_place_index<0>, std::move(value)) {}
    Expected(Unexpected<E> failure) : _state(std::in_place_index<1>, std::move(failure.error)) {}

    bool HasValue() const { return _state.index() == 0; }
    explicit operator bool() const { return HasValue(); }

    T& Value() { return std::get<0>(_state); }
    const T& Value() const { return std::get<0>(_state); }
    T& operator*() { return Value(); }
    const T& operator*() const { return Value(); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }

    const E& Error() const { return std::get<1>(_state); }

private:
    std::variant<T, E> _state;
};

template <class E>
class Expected<void, E> {
public:
    Expected() = default;
    Expected(Unexpected<E> failure) : _error(std::move(failure.error)), _failed(true) {}

    bool HasValue() const { return !_failed; }
    explicit operator bool() const { return HasValue(); }
    const E& Error() const { return _error; }

private:
    E _error{};
    bool _failed = false;
};

} // namespace tl::server

// Propagates a failure to the caller: TRY(storage.Open(path));
#define TL_TRY(expr)                                                 \
    do {                                                             \
        auto&& tlTryResult_ = (expr);                                \
        if (!tlTryResult_) return ::tl::server::MakeUnexpected(tlTryResult_.Error()); \
    } while (false)

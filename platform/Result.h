#pragma once
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace tl {

// A failure of the outside world (a file, the store, the network), carried as a value.
struct Error {
    std::string message;
};

template <class T>
class Result {
public:
    Result(T value) : _v(std::move(value)) {}
    Result(Error error) : _v(std::move(error)) {}
    bool Ok() const { return _v.index() == 0; }
    explicit operator bool() const { return Ok(); }
    T& Value() { return std::get<0>(_v); }
    const T& Value() const { return std::get<0>(_v); }
    T* operator->() { return &Value(); }
    T& operator*() { return Value(); }
    const Error& Err() const { return std::get<1>(_v); }

private:
    std::variant<T, Error> _v;
};

template <>
class Result<void> {
public:
    Result() = default;
    Result(Error error) : _error(std::move(error)) {}
    bool Ok() const { return !_error; }
    explicit operator bool() const { return Ok(); }
    const Error& Err() const { return *_error; }

private:
    std::optional<Error> _error;
};

inline Result<void> Success() { return {}; }

}  // namespace tl

// Returns the error of an expression of type Result<...> from the calling function.
#define TL_TRY(expr)                              \
    do {                                          \
        auto _tl_try_result = (expr);             \
        if (!_tl_try_result.Ok())                 \
            return ::tl::Error{_tl_try_result.Err()}; \
    } while (0)

#pragma once
// What a read of content gives back: the value, or the located error that
// stopped it. Asking a failed result for its value is a programming error.
//
//     Result<Json> document = readJsonFile(file, "levels/03.json");
//     if (!document) return document.error();
#include <cassert>
#include <optional>
#include <utility>
#include <variant>

#include "engine/json/AssetError.h"

namespace crown::engine {

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(AssetError error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return (assert(ok()), std::get<0>(state_)); }
    const T& value() const& { return (assert(ok()), std::get<0>(state_)); }
    T&& value() && { return (assert(ok()), std::get<0>(std::move(state_))); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const AssetError& error() const { return (assert(!ok()), std::get<1>(state_)); }

private:
    std::variant<T, AssetError> state_;
};

// A check or an action with nothing to give back but whether it worked.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(AssetError error) : error_(std::move(error)) {}
    // The error of another result, or success when it has none.
    Result(std::optional<AssetError> error) : error_(std::move(error)) {}

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    const AssetError& error() const { return (assert(!ok()), *error_); }

private:
    std::optional<AssetError> error_;
};

}  // namespace crown::engine

#pragma once
// How a component type describes itself to the registry:
//
//     void describe(Schema<jumpScript>& s) {
//         s.setting("pushForce", &jumpScript::pushForce);
//         s.operation("resetPinWeight", &jumpScript::startReset);
//     }
//
// Declare describe as a friend to reach private fields. A setting of numbers
// declares the bounds a scene's value must keep beside it:
//
//         s.setting("mass", &RigidBody::mass_).above(0);
//
// so a bad value fails at its place in the file, and `crownrun check-assets
// --describe TYPE` prints the same description. A text setting may name one
// of a list instead:
//
//         s.setting("look", &Visual::look).oneOf(kLookNames);
#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/schema/FieldCodec.h"
#include "engine/schema/Registry.h"

namespace crown::engine {

namespace detail {
// The numbers of a setting that bounds apply to, in the order a scene writes them.
inline std::vector<double> numbersOf(float v) {
    return {v};
}
inline std::vector<double> numbersOf(int v) {
    return {double(v)};
}
inline std::vector<double> numbersOf(Vec2 v) {
    return {v.x, v.y};
}
inline std::vector<double> numbersOf(Vec3 v) {
    return {v.x, v.y, v.z};
}

inline std::string boundText(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}
}  // namespace detail

// Settings whose every number can be bounded: numbers, integers, vectors.
template <class F>
concept Bounded = requires(const F& v) {
    detail::numbersOf(v);
};

template <class T>
class Schema;

// What Schema::setting returns: the bounds of the setting just described
// (each number of a vector keeps them), and the rest of the schema for the
// next description.
template <class T, class F>
class SettingChecks {
public:
    SettingChecks(Schema<T>& schema, FieldInfo& field) : schema_(schema), field_(field) {}

    SettingChecks& above(double bound) requires Bounded<F> {
        return add("above " + detail::boundText(bound), [bound](double v) { return v > bound; });
    }
    SettingChecks& atLeast(double bound) requires Bounded<F> {
        return add("at least " + detail::boundText(bound),
                   [bound](double v) { return v >= bound; });
    }
    SettingChecks& range(double low, double high) requires Bounded<F> {
        return add("from " + detail::boundText(low) + " to " + detail::boundText(high),
                   [low, high](double v) { return v >= low && v <= high; });
    }
    SettingChecks& oneOf(
        std::span<const std::string_view> names) requires std::same_as<F, std::string> {
        field_.names.assign(names.begin(), names.end());
        return *this;
    }

    template <class... A>
    auto setting(A&&... a) {
        return schema_.setting(std::forward<A>(a)...);
    }
    template <class... A>
    Schema<T>& state(A&&... a) {
        return schema_.state(std::forward<A>(a)...);
    }
    template <class... A>
    Schema<T>& operation(A&&... a) {
        return schema_.operation(std::forward<A>(a)...);
    }

private:
    SettingChecks& add(std::string text, std::function<bool(double)> holds) {
        field_.checks.push_back({std::move(text), std::move(holds)});
        return *this;
    }
    Schema<T>& schema_;
    FieldInfo& field_;  // the type's last field until the next is described
};

template <class T>
class Schema {
public:
    explicit Schema(TypeInfo& info) : info_(info) {}

    // A field a scene may set; it is readable too.
    template <class F>
    SettingChecks<T, F> setting(std::string_view name, F T::*member) {
        FieldInfo f;
        f.name = name;
        f.kind = FieldCodec<F>::kind();
        f.read = [member](const Component& c) {
            return FieldCodec<F>::encode(static_cast<const T&>(c).*member);
        };
        // The checks are declared after this; the type's record (on the heap,
        // never moved) holds them.
        f.write = [member, &info = info_, index = info_.fields.size()](
                      Component& c, const Json& value, ResolveContext& ctx) {
            F& field = static_cast<T&>(c).*member;
            const FieldInfo& self = info.fields[index];
            if constexpr (Bounded<F>) {
                if (!self.checks.empty()) {
                    F decoded = field;
                    if (auto error = FieldCodec<F>::decode(value, decoded, ctx); !error.empty())
                        return error;
                    const auto numbers = detail::numbersOf(decoded);
                    if (auto error = self.checkNumbers(numbers, value); !error.empty())
                        return error;
                    field = decoded;
                    return std::string();
                }
            }
            if constexpr (std::is_same_v<F, std::string>) {
                if (!self.names.empty()) {
                    const bool known =
                        value.is_string() &&
                        std::find(self.names.begin(), self.names.end(),
                                  value.get_ref<const std::string&>()) != self.names.end();
                    if (!known) {
                        std::vector<std::string_view> names(self.names.begin(), self.names.end());
                        return expected(nameList(names), value);
                    }
                }
            }
            return FieldCodec<F>::decode(value, field, ctx);
        };
        f.defaultValue = [member] {
            T fresh;
            return FieldCodec<F>::encode(fresh.*member);
        };
        if constexpr (std::is_enum_v<F>)
            for (std::string_view n : EnumNames<F>::names) f.names.emplace_back(n);
        info_.fields.push_back(std::move(f));
        return SettingChecks<T, F>(*this, info_.fields.back());
    }

    // A field that can be read (the simulator samples it) but not set.
    template <class F>
    Schema& state(std::string_view name, F T::*member) {
        return state(name, [member](const T& c) -> const F& { return c.*member; });
    }
    template <class Getter>
    requires std::invocable<Getter, const T&> Schema& state(std::string_view name, Getter getter) {
        using F = std::decay_t<std::invoke_result_t<Getter, const T&>>;
        FieldInfo f;
        f.name = name;
        f.kind = FieldCodec<F>::kind();
        f.settable = false;
        f.read = [getter](const Component& c) {
            return FieldCodec<F>::encode(getter(static_cast<const T&>(c)));
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // An operation a button, a notification or repeated invocation calls by name.
    Schema& operation(std::string_view name, void (T::*fn)()) {
        info_.operations.emplace_back(std::string(name),
                                      [fn](Component& c) { (static_cast<T&>(c).*fn)(); });
        return *this;
    }
    template <class Fn>
    requires std::invocable<Fn, T&> Schema& operation(std::string_view name, Fn fn) {
        info_.operations.emplace_back(std::string(name),
                                      [fn](Component& c) { fn(static_cast<T&>(c)); });
        return *this;
    }

private:
    TypeInfo& info_;
};

}  // namespace crown::engine

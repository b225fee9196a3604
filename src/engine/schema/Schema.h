#pragma once
// How a component type describes itself to the registry:
//
//     void describe(Schema<jumpScript>& s) {
//         s.setting("pushForce", &jumpScript::pushForce);
//         s.operation("resetPinWeight", &jumpScript::startReset);
//     }
//
// Declare describe as a friend to reach private fields.
#include <string_view>

#include "engine/schema/FieldCodec.h"
#include "engine/schema/Registry.h"

namespace crown::engine {

template <class T>
class Schema {
public:
    explicit Schema(TypeInfo& info) : info_(info) {}

    // A field a scene may set; it is readable too.
    template <class F>
    Schema& setting(std::string_view name, F T::*member) {
        FieldInfo f;
        f.name = name;
        f.kind = FieldCodec<F>::kind();
        f.read = [member](const Component& c) {
            return FieldCodec<F>::encode(static_cast<const T&>(c).*member);
        };
        f.write = [member](Component& c, const Json& value, ResolveContext& ctx) {
            return FieldCodec<F>::decode(value, static_cast<T&>(c).*member, ctx);
        };
        info_.fields.push_back(std::move(f));
        return *this;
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

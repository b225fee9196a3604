#pragma once
// Converts component fields to and from scene JSON. One specialisation per
// field type; decode returns an error message (empty on success) and leaves
// the field untouched on error.
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/core/SceneObject.h"
#include "engine/json/Json.h"

namespace crown::engine {

// What references in a scene resolve against while it is read.
class ResolveContext {
public:
    virtual ~ResolveContext() = default;
    // The object at a path of the scene being read, or null.
    virtual SceneObject* object(std::string_view path) = 0;
    // A template by its asset name, or null.
    virtual PrefabRef prefab(std::string_view name) = 0;
    // Why object(path) or prefab(name) found nothing, for the error message:
    // "no object at path ..." unless the context knows better (a path that
    // names two objects, a prefab file that is broken).
    virtual std::string missingObject(std::string_view path);
    virtual std::string missingPrefab(std::string_view name);
    // The number of the physics layer with this name in the assets being
    // read, or -1; without assets only layer 0 has a name, "Default".
    virtual int layer(std::string_view name);
};

template <class F, class Enable = void>
struct FieldCodec;  // no codec for this type: add a specialisation

namespace detail {
// A JSON number as a float: the message for one that is not a number, or
// that is too large for a float (1e39 is a finite double but no float).
inline std::string decodeFloat(const Json& j, float& out) {
    if (!j.is_number()) return expected("a number", j);
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max())
        return "expected a number within +-3.4e38, got " + j.dump();
    out = static_cast<float>(v);
    return {};
}
}  // namespace detail

template <>
struct FieldCodec<float> {
    static const char* kind() { return "number"; }
    static Json encode(float v) { return v; }
    static std::string decode(const Json& j, float& out, ResolveContext&) {
        return detail::decodeFloat(j, out);
    }
};

template <>
struct FieldCodec<int> {
    static const char* kind() { return "integer"; }
    static Json encode(int v) { return v; }
    static std::string decode(const Json& j, int& out, ResolveContext&) {
        if (!j.is_number_integer()) return expected("an integer", j);
        auto v = j.get<long long>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return expected("a 32-bit integer", j);
        out = static_cast<int>(v);
        return {};
    }
};

template <>
struct FieldCodec<bool> {
    static const char* kind() { return "bool"; }
    static Json encode(bool v) { return v; }
    static std::string decode(const Json& j, bool& out, ResolveContext&) {
        if (!j.is_boolean()) return expected("true or false", j);
        out = j.get<bool>();
        return {};
    }
};

template <>
struct FieldCodec<std::string> {
    static const char* kind() { return "string"; }
    static Json encode(const std::string& v) { return v; }
    static std::string decode(const Json& j, std::string& out, ResolveContext&) {
        if (!j.is_string()) return expected("a string", j);
        out = j.get<std::string>();
        return {};
    }
};

// The names a scene writes for the values of an enum, in the order of its
// values from 0. Every enum a setting or state holds specialises it:
//     template <> struct EnumNames<TextAlign> {
//         static constexpr std::string_view names[] = {"left", "center", "right"};
//     };
template <class E>
struct EnumNames;

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr auto& names = EnumNames<E>::names;
    static const char* kind() { return "name"; }
    static Json encode(E v) {
        const auto i = static_cast<size_t>(v);
        return i < std::size(names) ? Json(names[i]) : Json(static_cast<long long>(v));
    }
    static std::string decode(const Json& j, E& out, ResolveContext&) {
        if (j.is_string())
            for (size_t i = 0; i < std::size(names); ++i)
                if (j.get_ref<const std::string&>() == names[i]) {
                    out = static_cast<E>(i);
                    return {};
                }
        return expected(nameList(names), j);
    }
};

namespace detail {
template <int N>
std::string decodeFloats(const Json& j, float* out, const char* what) {
    if (!j.is_array() || j.size() != N) return expected(what, j);
    float tmp[N];
    for (int i = 0; i < N; ++i)
        if (auto problem = decodeFloat(j[i], tmp[i]); !problem.empty())
            return "item " + std::to_string(i) + ": " + problem;
    for (int i = 0; i < N; ++i) out[i] = tmp[i];
    return {};
}
}  // namespace detail

template <>
struct FieldCodec<Vec2> {
    static const char* kind() { return "vector2"; }
    static Json encode(Vec2 v) { return Json::array({v.x, v.y}); }
    static std::string decode(const Json& j, Vec2& out, ResolveContext&) {
        return detail::decodeFloats<2>(j, &out.x, "an array of 2 numbers");
    }
};

template <>
struct FieldCodec<Vec3> {
    static const char* kind() { return "vector3"; }
    static Json encode(Vec3 v) { return Json::array({v.x, v.y, v.z}); }
    static std::string decode(const Json& j, Vec3& out, ResolveContext&) {
        return detail::decodeFloats<3>(j, &out.x, "an array of 3 numbers");
    }
};

// Colours: [r, g, b, a].
template <>
struct FieldCodec<Vec4> {
    static const char* kind() { return "vector4"; }
    static Json encode(Vec4 v) { return Json::array({v.x, v.y, v.z, v.w}); }
    static std::string decode(const Json& j, Vec4& out, ResolveContext&) {
        return detail::decodeFloats<4>(j, &out.x, "an array of 4 numbers");
    }
};

// Rotations: three Euler angles in degrees in a scene; read back as x, y, z, w.
template <>
struct FieldCodec<Quat> {
    static const char* kind() { return "rotation"; }
    static Json encode(Quat q) { return Json::array({q.x, q.y, q.z, q.w}); }
    static std::string decode(const Json& j, Quat& out, ResolveContext&) {
        Vec3 degrees;
        if (auto error = detail::decodeFloats<3>(j, &degrees.x, "an array of 3 angles in degrees");
            !error.empty())
            return error;
        out = eulerDegrees(degrees);
        return {};
    }
};

// References name an object by its path in the scene; null leaves them empty.
template <class T>
struct FieldCodec<Ref<T>> {
    static const char* kind() { return "reference"; }
    static Json encode(const Ref<T>& r) {
        T* target = r.get();
        if (!target) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>) {
            return target->path();
        } else {
            return target->object().path();
        }
    }
    static std::string decode(const Json& j, Ref<T>& out, ResolveContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return {};
        }
        if (!j.is_string()) return expected("an object path", j);
        auto path = j.get<std::string>();
        SceneObject* o = ctx.object(path);
        if (!o) return ctx.missingObject(path);
        if constexpr (std::is_same_v<T, SceneObject>) {
            out = o->ref();
        } else if constexpr (std::is_same_v<T, Transform>) {
            out = o->ref(&o->transform());
        } else {
            T* c = o->get<T>();
            if (!c) return "object \"" + path + "\" has no " + componentName();
            out = o->ref(c);
        }
        return {};
    }
    static std::string componentName();
};

template <>
struct FieldCodec<PrefabRef> {
    static const char* kind() { return "prefab"; }
    static Json encode(const PrefabRef& p) { return p ? Json(p->name()) : Json(nullptr); }
    static std::string decode(const Json& j, PrefabRef& out, ResolveContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return {};
        }
        if (!j.is_string()) return expected("a prefab name", j);
        auto p = ctx.prefab(j.get<std::string>());
        if (!p) return ctx.missingPrefab(j.get<std::string>());
        out = std::move(p);
        return {};
    }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static const char* kind() { return "list"; }
    static Json encode(const std::vector<E>& v) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(FieldCodec<E>::encode(e));
        return a;
    }
    static std::string decode(const Json& j, std::vector<E>& out, ResolveContext& ctx) {
        if (!j.is_array()) return expected("a list", j);
        std::vector<E> tmp(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            if (auto error = FieldCodec<E>::decode(j[i], tmp[i], ctx); !error.empty())
                return "item " + std::to_string(i) + ": " + error;
        out = std::move(tmp);
        return {};
    }
};

}  // namespace crown::engine

#include "engine/schema/Registry.h"

namespace crown::engine {
template <class T>
std::string FieldCodec<Ref<T>>::componentName() {
    const TypeInfo* info = Registry::global().find(typeid(T));
    return info ? info->name : "component of the required type";
}
}  // namespace crown::engine

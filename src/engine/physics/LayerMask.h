#pragma once
// A set of physics layers (0 to 31), one bit each.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace crown::engine {

struct LayerMask {
    std::uint32_t bits = 0;

    static constexpr LayerMask none() { return {}; }
    static constexpr LayerMask everything() { return {0xffffffffu}; }
    static constexpr LayerMask of(int layer) {
        return layer >= 0 && layer < 32 ? LayerMask{1u << layer} : LayerMask{};
    }
    constexpr bool contains(int layer) const {
        return layer >= 0 && layer < 32 && (bits >> layer) & 1u;
    }
    constexpr LayerMask operator|(LayerMask o) const { return {bits | o.bits}; }
    constexpr bool operator==(const LayerMask&) const = default;
};

// Scene field codec (defined in LayerMask.cpp): a list of layer numbers or of
// the names in the assets' physics.json, e.g. [8] or ["Ground"].
template <class F, class Enable>
struct FieldCodec;
class ResolveContext;

template <>
struct FieldCodec<LayerMask, void> {
    static const char* kind();
    static nlohmann::json encode(LayerMask mask);
    static std::string decode(const nlohmann::json& j, LayerMask& out, ResolveContext& ctx);
};

}  // namespace crown::engine

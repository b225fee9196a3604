#pragma once
// A set of physics layers (0 to 31), one bit each.
#include <cstdint>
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

}  // namespace crown::engine

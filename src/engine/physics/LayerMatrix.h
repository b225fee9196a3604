#pragma once
// Which pairs of the 32 physics layers collide: every pair unless set apart.
#include <array>
#include <cstdint>

namespace crown::engine {

class LayerMatrix {
public:
    LayerMatrix() { rows_.fill(0xffffffffu); }

    static constexpr bool valid(int layer) { return layer >= 0 && layer < 32; }

    // False for a layer outside 0 to 31.
    bool collide(int a, int b) const {
        return valid(a) && valid(b) && (rows_[static_cast<size_t>(a)] >> b) & 1u;
    }
    // Sets both ways; false (and no change) for a layer outside 0 to 31.
    bool set(int a, int b, bool collide) {
        if (!valid(a) || !valid(b)) return false;
        setBit(a, b, collide);
        setBit(b, a, collide);
        return true;
    }

private:
    void setBit(int row, int column, bool on) {
        auto& bits = rows_[static_cast<size_t>(row)];
        bits = on ? bits | (1u << column) : bits & ~(1u << column);
    }

    std::array<std::uint32_t, 32> rows_;
};

}  // namespace crown::engine

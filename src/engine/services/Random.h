#pragma once
// The one shared random generator. Seeded from entropy unless a seed is given.
#include <cstdint>
#include <random>

namespace crown::engine {

class Random {
public:
    Random();  // from entropy
    explicit Random(std::uint64_t seed) { reseed(seed); }
    void reseed(std::uint64_t seed);

    // Integer in [min, max): max is never drawn; min when the range is empty.
    int range(int min, int max);
    // Float in [min, max], both ends included.
    float range(float min, float max);

private:
    std::mt19937_64 engine_;
};

}  // namespace crown::engine

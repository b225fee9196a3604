#include "engine/services/Random.h"

namespace crown::engine {

Random::Random() {
    std::random_device device;
    reseed((std::uint64_t(device()) << 32) ^ device());
}

void Random::reseed(std::uint64_t seed) {
    engine_.seed(seed);
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    // Drawn by hand rather than with std::uniform_int_distribution so that a
    // seed gives the same numbers with every standard library.
    std::uint64_t span = std::uint64_t(std::int64_t(max) - std::int64_t(min));
    return int(std::int64_t(min) + std::int64_t(engine_() % span));
}

float Random::range(float min, float max) {
    // 24 random bits over [0, 2^24 - 1] reach both ends exactly.
    constexpr std::uint64_t kTop = (1u << 24) - 1;
    float unit = float(engine_() >> 40) / float(kTop);
    return min + (max - min) * unit;
}

}  // namespace crown::engine

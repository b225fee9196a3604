#pragma once
// Settings for a game session in a test or a benchmark.
#include <cstdint>
#include <optional>

#include "app/GameSession.h"

namespace crown::test {

// Fresh preferences, this seed (none: from entropy), and nothing logged to stderr.
inline app::SessionSettings quietSession(std::optional<std::uint64_t> seed) {
    app::SessionSettings settings;
    settings.seed = seed;
    settings.prefs = app::SessionSettings::Prefs::Fresh;
    settings.logToStderr = false;
    return settings;
}

}  // namespace crown::test

// The preference file as the player's disk may hold it: whatever it holds, a
// value the game then stores is read back by the next run.
#include <cstdlib>
#include <fstream>

#include "engine/services/Log.h"
#include "engine/services/Preferences.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/ScratchDir.h"

namespace crown::fuzz {

using namespace crown::engine;

int fuzzPreferences(const std::uint8_t* data, std::size_t size) {
    const auto& dir = scratchDir("preferences");
    clearDir(dir);
    const auto file = dir / "prefs.json";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Log log(false);
    {
        FilePreferences first(file, log);
        first.getInt("levelReached");
        first.setInt("levelReached", first.getInt("levelReached") + 1);
        first.setInt("fuzz", 7);
    }
    FilePreferences next(file, log);
    if (next.getInt("fuzz") != 7) std::abort();
    return 0;
}

}  // namespace crown::fuzz

// Arguments from a hostile shell: parsing them gives options or a message,
// never a crash, and options it accepts describe a run that can happen.
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "app/PlayOptions.h"
#include "app/SimOptions.h"
#include "engine/core/Time.h"
#include "fuzz/FuzzTargets.h"
#include "support/CommandLine.h"

namespace crown::fuzz {

namespace {
// A frame time that a float clock advances by and the runtime steps whole.
bool runnable(float dt) {
    return dt >= 1e-6f && dt <= engine::Time::kMaxFrameStep;
}
}  // namespace

int fuzzCommandLine(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args{"command"};
    const std::string_view input = asText(data, size);
    for (size_t at = 0; at <= input.size();) {
        const size_t end = std::min(input.find('\0', at), input.size());
        args.emplace_back(input.substr(at, end - at));
        at = end + 1;
    }
    auto argv = test::argvOf(args);
    const int argc = static_cast<int>(argv.size());

    auto sim = app::parseSimOptions(argc, argv.data());
    if (auto* options = std::get_if<app::SimOptions>(&sim)) {
        if (!runnable(options->dt) || options->frameCount() < 0) std::abort();
    } else if (std::get<std::string>(sim).empty()) {
        std::abort();
    }
    auto play = app::parsePlayOptions(argc, argv.data());
    if (auto* options = std::get_if<app::PlayOptions>(&play)) {
        if (options->fixedDt != 0.0f && !runnable(options->fixedDt)) std::abort();
    } else if (std::get<std::string>(play).empty()) {
        std::abort();
    }
    return 0;
}

}  // namespace crown::fuzz

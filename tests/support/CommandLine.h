#pragma once
// Command lines for the app's entry points, made from strings as main()
// receives them. Header-only, so that the fuzz targets can use it too.
#include <string>
#include <vector>

#include "app/Commands.h"

namespace crown::test {

// Pointers to the strings of `args`, to pass as argv; valid while `args` is unchanged.
inline std::vector<char*> argvOf(std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);  // room for the null end that exec wants
    for (auto& a : args) argv.push_back(a.data());
    return argv;
}

// Runs `crownrun sim ARGS` in this process; returns its exit code.
inline int sim(std::vector<std::string> args) {
    args.insert(args.begin(), "sim");
    auto argv = argvOf(args);
    return app::runSim(static_cast<int>(argv.size()), argv.data());
}

}  // namespace crown::test

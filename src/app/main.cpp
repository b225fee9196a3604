// crownrun: the game in a window (play), headless (sim), and the asset checker.
#include <cstdio>
#include <string>
#include <string_view>

#include "app/Commands.h"

namespace {

struct Command {
    const char* name;
    const char* summary;
    // The result becomes the process's exit status. Each runner gets arguments that start at its
    // own name, so it can parse options from argv[1] as a separate program would.
    int (*run)(int argc, char** argv);  // argv[0] is the command's name
};

// The one list behind both the dispatch in main and the help text, which shows the rows in this
// order.
constexpr Command kCommands[] = {
    {"play", "the game in a window (headless race where no display exists)", crown::app::runPlay},
    {"sim", "a headless run with a machine-readable trace", crown::app::runSim},
    {"check-assets", "validate every scene, prefab and controller", crown::app::runCheckAssets},
    {"balance", "the table of wins and losses per level and kind of player",
     crown::app::runBalance},
};

std::string usage() {
    std::string text = "usage: crownrun <command> [options]\n\ncommands:\n";
    for (const Command& command : kCommands) {
        std::string name = std::string("  ") + command.name;
        // Pads the indented name to a 16-character column. "  check-assets" takes 14, leaving two
        // spaces; a name of more than 14 letters would be cut here.
        name.resize(16, ' ');
        text += name + command.summary + "\n";
    }
    return text + "\nRun 'crownrun <command> --help' for a command's options.\n";
}

}  // namespace

int main(int argc, char** argv) {
    // Without an argument the name is empty, which matches no command and ends in the error below.
    const std::string_view name = argc > 1 ? argv[1] : "";
    for (const Command& command : kCommands)
        if (name == command.name) return command.run(argc - 1, argv + 1);
    if (name == "--help" || name == "-h" || name == "help") {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    const std::string problem =
        name.empty() ? "no command given" : "unknown command \"" + std::string(name) + "\"";
    std::fprintf(stderr, "crownrun: %s\n%s", problem.c_str(), usage().c_str());
    return 2;
}

// crownrun: the game in a window (play), headless (sim), and the asset checker.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "app/Commands.h"

int main(int argc, char** argv) {
    std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "play") return crown::app::runPlay(argc - 1, argv + 1);
    if (command == "sim") return crown::app::runSim(argc - 1, argv + 1);
    if (command == "check-assets") return crown::app::runCheckAssets(argc - 1, argv + 1);
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(crown::app::kUsage, stdout);
        return 0;
    }
    std::fprintf(stderr, "crownrun: %s\n%s",
                 command.empty() ? "no command given" : "unknown command", crown::app::kUsage);
    return 2;
}

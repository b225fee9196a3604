// Commands that are not built yet say so.
#include <cstdio>

#include "app/Commands.h"

namespace crown::app {

int runPlay(int, char**) {
    std::puts(
        "crownrun play: the window front end is not built yet; the runtime core and its tests "
        "are.");
    return 0;
}

int runSim(int, char**) {
    std::puts("crownrun sim: the simulator is not built yet.");
    return 0;
}

int runCheckAssets(int, char**) {
    std::puts("crownrun check-assets: the asset loader is not built yet.");
    return 0;
}

}  // namespace crown::app

// Placeholder until this command is built: it says so.
#include <cstdio>

#include "app/Commands.h"

namespace crown::app {

int runCheckAssets(int, char**) {
    std::puts("crownrun: this command is not built yet.");
    return 0;
}

}  // namespace crown::app

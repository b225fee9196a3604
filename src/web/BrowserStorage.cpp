/*
 * Gives a fixed preference path and leaves flushing to the page's crownFlushStorage hook.
 */
#include "web/BrowserStorage.h"

#include <emscripten.h>

namespace crown::web {

std::filesystem::path storedPreferenceFile() {
    return "/stored/crownrun/prefs.json";
}

void flushStorage() {
    EM_ASM({ Module.crownFlushStorage(); });
}

}  // namespace crown::web

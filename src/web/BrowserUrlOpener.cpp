#include "web/BrowserUrlOpener.h"

#include <emscripten.h>

#include "engine/services/Log.h"

namespace crown::web {

bool BrowserUrlOpener::launch(const std::string& url) {
    // noopener: the opened page gets no handle on the game's tab (window.open
    // then returns null whether or not the tab opened, so there is nothing to check).
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
    log_.info("open address " + url + " in a new tab");
    return true;
}

}  // namespace crown::web

// The browser build's screenshots: the page has no file to write to, and its
// pictures come from the browser itself (the tests ask for them through the
// DevTools protocol), so a request from the game is refused with the reason.
#include "render/Screenshot.h"

namespace crown::render {

bool saveScreenshot(const std::string& path, int, int, std::string& error) {
    error = "cannot save " + path + ": in the browser, the browser takes the screenshots";
    return false;
}

}  // namespace crown::render

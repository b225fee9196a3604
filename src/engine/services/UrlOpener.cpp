#include "engine/services/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>

#include "engine/services/Log.h"

extern char** environ;

namespace crown::engine {

namespace {
// Schemes are case-insensitive ("HTTPS://" is an https address).
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

bool isWebAddress(std::string_view url) {
    std::string_view rest;
    if (startsWithNoCase(url, "https://")) {
        rest = url.substr(8);
    } else if (startsWithNoCase(url, "http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    if (rest.empty() || rest.front() == '/' || rest.front() == '-') return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool UrlOpener::open(std::string_view url) {
    if (!isWebAddress(url)) {
        log_.warning("refused to open \"" + std::string(url) +
                     "\": only http and https addresses are opened");
        return false;
    }
    return launch(std::string(url));
}

bool SystemUrlOpener::launch(const std::string& url) {
#ifdef __EMSCRIPTEN__
    // The browser starts no processes: its build opens addresses through the page.
    log_.warning("no xdg-open in the browser to open " + url);
    return false;
#else
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ);
    if (rc != 0) {
        log_.warning("could not run xdg-open to open " + url);
        return false;
    }
    // xdg-open returns quickly after handing the address to the desktop.
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        log_.warning("xdg-open could not open " + url);
        return false;
    }
    return true;
#endif
}

bool RecordingUrlOpener::launch(const std::string& url) {
    opened_.push_back(url);
    log_.info("open address " + url);
    return true;
}

}  // namespace crown::engine

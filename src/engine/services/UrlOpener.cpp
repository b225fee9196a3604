#include "engine/services/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <thread>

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

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

// The address in quotes for a log line, control characters written \xNN so it stays one line.
std::string quoted(std::string_view url) {
    std::string out = "\"";
    for (unsigned char c : url) {
        if (isControl(c)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace

std::optional<std::string> webAddress(std::string_view url, std::string* problem) {
    auto refuse = [problem](const char* why) -> std::optional<std::string> {
        if (problem) *problem = why;
        return std::nullopt;
    };
    size_t schemeLength = 0;
    if (startsWithNoCase(url, "https://")) {
        schemeLength = 8;
    } else if (startsWithNoCase(url, "http://")) {
        schemeLength = 7;
    } else {
        return refuse("only http and https addresses are opened");
    }
    for (unsigned char c : url)
        if (isControl(c)) return refuse("the address holds a control character");
    const std::string_view rest = url.substr(schemeLength);
    if (rest.empty() || rest.front() == '/' || rest.front() == '-' || rest.front() == ' ')
        return refuse("the address has no host");
    // A space would be taken as the end of the address; %20 is how an address writes it.
    std::string address;
    for (char c : url) {
        if (c == ' ')
            address += "%20";
        else
            address += c;
    }
    return address;
}

bool UrlOpener::open(std::string_view url) {
    std::string problem;
    auto address = webAddress(url, &problem);
    if (!address) {
        log_.warning("refused to open " + quoted(url) + ": " + problem);
        return false;
    }
    return launch(*address);
}

struct SystemUrlOpener::Reports {
    explicit Reports(Log* to) : log(to) {}
    std::mutex mutex;
    Log* log;  // null once the opener is gone
};

SystemUrlOpener::SystemUrlOpener(Log& log)
    : UrlOpener(log), reports_(std::make_shared<Reports>(&log)) {}

SystemUrlOpener::~SystemUrlOpener() {
    std::lock_guard lock(reports_->mutex);
    reports_->log = nullptr;
}

bool SystemUrlOpener::launch(const std::string& url) {
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own session: a Ctrl-C meant for the game does not reach the browser.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int rc =
        posix_spawnp(&pid, "xdg-open", nullptr, &attributes, const_cast<char**>(argv), environ);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
        log_.warning("could not run xdg-open to open " + url);
        return false;
    }
    std::thread([pid, url, reports = reports_] {
        int status = 0;
        pid_t done;
        while ((done = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
        if (done != pid || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) return;
        std::lock_guard lock(reports->mutex);
        if (reports->log) reports->log->warning("xdg-open could not open " + url);
    }).detach();
    return true;
}

bool RecordingUrlOpener::launch(const std::string& url) {
    opened_.push_back(url);
    log_.info("open address " + url);
    return true;
}

}  // namespace crown::engine

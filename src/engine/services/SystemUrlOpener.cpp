/*
 * Opens a URL by spawning xdg-open, then leaves a detached thread to wait for its exit status. A
 * true result from launch() means only that the program started; a later failure is logged from
 * that thread. The thread may outlive the opener, so the two share the Reports block instead of
 * the opener itself.
 */
#include "engine/services/SystemUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <mutex>
#include <thread>

#include "engine/services/Log.h"

extern char** environ;

namespace crown::engine {

struct SystemUrlOpener::Reports {
    explicit Reports(Log* to) : log(to) {}
    std::mutex mutex;
    Log* log;  // null once the opener is gone
};

SystemUrlOpener::SystemUrlOpener(Log& log)
    : UrlOpener(log), reports_(std::make_shared<Reports>(&log)) {}

SystemUrlOpener::~SystemUrlOpener() {
    // Waits for a warning in progress, so once this returns no waiting thread touches the log.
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
        // If the wait itself failed, the exit status is unknown and nothing is reported.
        if (done != pid || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) return;
        std::lock_guard lock(reports->mutex);
        if (reports->log) reports->log->warning("xdg-open could not open " + url);
    }).detach();
    return true;
}

}  // namespace crown::engine

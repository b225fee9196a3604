#pragma once
// A display for tests that open windows: the session's own when DISPLAY is
// set, else a private Xvfb server started for the test and stopped after it.
// available() is false, with the reason, when neither can be had.
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <string>

namespace crown::test {

// Why a test that opens a window cannot run in this build, or null. Under
// AddressSanitizer, SDL's D-Bus connection and Mesa's driver keep memory to the
// end of the process, which LeakSanitizer reports as leaks; those tests run in
// the other presets.
inline const char* windowTestsUnavailable() {
#ifdef __SANITIZE_ADDRESS__
    return "SDL's D-Bus connection and Mesa's driver hold memory to exit, which LeakSanitizer "
           "reports; window tests run in the dev preset";
#else
    return nullptr;
#endif
}

class XvfbDisplay {
public:
    XvfbDisplay() {
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            available_ = true;
            return;
        }
        if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) {
            reason_ = "no DISPLAY and no Xvfb (Debian package xvfb) to make one";
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            reason_ = "cannot make a pipe for Xvfb";
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            reason_ = "Xvfb did not start";
            stop();
            return;
        }
        display_ = ":" + number;
        setenv("DISPLAY", display_.c_str(), 1);
        available_ = true;
    }
    ~XvfbDisplay() {
        if (pid_ > 0) {
            unsetenv("DISPLAY");
            stop();
        }
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool available() const { return available_; }
    const std::string& reason() const { return reason_; }

private:
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    bool available_ = false;
    std::string reason_;
    std::string display_;
    pid_t pid_ = -1;
};

}  // namespace crown::test

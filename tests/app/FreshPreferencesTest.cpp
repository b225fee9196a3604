// `--fresh` keeps its preference file in a temporary directory that goes away
// however the run ends: at its end, or when a signal stops it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/CommandLine.h"
#include "support/TempAssets.h"

extern char** environ;

namespace crown::test {
namespace {

namespace fs = std::filesystem;

// Runs `crownrun ARGS` with TMPDIR set to `tmp` and its output discarded.
pid_t spawnGame(const fs::path& tmp, std::vector<std::string> args) {
    args.insert(args.begin(), CROWNRUN_EXE);
    auto argv = argvOf(args);
    argv.push_back(nullptr);
    std::vector<std::string> env{"TMPDIR=" + tmp.string()};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("TMPDIR=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, CROWNRUN_EXE, &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    return rc == 0 ? pid : -1;
}

// The preference file the run under `tmp` has written, once it exists.
bool waitForPreferenceFile(const fs::path& tmp, pid_t pid) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < giveUp) {
        for (auto& entry : fs::directory_iterator(tmp))
            if (fs::exists(entry.path() / "prefs.json")) return true;
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return false;  // it ended on its own
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(FreshPreferences, SLOW_TheTemporaryDirectoryGoesWhenTheRunEndsOrIsStoppedBySignal) {
    for (int signal : {0, SIGTERM, SIGINT, SIGHUP}) {
        TempAssets tmp;
        if (signal == 0) {
            // Runs to its end; the level is won and progress written on the way.
            const pid_t pid = spawnGame(tmp.dir(), {"sim", "--fresh", "--seed", "1", "--level", "1",
                                                    "--autopilot", "--seconds", "20"});
            ASSERT_GT(pid, 0);
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        } else {
            // Would run for a day of game time; stopped once it has written progress.
            const pid_t pid = spawnGame(tmp.dir(), {"sim", "--fresh", "--seed", "1", "--level", "1",
                                                    "--autopilot", "--seconds", "86400"});
            ASSERT_GT(pid, 0);
            ASSERT_TRUE(waitForPreferenceFile(tmp.dir(), pid)) << strsignal(signal);
            ::kill(pid, signal);
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            // The signal still ends the process, as it would have without the directory.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal);
        }
        std::vector<fs::path> left;
        for (auto& entry : fs::recursive_directory_iterator(tmp.dir())) left.push_back(entry);
        EXPECT_TRUE(left.empty()) << (signal ? strsignal(signal) : "normal end") << ": "
                                  << left.front();
    }
}

}  // namespace
}  // namespace crown::test

// crownrun balance: plays every level on a number of seeds with each kind of
// player, in several processes, and prints how each level went for each kind.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/BalanceRace.h"
#include "app/BalanceTable.h"
#include "app/Commands.h"
#include "app/GameOptions.h"
#include "app/OptionParser.h"

namespace crown::app {

namespace {

// The message in readLevels and the help for --levels spell out 11 themselves, so a change here
// needs both changed too.
constexpr int kLevels = 11;
// runBalance dereferences playerNamed for each of these unchecked, so every name must be one it
// knows.
constexpr const char* kAllPlayers[] = {"careful", "casual", "twitchy",
                                       "weak",    "strong", "straight"};

// With nothing given this makes 11 levels x 6 players x 20 seeds = 1320 races. An empty player
// list stands for all of them and is filled in after parsing.
struct BalanceOptions {
    int seeds = 20;
    int firstLevel = 1, lastLevel = kLevels;
    std::vector<RacePlayer> players;
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one.
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));  // processes
    float dt = 1.0f / 60.0f;
    std::string assets = CROWN_ASSET_DIR;
    bool json = false;
    bool races = false;
    bool help = false;
};

// A RacePlayer without a skill is the straight runner; any other name has to be an autopilot
// skill.
std::optional<RacePlayer> playerNamed(std::string_view name) {
    if (name == "straight") return RacePlayer{};
    if (auto skill = game::Autopilot::skillNamed(name)) return RacePlayer{skill};
    return std::nullopt;
}

// Returns an empty string on success, else the message to show. Clearing first lets a repeated
// --players replace the earlier list instead of adding to it.
std::string readPlayers(BalanceOptions& o, std::string_view list) {
    o.players.clear();
    while (!list.empty()) {
        // Without a comma the name runs to the end of the list. "weak,strong" gives 4, leaving
        // "strong", then 6, which the capped remove_prefix below turns into an empty list.
        const size_t comma = std::min(list.find(','), list.size());
        auto player = playerNamed(list.substr(0, comma));
        if (!player)
            return "expected a list of careful, casual, twitchy, weak, strong and straight";
        o.players.push_back(*player);
        list.remove_prefix(std::min(comma + 1, list.size()));
    }
    return o.players.empty() ? "expected at least one player" : "";
}

// "5" plays level 5 alone and "3-7" plays five levels, while "7-3" and "0-4" are refused. The
// options change only once both ends have passed.
std::string readLevels(BalanceOptions& o, std::string_view v) {
    const size_t dash = v.find('-');
    auto first = wholeNumber<int>(v.substr(0, dash));
    auto last = dash == std::string_view::npos ? first : wholeNumber<int>(v.substr(dash + 1));
    if (!first || !last || *first < 1 || *last > kLevels || *first > *last)
        return "expected a level N or a range A-B within 1-11";
    o.firstLevel = *first;
    o.lastLevel = *last;
    return {};
}

// The handlers keep references into `o`, so it must outlive the parser and stay where it is.
OptionParser table(BalanceOptions& o) {
    // Builds a handler that stores a count of at least 1 and leaves the field as it was on bad
    // input.
    auto count = [](int& field, const char* expected) {
        return [&field, expected](std::string_view v) -> std::string {
            auto n = wholeNumber<int>(v);
            if (!n || *n < 1) return expected;
            field = *n;
            return {};
        };
    };
    OptionParser parser;
    parser
        .value("--seeds", "N", "races per level and player, on seeds 1 to N (default 20)",
               count(o.seeds, "expected a whole number of 1 or more"))
        .value("--levels", "A-B", "the levels to play (default 1-11)",
               [&o](std::string_view v) { return readLevels(o, v); })
        .value("--players", "LIST",
               "some of careful,casual,twitchy,weak,strong,straight (default all)",
               [&o](std::string_view v) { return readPlayers(o, v); })
        .value("--jobs", "N", "processes playing races at once (default: one per processor)",
               count(o.jobs, "expected a whole number of 1 or more"));
    addFrameTime(parser, "--dt", "fixed frame time (default 1/60; at most 1/3)", o.dt);
    parser
        .value("--assets", "DIR", "read the game's assets from DIR",
               [&o](std::string_view v) -> std::string {
                   o.assets = v;
                   return {};
               })
        .flag("--json", "print the table as JSON", o.json)
        .flag("--races", "also print a line per race that the player did not win", o.races)
        .flag("--help", "show this help", o.help);
    return parser;
}

std::string balanceHelp() {
    // Only the option descriptions are wanted, so the table is bound to throwaway options and the
    // help lists the same entries that parsing uses.
    BalanceOptions unused;
    return "usage: crownrun balance [options]\n"
           "\n"
           "Plays every level from its countdown on a number of seeds with each kind of\n"
           "player, headless, and prints per level and player the races won, lost by a\n"
           "fall and lost to a computer runner, and the median margin at the line\n"
           "(docs/levels.md).\n"
           "\n"
           "options:\n" +
           table(unused).help() + "\nexit codes: 0 the table was made, 2 bad arguments.\n";
}

// A race's result as one line through a pipe: index, outcome, margin, fall.
std::string resultLine(size_t index, const RaceResult& r) {
    char line[160];
    // All seven fields are always written, with 0 for an absent value and a flag before it to tell
    // that from a real 0. Nine digits bring a float back exactly. The height of the fall is not
    // sent.
    std::snprintf(line, sizeof line, "%zu %d %d %.9g %d %.9g %.9g\n", index,
                  static_cast<int>(r.outcome), r.margin.has_value(), r.margin.value_or(0.0),
                  r.fellFrom.has_value(), r.fellFrom ? r.fellFrom->x : 0.0f,
                  r.fellFrom ? r.fellFrom->z : 0.0f);
    return line;
}

// Reverses resultLine. A line with missing fields, an index out of range or an unknown outcome is
// refused before any result is touched; the outcome check also keeps runBalance's lookup of
// outcome words in bounds.
bool readResultLine(const std::string& line, std::vector<std::optional<RaceResult>>& results) {
    size_t index = 0;
    int outcome = 0, hasMargin = 0, fell = 0;
    double margin = 0.0;
    float x = 0.0f, z = 0.0f;
    if (std::sscanf(line.c_str(), "%zu %d %d %lg %d %g %g", &index, &outcome, &hasMargin, &margin,
                    &fell, &x, &z) != 7 ||
        index >= results.size() || outcome < 0 || outcome > 3)
        return false;
    RaceResult& r = results[index].emplace();
    r.outcome = static_cast<RaceResult::Outcome>(outcome);
    if (hasMargin) r.margin = margin;
    if (fell) r.fellFrom = engine::Vec3(x, 0.0f, z);
    return true;
}

// Plays the races in `jobs` processes, each taking every jobs-th race, and
// shows the progress on a terminal. Processes, not threads: the game keeps
// some state per process (the ad manager every scene reaches), where races
// on threads of one process would meet. Empty, or what went wrong.
std::string playAll(const std::vector<RaceSetup>& races, int jobs,
                    std::vector<std::optional<RaceResult>>& results) {
    // The parent's end of one process: fd turns -1 when its pipe has ended, and pending holds the
    // start of a line whose rest has not arrived.
    struct Worker {
        pid_t pid;
        int fd;
        std::string pending;
    };
    std::vector<Worker> workers;
    std::fflush(nullptr);  // nothing buffered is written twice
    for (int k = 0; k < jobs; ++k) {
        int fds[2];
        if (pipe(fds) != 0) return std::string("cannot make a pipe: ") + std::strerror(errno);
        const pid_t pid = fork();
        if (pid < 0) return std::string("cannot start a process: ") + std::strerror(errno);
        if (pid == 0) {
            close(fds[0]);
            // With 4 jobs and 10 races, process 1 plays races 1, 5 and 9. Each index falls to
            // exactly one process, and the long runs of one level are spread over them all.
            for (size_t r = static_cast<size_t>(k); r < races.size();
                 r += static_cast<size_t>(jobs)) {
                const std::string line = resultLine(r, playRace(races[r]));
                if (write(fds[1], line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                    _exit(1);
            }
            // _exit leaves out the exit handlers and stream flushing that belong to the parent's
            // copy of the program.
            _exit(0);
        }
        // The parent must drop its write end, or the read below would never see the end of the
        // pipe. Doing it before the next fork also keeps later children from inheriting it.
        close(fds[1]);
        workers.push_back({pid, fds[0], {}});
    }

    const bool terminal = isatty(STDERR_FILENO);
    size_t done = 0;
    std::string problem;
    for (size_t open = workers.size(); open > 0;) {
        std::vector<pollfd> fds;
        for (const Worker& w : workers)
            if (w.fd >= 0) fds.push_back({w.fd, POLLIN, 0});
        // An interrupted wait is no failure: the loop comes round and polls again.
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            return std::string("cannot wait for the races: ") + std::strerror(errno);
        for (Worker& w : workers) {
            const auto it =
                std::find_if(fds.begin(), fds.end(), [&](const pollfd& p) { return p.fd == w.fd; });
            if (w.fd < 0 || it == fds.end() || it->revents == 0) continue;
            char buffer[4096];
            const ssize_t n = read(w.fd, buffer, sizeof buffer);
            // End of pipe or a read error retires this worker. Whether it finished properly is
            // judged by its exit status further down.
            if (n <= 0) {
                close(w.fd);
                w.fd = -1;
                --open;
                continue;
            }
            w.pending.append(buffer, static_cast<size_t>(n));
            // One read may bring several lines or stop inside one, so only complete lines are
            // taken off and the tail waits for the next read.
            for (size_t end; (end = w.pending.find('\n')) != std::string::npos;) {
                // Only the first problem is kept, and reading goes on so that the other processes
                // can finish.
                if (!readResultLine(w.pending.substr(0, end), results) && problem.empty())
                    problem = "a race process wrote \"" + w.pending.substr(0, end) + "\"";
                w.pending.erase(0, end + 1);
                ++done;
            }
        }
        if (terminal) std::fprintf(stderr, "\rbalance: %zu of %zu races", done, races.size());
    }
    // Every pipe has ended by now, so each process is collected here and its exit status checked,
    // even when a problem is already known.
    for (const Worker& w : workers) {
        int status = 0;
        waitpid(w.pid, &status, 0);
        if (problem.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            problem = WIFSIGNALED(status)
                          ? "a race process was ended by signal " + std::to_string(WTERMSIG(status))
                          : "a race process failed";
    }
    // Catches processes that exited normally but sent fewer lines than there are races.
    if (problem.empty() && done != races.size())
        problem = std::to_string(races.size() - done) + " races have no result";
    return problem;
}

}  // namespace

// Parses the options, lays out the races, has them played and prints the table. Returns 0 on
// success or after the help, 2 for bad arguments and 1 when playing the races failed.
int runBalance(int argc, char** argv) {
    BalanceOptions options;
    OptionParser parser = table(options);
    if (auto problem = parser.parse(argc, argv); !problem.empty()) {
        std::fprintf(stderr,
                     "crownrun balance: %s\nRun 'crownrun balance --help' for the options.\n",
                     problem.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(balanceHelp().c_str(), stdout);
        return 0;
    }
    // Empty only if --players was not given, since readPlayers refuses an empty list.
    if (options.players.empty())
        for (const char* name : kAllPlayers) options.players.push_back(*playerNamed(name));

    // A race's position in this list is its identity: the processes send it back with the result,
    // and results uses the same index.
    std::vector<RaceSetup> races;
    for (int level = options.firstLevel; level <= options.lastLevel; ++level)
        for (const RacePlayer& player : options.players)
            for (int seed = 1; seed <= options.seeds; ++seed)
                races.push_back(
                    {options.assets, level, player, static_cast<std::uint64_t>(seed), options.dt});

    std::vector<std::optional<RaceResult>> results(races.size());
    const auto started = std::chrono::steady_clock::now();
    // Never more processes than races, so each one has at least one to play.
    const int jobs = std::min<int>(options.jobs, static_cast<int>(races.size()));
    if (std::string problem = playAll(races, jobs, results); !problem.empty()) {
        std::fprintf(stderr, "\ncrownrun balance: %s\n", problem.c_str());
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "%sbalance: %zu races in %.0f s in %d processes\n",
                 isatty(STDERR_FILENO) ? "\r" : "", races.size(), seconds, jobs);

    if (options.races)
        for (size_t r = 0; r < races.size(); ++r) {
            // Every slot is filled here, because playAll reports a problem when a result is
            // missing or unreadable.
            const RaceResult& result = *results[r];
            if (result.outcome == RaceResult::Outcome::Won) continue;
            // Indexed by the outcome's numeric value, so the order must follow
            // RaceResult::Outcome.
            const char* how[] = {"won", "fell", "beaten", "unfinished"};
            std::printf("level %d, %s, seed %llu: %s", races[r].level,
                        std::string(races[r].player.name()).c_str(),
                        static_cast<unsigned long long>(races[r].seed),
                        how[static_cast<int>(result.outcome)]);
            if (result.fellFrom)
                std::printf(" from x %.1f, z %.1f", result.fellFrom->x, result.fellFrom->z);
            // The margin is the other runner's crossing time minus the player's, so -1.5 means the
            // player crossed 1.5 s later.
            if (result.margin) std::printf(", %+.1f s at the line", *result.margin);
            std::printf("\n");
        }
    std::vector<std::string> names;
    for (const RacePlayer& p : options.players) names.emplace_back(p.name());
    BalanceTable table(names);
    for (size_t r = 0; r < races.size(); ++r)
        table.add(races[r].level, std::string(races[r].player.name()), *results[r]);
    // Progress and timing go to stderr, which keeps them out of the table on stdout.
    std::fputs(options.json ? table.json(options.seeds, options.dt).c_str() : table.text().c_str(),
               stdout);
    return 0;
}

}  // namespace crown::app

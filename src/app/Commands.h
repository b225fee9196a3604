#pragma once
// The crownrun subcommands; each takes its own argv (argv[0] is the command).

namespace crown::app {

struct SimOptions;

inline constexpr const char* kUsage =
    "usage: crownrun <command> [options]\n"
    "\n"
    "commands:\n"
    "  play          the game in a window (headless race where no display exists)\n"
    "  sim           a headless run with a machine-readable trace\n"
    "  check-assets  validate every scene, prefab and controller\n"
    "\n"
    "Run 'crownrun <command> --help' for a command's options.\n";

int runPlay(int argc, char** argv);
int runSim(int argc, char** argv);
// The run of `sim` that the options ask for; the exit code (docs/sim.md).
int runSim(const SimOptions& options);
int runCheckAssets(int argc, char** argv);

}  // namespace crown::app
